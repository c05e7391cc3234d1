// What the X server knows about a window where SDL's record of it can be wrong: on an X
// server without a window manager a full-screen request changes SDL's size of the window
// but never the window itself.
#pragma once

struct SDL_Window;

namespace front {

// True when the window is on an X display on which no window manager runs (none has set
// _NET_SUPPORTING_WM_CHECK on the root window); false for any other display.
bool onBareXServer(SDL_Window* window);

// The window's size in pixels as the X server has it; false when it is not an X window.
bool xWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace front
