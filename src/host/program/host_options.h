// The host side of a command line, as every front end takes it: drives, the script or
// window settings, the recording, and the program's own arguments.
#pragma once
#include <string>
#include <vector>

namespace front {

using ProgramEntry = int (*)(int argc, char** argv);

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

}  // namespace front
