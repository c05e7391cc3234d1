// The host side of a command line, as every front end takes it: drives, the script or
// window settings, the recording, and the program's own arguments.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pc/boot/boot.h"

namespace front {

using ProgramEntry = int (*)(int argc, char** argv);

// The window's size is scale x 320 x 240: scale 3 (960 x 720) by default.
constexpr int defaultWindowScale = 3;
constexpr int largestWindowScale = 8;
// The window's speed, times real speed.
constexpr double slowestSpeed = 0.1;
constexpr double fastestSpeed = 100;

struct HostOptions {
    bool headless = false;
    std::string scriptPath;
    struct Drive {
        char letter;
        std::string hostPath;  // a folder, or an archive whose volume is opened
        std::shared_ptr<pc::dos::Volume> volume = nullptr;
    };
    std::vector<Drive> drives;  // as given; C: is added as the current folder when absent
    int scale = 0;              // 0: the default
    bool fullscreen = false;
    double speed = 1;           // the window's speed, times real speed
    std::string recordPath;     // the whole run as an animated GIF
    std::vector<std::string> programArgs;
};

// Runs a program in the window: its name, entry, checked options and the ways to run it
// without a window, named when no window can open; returns the exit code.
using WindowRun = int (*)(const char* programName, ProgramEntry entry, const HostOptions& options,
                          const char* otherWays);

// Drives as given, made absolute (an archive drive keeps its volume); C: is the current
// folder unless given.
pc::BootConfig bootConfigFor(const HostOptions& options);

}  // namespace front
