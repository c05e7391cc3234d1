// Operations still to come.
#include "bgi/internal.h"

namespace bgi {
void settextstyle(int, int, int) {}
void settextjustify(int, int) {}
void gettextsettings(textsettingstype* t) {
    if (t) *t = {detail::state.font, detail::state.direction, detail::state.charSize, detail::state.horiz, detail::state.vert};
}
void outtext(const char*) {}
void outtextxy(int, int, const char*) {}
int textwidth(const char*) { return 0; }
int textheight(const char*) { return 0; }
}  // namespace bgi
