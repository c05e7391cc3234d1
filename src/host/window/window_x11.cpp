// Asks the X server itself, through the display connection SDL opened.
#include "host/window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace front {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool x11Of(SDL_Window* window, Display*& display, Window& xWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return display && xWindow;
}

}  // namespace

bool onBareXServer(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11Of(window, display, xWindow)) return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data);
    bool managed = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return !managed;
}

bool xWindowSize(SDL_Window* window, int& width, int& height) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11Of(window, display, xWindow)) return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, xWindow, &root, &x, &y, &w, &h, &border, &depth)) return false;
    width = int(w);
    height = int(h);
    return true;
}

#else

bool onBareXServer(SDL_Window*) { return false; }
bool xWindowSize(SDL_Window*, int&, int&) { return false; }

#endif

}  // namespace front
