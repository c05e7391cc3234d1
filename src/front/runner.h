// Running a DOS program on the emulated PC: host options, drives, and the choice of
// the window or the headless script runner.
#pragma once
#include <string>
#include <vector>

namespace front {

using ProgramEntry = int (*)(int argc, char** argv);

// The host side of a command line; what follows the first argument that is not a host
// option (or "--") belongs to the program.
struct HostOptions {
    bool help = false;
    bool headless = false;
    std::string scriptPath;
    struct Drive {
        char letter;
        std::string hostPath;
    };
    std::vector<Drive> drives;  // as given; C: is added as the current folder when absent
    int scale = 0;              // 0: the default
    bool fullscreen = false;
    double speed = 1;           // the window's speed, times real speed
    std::string recordPath;     // the whole run as an animated GIF
    std::vector<std::string> programArgs;
};

// False with a message for a bad option (unknown, missing value, bad drive, scale or speed).
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

// Parses the host options (--headless, --script FILE, --drive L=DIR, --scale N,
// --fullscreen, --speed N, --record FILE.gif, --help), boots the PC and runs the
// program; the remaining arguments are
// the program's. Host-side errors (bad option, unreadable script, script error with its
// line) go to stderr with exit code 2; otherwise the program's exit code is returned.
int runProgram(const char* programName, ProgramEntry entry, int argc, char** argv);

}  // namespace front
