// Operations still to come.
#include "bgi/internal.h"

namespace bgi {
namespace detail {
void releaseWorkBuffers() {}
}  // namespace detail
void circle(int, int, int) {}
void arc(int, int, int, int, int) {}
void ellipse(int, int, int, int, int, int) {}
void fillellipse(int, int, int, int) {}
void pieslice(int, int, int, int, int) {}
void sector(int, int, int, int, int, int) {}
void fillpoly(int, const int*) {}
void floodfill(int, int, int) {}
void settextstyle(int, int, int) {}
void settextjustify(int, int) {}
void gettextsettings(textsettingstype* t) {
    if (t) *t = {detail::state.font, detail::state.direction, detail::state.charSize, detail::state.horiz, detail::state.vert};
}
void outtext(const char*) {}
void outtextxy(int, int, const char*) {}
int textwidth(const char*) { return 0; }
int textheight(const char*) { return 0; }
unsigned imagesize(int, int, int, int) { return 0; }
void getimage(int, int, int, int, pc::FarPtr) {}
void putimage(int, int, pc::FarPtr, int) {}
}  // namespace bgi
