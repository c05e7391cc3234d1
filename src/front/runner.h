// Running a DOS program on the emulated PC: host options, drives, and the choice of
// the window or the headless script runner.
#pragma once

namespace front {

using ProgramEntry = int (*)(int argc, char** argv);

// Parses the host options (--headless, --script FILE, --drive L=DIR, --scale N,
// --fullscreen), boots the PC and runs the program; the remaining arguments are the
// program's. Returns the process exit code.
int runProgram(const char* programName, ProgramEntry entry, int argc, char** argv);

}  // namespace front
