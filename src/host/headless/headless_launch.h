// Starting a program from host options without a window: the PC's drives, and a
// headless run with its script read from a file. Shared by every command line.
#pragma once
#include "host/program/host_options.h"
#include "pc/boot/boot.h"

namespace front {

// Runs the program headless from options.scriptPath; host-side errors (unreadable script,
// script error with its line) go to stderr with exit code 2, otherwise the program's
// exit code is returned.
int runHeadlessFromOptions(const char* programName, ProgramEntry entry, const HostOptions& options);

}  // namespace front
