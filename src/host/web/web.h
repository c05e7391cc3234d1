// The web page's front end (built with emscripten only). The program runs as it does on
// DOS, blocking in its own loops; at each vertical retrace the front end hands control
// back to the browser when the virtual clock is ahead of the page's clock, and the page
// resumes it on its next animation frame. Keys, pause, fast forward, dropped files and the
// frame cross through the exported vv_* functions that web/page.js calls.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/program/host_options.h"
#include "pc/boot/boot.h"

namespace front {

struct WebOptions {
    std::string programName = "PROGRAM";
    pc::BootConfig boot;
    std::vector<std::string> programArgs;
    std::string droppedFolder;  // host folder of C:\YOURS\, where dropped files go
    // A headless script (as the headless runner takes it): the page then runs the program in
    // virtual time as fast as it can, presses the script's keys at the script's times, stops
    // it at the script's end and shows the last frame, as the headless runner would.
    std::string script;
    // The masks the program's list selects files with now, so that the page can say when a
    // dropped file is not among them; none while unknown.
    std::function<std::vector<std::string>()> listMasks;
};

// Runs the program; returns its exit code (2 for a bad script or a failure, reported on stderr).
int runWeb(ProgramEntry entry, const WebOptions& options);

// The page's arguments: "--script TEXT" picks the script mode, anything else goes to the program.
WebOptions webOptionsFromArguments(const char* programName, int argc, char** argv);

}  // namespace front
