// The headless front end: a script of timed input and snapshots drives a program in
// virtual time. After a run the machine keeps its state, so tests can look at video
// memory, registers and the program's variables.
#pragma once
#include <string>
#include <vector>

#include "host/program/host_options.h"
#include "pc/boot/boot.h"

namespace front {

struct HeadlessOptions {
    std::string programName = "PROGRAM";   // argv[0] becomes C:\PROGRAM.EXE
    pc::BootConfig boot;                   // drives, memory sizes, environment
    std::vector<std::string> programArgs;  // argv[1..] of the program
    std::string script;                    // the script text
    std::string outputDir = ".";           // where relative `text`, `snap` and `record` files go
    std::string recordPath;                // when set, the whole run is recorded there as a GIF
};

struct HeadlessResult {
    bool ok = true;           // false: the script had an error (see error)
    std::string error;        // "line N: ..." for a bad script line or a file not written
    bool scriptLine = false;  // the error belongs to a line of the script (else: --record)
    bool programEnded = false;  // the program returned or called DOS 4Ch by itself
    int exitCode = 0;
};

// Boots the PC with options.boot, runs the program under the script, and returns when
// the script is done (stopping the program if it still runs).
HeadlessResult runHeadless(ProgramEntry entry, const HeadlessOptions& options);

// The text screen the display shows now (the CRTC's rows over video memory; in graphics
// modes the BIOS's columns and rows at B800h), code page 437 shown as Unicode, one line
// per row with trailing blanks kept.
std::string textScreen();

}  // namespace front
