// bar: a rectangle filled in the fill pattern and colour, without an outline.
#include <algorithm>

#include "bgi/internal.h"

namespace bgi {

using namespace detail;

void bar(int left, int top, int right, int bottom) {
    if (!ready()) return;
    long long l = (long long)state.view.left + left, r = (long long)state.view.left + right;
    long long t = (long long)state.view.top + top, b = (long long)state.view.top + bottom;
    // Corners given in either order make the same bar.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    Rect clip = clipRect();
    l = std::max<long long>(l, clip.left);
    r = std::min<long long>(r, clip.right);
    t = std::max<long long>(t, clip.top);
    b = std::min<long long>(b, clip.bottom);
    if (l > r || t > b) return;
    beginDraw();
    prepareFill(state.fillColour);
    for (long long y = t; y <= b; ++y) fillSpan(int(y), int(l), int(r), state.fillPattern[y & 7]);
    endDraw();
}

}  // namespace bgi
