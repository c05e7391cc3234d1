// The SDL2 window front end. The program runs on the main thread; at each vertical
// retrace the window shows the frame when it changed, takes the host's input and sleeps
// until the wall clock catches up with the virtual clock, so the program runs at the PC's
// speed (or a chosen multiple) and a waiting program costs the host nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/program/host_options.h"
#include "pc/boot/boot.h"
#include "pc/keyboard/keyboard.h"

namespace front {

// Holding F10 runs the machine at this many times real speed (or the chosen speed when higher).
constexpr double fastForwardSpeed = 8;

// The wall clock the window paces against: nanoseconds from any origin, and a sleep until
// such a time. Tests give a fake one; empty functions mean the host's steady clock.
struct HostClock {
    std::function<int64_t()> nowNs;
    std::function<void(int64_t)> sleepUntilNs;
};

struct WindowOptions {
    std::string programName = "PROGRAM";
    pc::BootConfig boot;
    std::vector<std::string> programArgs;
    int scale = defaultWindowScale;
    bool fullscreen = false;
    std::string screenshotDir = ".";  // where F12 writes VVSHOT00.PNG ... and F11 VVREC00.GIF ...
    double speed = 1;                 // times real speed, slowestSpeed to fastestSpeed
    std::string recordPath;           // when set, the whole run is recorded there as a GIF
    // When the program ends by itself, its last screen stays (titled as ended) until a key,
    // a click or closing the window; the recording ends with the program.
    bool keepLastScreen = false;
    HostClock clock;
};

struct WindowResult {
    bool ok = true;  // false: the window could not open, the program failed or a recording
                     // could not be written (see error)
    bool noWindow = false;  // the window could not open: no display, or SDL refused it
    std::string error;
    bool programEnded = false;  // the program ended by itself, not by closing the window
    int exitCode = 0;
    uint64_t framesShown = 0;   // presents (the first, then new pictures and window changes)
    uint64_t services = 0;      // times the window took input and paced
};

// Without a display (DISPLAY and WAYLAND_DISPLAY unset, no SDL_VIDEODRIVER chosen), or when
// the display does not answer, nothing is opened and the result says noWindow at once.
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

// The open window's title ("" when none is open): the program's name and what the window
// is doing (paused, fast, recording).
std::string windowTitle();

// What the open window shows, for tests: its size as SDL has it and as the display has it
// (the X server's, where there is one), and the renderer's picture read back.
struct WindowView {
    int width = 0, height = 0;          // SDL's size of the window, in pixels
    int hostWidth = 0, hostHeight = 0;  // the X server's size of it; SDL's on other displays
    int outputWidth = 0, outputHeight = 0;
    std::vector<uint32_t> pixels;  // the renderer's output, 0x00RRGGBB, row by row; empty if unreadable
    bool fullscreen = false;
};
// False when no window is open.
bool windowView(WindowView& view);

// Runs the program in the window with options already checked. A window that cannot open
// (no display) gives one line on stderr naming `otherWays` to run without one, and exit
// code 1; other host-side errors go to stderr with exit code 2; otherwise the program's
// exit code is returned.
int runWindowFromOptions(const char* programName, ProgramEntry entry, const HostOptions& options,
                         const char* otherWays = "--headless");
// The same, keeping the program's last screen when it ends (memberlist's closing screen).
int runWindowKeepingLastScreen(const char* programName, ProgramEntry entry, const HostOptions& options,
                               const char* otherWays = "--headless");

}  // namespace front
