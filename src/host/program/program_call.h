// Calling a program's DOS entry function: its argv in DOS form and the ways it can end.
#pragma once
#include <cctype>
#include <exception>
#include <string>
#include <vector>

#include "host/program/host_options.h"
#include "pc/core/machine.h"

namespace front {

// argv[0] is the program's DOS name ("C:\VORNVIEW.EXE"), then the program's arguments.
class ProgramArguments {
public:
    ProgramArguments(const std::string& programName, char drive, const std::vector<std::string>& args) {
        std::string name = std::string(1, char(std::toupper(static_cast<unsigned char>(drive)))) + ":\\";
        for (char c : programName) name += char(std::toupper(static_cast<unsigned char>(c)));
        name += ".EXE";
        strings_.push_back(name);
        strings_.insert(strings_.end(), args.begin(), args.end());
        for (std::string& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return int(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

struct ProgramOutcome {
    bool ended = false;    // returned or called DOS 4Ch
    bool stopped = false;  // unwound by a requested stop
    int exitCode = 0;
    std::string failure;   // an unexpected host exception, for the runner to report
};

inline ProgramOutcome callProgram(ProgramEntry entry, ProgramArguments& args) {
    ProgramOutcome outcome;
    try {
        outcome.exitCode = entry(args.argc(), args.argv());
        outcome.ended = true;
    } catch (const pc::ProgramExit& e) {
        outcome.ended = true;
        outcome.exitCode = e.code;
    } catch (const pc::ProgramStop&) {
        outcome.stopped = true;
    } catch (const std::exception& e) {
        outcome.failure = std::string("the program failed: ") + e.what();
    } catch (...) {
        outcome.failure = "the program failed with an unknown exception";
    }
    return outcome;
}

}  // namespace front
