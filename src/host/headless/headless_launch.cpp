// Headless start-up from host options, shared by every command line.
#include "host/headless/headless_launch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/headless/headless.h"

namespace front {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary, so CR LF line ends reach the script parser as they are; a
// directory is refused before opening, and on any failure `text` is left untouched.
bool readFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

}  // namespace


// Copies what the headless run needs from the host options; the script is read before runHeadless
// boots the PC, so an unreadable script ends the run with 2 and nothing starts.
int runHeadlessFromOptions(const char* programName, ProgramEntry entry, const HostOptions& options) {
    HeadlessOptions headless;
    headless.programName = programName;
    headless.boot = bootConfigFor(options);
    headless.programArgs = options.programArgs;
    headless.recordPath = options.recordPath;
    if (!readFile(options.scriptPath, headless.script)) {
        std::fprintf(stderr, "%s: cannot read the script '%s'\n", programName, options.scriptPath.c_str());
        return 2;
    }
    HeadlessResult result = runHeadless(entry, headless);
    if (!result.ok) {
        // A script line's error names the script; the whole run's recording is not the script's.
        if (result.scriptLine)
            std::fprintf(stderr, "%s: %s: %s\n", programName, options.scriptPath.c_str(), result.error.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", programName, result.error.c_str());
        return 2;
    }
    // Exit code 2 is kept for host-side failures; otherwise the program's own exit code is
    // returned unchanged.
    return result.exitCode;
}

}  // namespace front
