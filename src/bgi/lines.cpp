// Lines in the current colour, style, thickness and write mode: line, lineto, rectangle,
// drawpoly. Each line is clipped arithmetically, so pixels off the clip rectangle cost nothing
// and a clipped line has exactly the pixels of the whole line that fall inside.
#include <algorithm>
#include <cmath>

#include "bgi/internal.h"

namespace bgi {
namespace detail {
namespace {

// The range of steps i (0..n) of a line along one axis, start + slope * i / n, that can reach
// [low, high] on the other axis; a pixel or two of margin, the exact test is the clip check.
void stepRange(long long start, long long delta, long long n, long long low, long long high, long long& first,
               long long& last) {
    if (delta == 0) {
        if (start < low || start > high) first = 1, last = 0;
        return;
    }
    double a = double(low - 1 - start) * double(n) / double(delta);
    double b = double(high + 1 - start) * double(n) / double(delta);
    double lo = std::floor(std::min(a, b)) - 1, hi = std::ceil(std::max(a, b)) + 1;
    if (lo > double(first)) first = (long long)lo;
    if (hi < double(last)) last = (long long)hi;
}

}  // namespace

void lineInto(PixelBatch& batch, const Rect& clip, long long x1, long long y1, long long x2, long long y2,
              uint16_t pattern) {
    long long dx = x2 - x1, dy = y2 - y1;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Walk the major axis: m is the major coordinate, v the minor one.
    long long m1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
    long long dm = xMajor ? dx : dy, dv = xMajor ? dy : dx;
    long long n = std::llabs(dm);
    long long sm = dm < 0 ? -1 : 1;
    long long mLow = xMajor ? clip.left : clip.top, mHigh = xMajor ? clip.right : clip.bottom;
    long long vLow = xMajor ? clip.top : clip.left, vHigh = xMajor ? clip.bottom : clip.right;

    long long first = 0, last = n;
    // Major axis: m1 + sm * i within [mLow, mHigh].
    if (sm > 0) {
        first = std::max(first, mLow - m1);
        last = std::min(last, mHigh - m1);
    } else {
        first = std::max(first, m1 - mHigh);
        last = std::min(last, m1 - mLow);
    }
    if (n > 0) stepRange(v1, dv, n, vLow, vHigh, first, last);
    else if (v1 < vLow || v1 > vHigh) return;
    if (first > last) return;

    // The minor coordinate of step i is v1 + floor((2 dv i + n) / 2n): the nearest pixel.
    long long twoN = 2 * (n > 0 ? n : 1);
    // 128 bits: with 32-bit coordinates the product overflows 64.
    __int128 num = __int128(2 * dv) * first + n;
    __int128 qWide = num / twoN;
    if (num % twoN != 0 && num < 0) --qWide;
    long long q = (long long)qWide;
    long long r = (long long)(num - qWide * twoN);
    // The major coordinate is inside the clip rectangle for every step; the minor one is checked.
    long long m = m1 + sm * first;
    for (long long i = first; i <= last; ++i, m += sm) {
        long long v = v1 + q;
        if (v >= vLow && v <= vHigh && (pattern >> (15 - (i & 15)) & 1)) {
            if (xMajor) batch.plotInside(int(m), int(v));
            else batch.plotInside(int(v), int(m));
        }
        r += 2 * dv;
        if (dv >= 0) {
            if (r >= twoN) r -= twoN, ++q;
        } else if (r < 0) {
            r += twoN, --q;
        }
    }
}

void drawStyledLine(const Rect& clip, long long x1, long long y1, long long x2, long long y2, uint16_t pattern,
                    int thickness) {
    PixelBatch batch(clip);
    if (thickness != THICK_WIDTH) {
        lineInto(batch, clip, x1, y1, x2, y2, pattern);
        return;
    }
    // Thick lines are three lines side by side across the minor axis.
    bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    for (int k = -1; k <= 1; ++k) {
        if (xMajor) lineInto(batch, clip, x1, y1 + k, x2, y2 + k, pattern);
        else lineInto(batch, clip, x1 + k, y1, x2 + k, y2, pattern);
        batch.flush();
    }
}

void drawLine(long long x1, long long y1, long long x2, long long y2) {
    beginDraw();
    preparePlot(state.colour, state.writeMode == XOR_PUT);
    drawStyledLine(clipRect(), x1, y1, x2, y2, state.linePattern, state.thickness);
    endDraw();
}

}  // namespace detail

using namespace detail;

void line(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    drawLine(absX(x1), absY(y1), absX(x2), absY(y2));
}

void lineto(int x, int y) {
    if (!ready()) return;
    drawLine(absX(state.cpX), absY(state.cpY), absX(x), absY(y));
    state.cpX = x;
    state.cpY = y;
}

void rectangle(int left, int top, int right, int bottom) {
    if (!ready()) return;
    long long l = absX(left), t = absY(top), r = absX(right), b = absY(bottom);
    beginDraw();
    preparePlot(state.colour, state.writeMode == XOR_PUT);
    Rect clip = clipRect();
    drawStyledLine(clip, l, t, r, t, state.linePattern, state.thickness);
    drawStyledLine(clip, r, t, r, b, state.linePattern, state.thickness);
    drawStyledLine(clip, r, b, l, b, state.linePattern, state.thickness);
    drawStyledLine(clip, l, b, l, t, state.linePattern, state.thickness);
    endDraw();
}

void drawpoly(int numpoints, const int* polypoints) {
    if (!ready() || !polypoints || numpoints < 2) return;
    beginDraw();
    preparePlot(state.colour, state.writeMode == XOR_PUT);
    Rect clip = clipRect();
    for (int i = 0; i + 1 < numpoints; ++i) {
        const int* p = polypoints + 2 * i;
        drawStyledLine(clip, absX(p[0]), absY(p[1]), absX(p[2]), absY(p[3]), state.linePattern, state.thickness);
    }
    endDraw();
}

}  // namespace bgi
