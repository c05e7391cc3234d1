// Running a DOS program on the emulated PC: host options, drives, and the choice of
// the window or the headless script runner.
#pragma once
#include <string>

#include "front/host_options.h"

namespace front {

// False with a message for a bad option (unknown, missing value, bad drive, scale or speed).
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

// Parses the host options (--headless, --script FILE, --drive L=DIR, --scale N,
// --fullscreen, --speed N, --record FILE.gif, --help), boots the PC and runs the
// program; the remaining arguments are
// the program's. Host-side errors (bad option, unreadable script, script error with its
// line) go to stderr with exit code 2; otherwise the program's exit code is returned.
int runProgram(const char* programName, ProgramEntry entry, int argc, char** argv);

// Runs the program in the window with options already checked. A window that cannot open
// (no display) gives one line on stderr naming `otherWays` to run without one, and exit
// code 1; other host-side errors go to stderr with exit code 2; otherwise the program's
// exit code is returned.
int runWindowFromOptions(const char* programName, ProgramEntry entry, const HostOptions& options,
                         const char* otherWays = "--headless");

}  // namespace front
