// The host entry of both programs: options, drives, and the window or the headless run.
#include "front/runner.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "front/headless_launch.h"
#include "front/window.h"

namespace front {
namespace {

namespace fs = std::filesystem;

void printUsage(const char* programName) {
    std::printf(
        "Usage: %s [host options] [program arguments]\n"
        "\n"
        "  --headless       run without a window, driven by --script\n"
        "  --script FILE    the script of keys, waits, text dumps and snapshots\n"
        "  --drive L=DIR    DOS drive L: is the host folder DIR (several allowed;\n"
        "                   C: is the current folder unless given)\n"
        "  --scale N        window of N x 320 x 240 pixels, 1 to %d (default %d: 960 x 720)\n"
        "  --fullscreen     start in fullscreen\n"
        "  --speed N        run the window at N times real speed (%g to %g, e.g. 2 or 0.5)\n"
        "  --record FILE    record the whole run as an animated GIF (window or headless)\n"
        "  --help           this text\n"
        "\n"
        "The first argument that is not a host option, and all after it, go to the program\n"
        "(\"--\" ends the host options). In the window: Pause stops and resumes the PC,\n"
        "F10 held runs it at %g times real speed, F11 starts and stops recording\n"
        "VVRECnn.GIF, F12 saves the screen as VVSHOTnn.PNG (both in the current folder),\n"
        "Alt+Enter toggles fullscreen, closing the window ends the program. None of these\n"
        "keys reaches the program.\n"
        "\n"
        "Script commands, one a line (# starts a comment):\n"
        "  key NAME         press and release: F2, Alt+H, Shift+Tab, Enter, Esc, Up, KP5 ...\n"
        "  type TEXT        type the rest of the line\n"
        "  press NAME       press only;  release NAME  release only\n"
        "  wait DURATION    250ms, 1.5s, 2000us\n"
        "  text FILE        write the text screen as UTF-8\n"
        "  snap FILE.png    write the current frame\n"
        "  record FILE.gif  start recording the screen;  stop  end the recording\n"
        "  end              stop the program and the script\n",
        programName, largestWindowScale, defaultWindowScale, slowestSpeed, fastestSpeed, fastForwardSpeed);
}

// Splits "--name=value" or takes the next argument as the value.
bool takeValue(const std::string& arg, const std::string& name, int argc, char** argv, int& i, std::string& value,
               std::string& error, bool& matched) {
    matched = false;
    if (arg == name) {
        matched = true;
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    }
    if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        matched = true;
        value = arg.substr(name.size() + 1);
        return true;
    }
    return true;
}

bool parseDrive(const std::string& value, HostOptions& options, std::string& error) {
    if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
        error = "--drive wants L=DIR, as in C=demo (got '" + value + "')";
        return false;
    }
    char letter = char(std::toupper(static_cast<unsigned char>(value[0])));
    std::string dir = value.substr(2);
    for (const auto& d : options.drives) {
        if (d.letter == letter) {
            error = std::string("drive ") + letter + ": is given twice";
            return false;
        }
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = std::string("drive ") + letter + ": '" + dir + "' is not a folder";
        return false;
    }
    options.drives.push_back({letter, dir});
    return true;
}

bool parseScale(const std::string& value, HostOptions& options, std::string& error) {
    int scale = 0;
    bool digits = !value.empty() && value.size() <= 2;
    for (char c : value) digits = digits && c >= '0' && c <= '9';
    if (digits) scale = std::stoi(value);
    if (scale < 1 || scale > largestWindowScale) {
        error = "--scale wants a whole number from 1 to " + std::to_string(largestWindowScale) + " (got '" + value + "')";
        return false;
    }
    options.scale = scale;
    return true;
}

bool parseSpeed(const std::string& value, HostOptions& options, std::string& error) {
    char* end = nullptr;
    double speed = value.empty() ? 0 : std::strtod(value.c_str(), &end);
    if (!end || *end != '\0' || !(speed >= slowestSpeed && speed <= fastestSpeed)) {
        char message[96];
        std::snprintf(message, sizeof message, "--speed wants a number from %g to %g", slowestSpeed, fastestSpeed);
        error = std::string(message) + " (got '" + value + "')";
        return false;
    }
    options.speed = speed;
    return true;
}


}  // namespace

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    options = HostOptions{};
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) break;  // the program's first argument
        std::string value;
        bool matched = false;
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (!takeValue(arg, "--script", argc, argv, i, value, error, matched)) {
            return false;
        } else if (matched) {
            if (value.empty()) {
                error = "--script needs a file name";
                return false;
            }
            options.scriptPath = value;
        } else if (!takeValue(arg, "--drive", argc, argv, i, value, error, matched)) {
            return false;
        } else if (matched) {
            if (!parseDrive(value, options, error)) return false;
        } else if (!takeValue(arg, "--scale", argc, argv, i, value, error, matched)) {
            return false;
        } else if (matched) {
            if (!parseScale(value, options, error)) return false;
        } else if (!takeValue(arg, "--speed", argc, argv, i, value, error, matched)) {
            return false;
        } else if (matched) {
            if (!parseSpeed(value, options, error)) return false;
        } else if (!takeValue(arg, "--record", argc, argv, i, value, error, matched)) {
            return false;
        } else if (matched) {
            if (value.empty()) {
                error = "--record needs a file name";
                return false;
            }
            options.recordPath = value;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    for (; i < argc; ++i) options.programArgs.push_back(argv[i] ? argv[i] : "");
    if (options.help) return true;
    if (options.headless && options.scriptPath.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    if (!options.headless && !options.scriptPath.empty()) {
        error = "--script runs only with --headless";
        return false;
    }
    if (options.headless && options.speed != 1) {
        error = "--speed is for the window; --headless runs in virtual time";
        return false;
    }
    return true;
}

int runProgram(const char* programName, ProgramEntry entry, int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s (--help lists the options)\n", programName, error.c_str());
        return 2;
    }
    if (options.help) {
        printUsage(programName);
        return 0;
    }
    if (options.headless) return runHeadlessFromOptions(programName, entry, options);
    return runWindowFromOptions(programName, entry, options);
}

int runWindowFromOptions(const char* programName, ProgramEntry entry, const HostOptions& options,
                         const char* otherWays) {
    WindowOptions window;
    window.programName = programName;
    window.boot = bootConfigFor(options);
    window.programArgs = options.programArgs;
    if (options.scale) window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.speed = options.speed;
    window.recordPath = options.recordPath;
    WindowResult result = runWindow(entry, window);
    if (result.noWindow) {
        std::fprintf(stderr, "%s: %s: use %s\n", programName, result.error.c_str(), otherWays);
        return 1;
    }
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", programName, result.error.c_str());
        return 2;
    }
    return result.exitCode;
}

}  // namespace front
