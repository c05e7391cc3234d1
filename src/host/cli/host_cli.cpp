// One command-line parser for both programs, so that --help looks the same in each.
#include "host/cli/host_cli.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "host/headless/headless_launch.h"
#include "pc/archive/zip_volume.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* scriptHelp =
    "Script commands (--script), one a line (# starts a comment):\n"
    "  key NAME         press and release: F2, Alt+H, Shift+Tab, Enter, Esc, Up, KP5 ...\n"
    "  type TEXT        type the rest of the line\n"
    "  press NAME       press only;  release NAME  release only\n"
    "  wait DURATION    250ms, 1.5s, 2000us (each key takes 40 ms)\n"
    "  text FILE        write the text screen as UTF-8\n"
    "  snap FILE.png    write the current frame\n"
    "  record FILE.gif  start recording the screen;  stop  end the recording\n"
    "  end              stop the program and the script\n"
    "\n"
    "In the window: Pause stops and resumes the PC, F10 held runs it fast, F11 starts and\n"
    "stops recording VVRECnn.GIF, F12 saves the screen as VVSHOTnn.PNG (both in the current\n"
    "folder), Alt+Enter toggles fullscreen; none of these keys reaches the program.\n"
    "\n"
    "A drive can be a ZIP archive (--drive C=PACK.ZIP): read-only, its folders are folders;\n"
    "entries that cannot be read (encrypted, damaged, a name leading outside) are named on\n"
    "standard error and left out.\n"
    "\n"
    "Exit codes: the program's own (0), 2 for a bad command line, an archive that cannot be\n"
    "opened, or a script error.\n";

struct Parsed {
    bool headless = false;
    std::string scriptPath;
    std::vector<std::string> drives;
    int scale = 0;
    bool fullscreen = false;
    double speed = 1;
    std::string recordPath;
    std::string argument;
};

std::string checkDrive(const std::string& value) {
    if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0])))
        return "--drive wants L=DIR or L=PACK.ZIP, as in C=demo (got '" + value + "')";
    std::error_code ec;
    fs::file_status status = fs::status(value.substr(2), ec);
    if (!fs::is_directory(status) && !fs::is_regular_file(status))
        return std::string("drive ") + char(std::toupper(static_cast<unsigned char>(value[0]))) + ": '" +
               value.substr(2) + "' is neither a folder nor a ZIP archive";
    return "";
}

// Reports of entries left out of archive drives: the first ones at opening by name, then a
// count; those found bad later, while the program runs, each by name.
constexpr int namedAtOpening = 20;

// Opens the drives that are files as ZIP archives; 0, or the exit code after saying why
// one cannot be opened. Done in the process that runs the program, so reports come once.
int openArchiveDrives(const ProgramInfo& program, front::HostOptions& options) {
    for (front::HostOptions::Drive& drive : options.drives) {
        std::error_code ec;
        if (fs::is_directory(drive.hostPath, ec)) continue;
        struct Reports {
            int count = 0;
            bool opened = false;
        };
        auto reports = std::make_shared<Reports>();
        const std::string archiveName = drive.hostPath;
        const char* programName = program.name;
        std::string error;
        drive.volume = pc::archive::openZip(drive.hostPath, error, [=](const std::string& name, const std::string& reason) {
            if (++reports->count <= namedAtOpening || reports->opened)
                std::fprintf(stderr, "%s: %s: left out %s: %s\n", programName, archiveName.c_str(), name.c_str(),
                             reason.c_str());
        });
        if (!drive.volume) {
            std::fprintf(stderr, "%s: drive %c: '%s' cannot be opened as a ZIP archive: %s\n", program.name,
                         drive.letter, drive.hostPath.c_str(), error.c_str());
            return 2;
        }
        if (reports->count > namedAtOpening)
            std::fprintf(stderr, "%s: %s: left out %d more entries\n", program.name, archiveName.c_str(),
                         reports->count - namedAtOpening);
        reports->opened = true;
    }
    return 0;
}

// A program built without a window: the program with the window front end, NAME-window beside
// this executable, takes over the process with the same arguments.
int startWindowProgram(const ProgramInfo& program, char** argv) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path window = (ec ? fs::path(argv[0]).parent_path() : self.parent_path()) / (std::string(program.name) + "-window");
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "%s: cannot start the window program '%s': %s\n", program.name, window.c_str(),
                 std::strerror(errno));
    return 2;
}

int usageError(const ProgramInfo& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s (--help lists the options)\n", program.name, message.c_str());
    return 2;
}

void addRunningOptions(CLI::App& cli, Parsed& parsed) {
    const char* run = "Running";
    cli.add_flag("--headless", parsed.headless, "run without a window, driven by --script")->group(run);
    cli.add_option("--script", parsed.scriptPath, "the script of keys, waits, text dumps and snapshots")
        ->type_name("FILE")
        ->group(run);
    cli.add_option("--drive", parsed.drives,
                   "DOS drive L: is the host folder DIR or the ZIP archive PACK.ZIP, read-only (one a use, "
                   "repeatable; C: is the current folder unless given)")
        ->type_name("L=DIR|ZIP")
        ->allow_extra_args(false)
        ->check([](const std::string& v) { return checkDrive(v); })
        ->group(run);
    cli.add_option("--record", parsed.recordPath, "record the whole run as an animated GIF (window or headless)")
        ->type_name("FILE.gif")
        ->group(run);
}

void addWindowOptions(CLI::App& cli, Parsed& parsed, const ExtraMode* extra) {
    const char* window = "Window";
    cli.add_option("--scale", parsed.scale,
                   "window of N x 320 x 240 pixels, 1 to " + std::to_string(front::largestWindowScale) + " (default " +
                       std::to_string(front::defaultWindowScale) + ")" + (extra ? extra->scaleHelp : ""))
        ->type_name("N")
        ->check(CLI::Range(1, front::largestWindowScale))
        ->group(window);
    cli.add_flag("--fullscreen", parsed.fullscreen, "start in fullscreen (Alt+Enter toggles)")->group(window);
    char speedHelp[96];
    std::snprintf(speedHelp, sizeof speedHelp, "run the window at N times real speed, %g to %g (e.g. 2 or 0.5)",
                  front::slowestSpeed, front::fastestSpeed);
    cli.add_option("--speed", parsed.speed, speedHelp)
        ->type_name("N")
        ->check(CLI::Range(front::slowestSpeed, front::fastestSpeed))
        ->group(window);
}

// "vornview 2.60 (release 1.0.0, 2026)": the version the programs' own screens show, then
// this build's release and its year; memberlist is "memberlist from vornview 2.60 (...)".
std::string versionLine(const char* programName) {
    const std::string pack = "vornview " VV_PROGRAM_VERSION;
    const std::string release = " (release " VV_RELEASE ", " VV_YEAR ")";
    return (pack.rfind(std::string(programName) + " ", 0) == 0 ? pack : std::string(programName) + " from " + pack) +
           release;
}

// False with the exit code when the command line is wrong or asked for help or the version
// (which are printed).
bool parseArguments(CLI::App& cli, const ProgramInfo& program, int argc, char** argv, int& exitCode) {
    try {
        cli.parse(argc, argv);
        return true;
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        exitCode = 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        exitCode = 0;
    } catch (const CLI::ParseError& e) {
        exitCode = usageError(program, e.what());
    }
    return false;
}

// Drives: one folder per letter. The message for a letter given twice, else empty.
std::string repeatedDrive(const Parsed& parsed) {
    for (size_t i = 0; i < parsed.drives.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (std::toupper(static_cast<unsigned char>(parsed.drives[i][0])) ==
                std::toupper(static_cast<unsigned char>(parsed.drives[j][0])))
                return std::string("drive ") + char(std::toupper(static_cast<unsigned char>(parsed.drives[i][0]))) +
                       ": is given twice";
    return "";
}

// The program's own way of running (vornview's --render), chosen: it takes no argument and
// none of the running and window options.
int runExtraMode(const ProgramInfo& program, const Parsed& parsed, const CLI::App& cli) {
    if (!parsed.argument.empty())
        return usageError(program, "'" + parsed.argument + "': a file mask is not an argument of " +
                                       program.extra->option + " (use --mask with " + program.extra->option + ")");
    const bool strayScale = parsed.scale && !program.extra->takeScale;
    if (parsed.headless || !parsed.scriptPath.empty() || !parsed.drives.empty() || strayScale ||
        parsed.fullscreen || cli.count("--speed") || !parsed.recordPath.empty() || !parsed.argument.empty())
        return usageError(program, std::string(program.extra->option) + " takes none of the running and window options");
    if (parsed.scale) program.extra->takeScale(parsed.scale);
    return program.extra->run(program.name);
}

// Options that do not go with the window or headless run, as the message; else empty.
std::string misplacedOption(const ProgramInfo& program, const Parsed& parsed, const CLI::App& cli) {
    if (program.extra) {
        std::string stray = program.extra->strayOption();
        if (!stray.empty()) return stray + " is for " + program.extra->option;
    }
    if (parsed.headless && parsed.scriptPath.empty()) return "--headless needs --script FILE";
    if (!parsed.headless && !parsed.scriptPath.empty()) return "--script runs only with --headless";
    if (parsed.headless && cli.count("--speed")) return "--speed is for the window; --headless runs in virtual time";
    return "";
}

front::HostOptions hostOptionsOf(const Parsed& parsed) {
    front::HostOptions options;
    options.headless = parsed.headless;
    options.scriptPath = parsed.scriptPath;
    for (const std::string& d : parsed.drives)
        options.drives.push_back({char(std::toupper(static_cast<unsigned char>(d[0]))), d.substr(2)});
    options.scale = parsed.scale;
    options.fullscreen = parsed.fullscreen;
    options.speed = parsed.speed;
    options.recordPath = parsed.recordPath;
    if (!parsed.argument.empty()) options.programArgs.push_back(parsed.argument);
    return options;
}

// The program headless, in the window linked in, or in the window program beside this one
// (which opens the archives itself).
int runProgram(const ProgramInfo& program, front::HostOptions options, char** argv) {
    if (!options.headless && !program.runWindow) return startWindowProgram(program, argv);
    if (int code = openArchiveDrives(program, options)) return code;
    if (options.headless) return front::runHeadlessFromOptions(program.name, program.entry, options);
    std::string otherWays = std::string("--headless") + (program.extra ? std::string(" or ") + program.extra->option : "");
    return program.runWindow(program.name, program.entry, options, otherWays.c_str());
}

}  // namespace

int runCommandLine(const ProgramInfo& program, int argc, char** argv) {
    CLI::App cli{program.description, program.name};
    cli.get_formatter()->column_width(30);
    Parsed parsed;
    cli.set_version_flag("--version", versionLine(program.name),
                         "print the program's name and version, this build's release and its year, and exit");
    addRunningOptions(cli, parsed);
    addWindowOptions(cli, parsed, program.extra);
    if (program.extra) program.extra->addOptions(cli);
    if (program.argumentName) cli.add_option(program.argumentName, parsed.argument, program.argumentHelp);
    cli.footer(std::string("\n") + scriptHelp + (program.extra ? program.extra->help : ""));

    int exitCode = 0;
    if (!parseArguments(cli, program, argc, argv, exitCode)) return exitCode;
    std::string problem = repeatedDrive(parsed);
    if (!problem.empty()) return usageError(program, problem);
    if (program.extra && program.extra->chosen()) return runExtraMode(program, parsed, cli);
    problem = misplacedOption(program, parsed, cli);
    if (!problem.empty()) return usageError(program, problem);
    front::HostOptions options = hostOptionsOf(parsed);
    if (program.beforeRun) program.beforeRun(options);
    return runProgram(program, options, argv);
}

}  // namespace app
