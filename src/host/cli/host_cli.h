// The host command line of both programs, parsed with CLI11: the front-end options every
// program has, and for vornview the rendering of art files to PNG.
#pragma once
#include <functional>
#include <string>

#include "host/program/host_options.h"

// CLI11 is included only where options are made: each file that includes it builds its own
// copies of the library's ready-made validators when the program starts.
namespace CLI {
class App;
}

namespace app {

// A way of running that a program adds to the common options (vornview's --render): its
// options, whether it was chosen, the first of its options given when it was not, and
// the run itself with its exit code.
struct ExtraMode {
    std::function<void(CLI::App&)> addOptions;
    std::function<bool()> chosen;
    std::function<std::string()> strayOption;
    std::function<int(const char* programName)> run;
    const char* option = "";  // the option that chooses it
    const char* help = "";    // appended to --help's closing text
    // The window's --scale, when the mode takes it too (the render's PNG enlarged N times),
    // and what --help adds to the option's line.
    std::function<void(int scale)> takeScale;
    const char* scaleHelp = "";
};

struct ProgramInfo {
    const char* name;             // "vornview"
    const char* description;      // first line of --help
    front::ProgramEntry entry;
    const char* argumentName;     // the program's one optional argument ("MASK"), or nullptr
    const char* argumentHelp;
    ExtraMode* extra = nullptr;
    void (*beforeRun)(const front::HostOptions&) = nullptr;  // before the program starts
    // The window front end linked into this program; without one, the window run is
    // NAME-window beside this executable, which takes over the process.
    front::WindowRun runWindow = nullptr;
};

// Parses the command line and runs the program in the window or headless, or renders.
// Exit codes: the program's (0) or the render's (0 all rendered, 1 some failed); 2 for a bad
// command line or a host-side error before the program starts.
int runCommandLine(const ProgramInfo& program, int argc, char** argv);

}  // namespace app
