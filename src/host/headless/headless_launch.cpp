// Headless start-up from host options, shared by every command line.
#include "front/headless_launch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "front/headless.h"

namespace front {
namespace {

namespace fs = std::filesystem;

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

pc::BootConfig bootConfigFor(const HostOptions& options) {
    pc::BootConfig boot;
    bool haveC = false;
    for (const auto& d : options.drives) {
        std::error_code ec;
        fs::path absolute = fs::absolute(d.hostPath, ec);
        boot.dos.drives.push_back({d.letter, ec ? d.hostPath : absolute.lexically_normal().string()});
        haveC = haveC || d.letter == 'C';
    }
    if (!haveC) {
        std::error_code ec;
        fs::path here = fs::current_path(ec);
        boot.dos.drives.push_back({'C', ec ? std::string(".") : here.string()});
    }
    boot.dos.currentDrive = 'C';
    return boot;
}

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
    return result.exitCode;
}

}  // namespace front
