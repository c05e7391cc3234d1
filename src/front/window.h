// The SDL2 window front end. The program runs on the main thread; at each vertical
// retrace the window shows the frame, takes the host's input and sleeps until the wall
// clock catches up with the virtual clock, so the program runs at the PC's speed and a
// waiting program costs the host nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "front/runner.h"
#include "pc/boot.h"
#include "pc/keyboard.h"

namespace front {

// The window's size is scale x 320 x 240: scale 3 (960 x 720) by default.
constexpr int defaultWindowScale = 3;
constexpr int largestWindowScale = 8;

struct WindowOptions {
    std::string programName = "PROGRAM";
    pc::BootConfig boot;
    std::vector<std::string> programArgs;
    int scale = defaultWindowScale;
    bool fullscreen = false;
    std::string screenshotDir = ".";  // where F12 writes VVSHOT00.PNG, VVSHOT01.PNG ...
};

struct WindowResult {
    bool ok = true;  // false: the window could not open, or the program failed (see error)
    std::string error;
    bool programEnded = false;  // the program ended by itself, not by closing the window
    int exitCode = 0;
    uint64_t framesShown = 0;   // presents (the first, then new pictures and window changes)
    uint64_t services = 0;      // times the window took input and paced
};

WindowResult runWindow(ProgramEntry entry, const WindowOptions& options);

// Where the picture goes in a window of the given size: the largest 4:3 rectangle,
// centred, with black bars on the other sides.
struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PictureRect pictureRect(int windowWidth, int windowHeight);

// The PC key for a host key (an SDL_Scancode value): set-1 make code, with the E0
// prefix for the grey keys; keypad keys stay keypad keys whatever the host's NumLock.
std::optional<pc::keyboard::Key> pcKeyForScancode(int sdlScancode);

// The first VVSHOTnn.PNG in the folder that does not exist yet; empty when 00-99 are taken.
std::string nextScreenshotPath(const std::string& folder);

}  // namespace front
