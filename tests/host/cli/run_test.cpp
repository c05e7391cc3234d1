// Whole headless runs through the command line, as main() calls it, with a test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli/host_cli.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"

namespace {

// argv as main() gets it, from a list of strings.
class Argv {
public:
    // Stores pointers into each owned string's buffer, so they stay valid only while this Argv
    // lives and strings_ is left unchanged; the trailing nullptr matches main's argv[argc] ==
    // nullptr.
    Argv(std::vector<std::string> args) : strings_(std::move(args)) {
        for (auto& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    // Counts only the strings, not the terminating null pointer.
    int argc() const { return int(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// A program that checks what the command line gave it and answers with an exit code.
std::vector<std::string> seenArgs;
int reportsItsArguments(int argc, char** argv) {
    // Records the arguments in a global so tests can check both what was passed and whether the
    // program started at all.
    seenArgs.assign(argv, argv + argc);
    // Writes each letter of READY to an even offset in segment 0xB800, the character bytes of the
    // text screen, for the screen dump to find.
    for (int i = 0; i < 5; ++i) pc::pokeb(0xB800, uint16_t(i * 2), uint8_t("READY"[i]));
    pc::Regs r;
    r.ax = 0x0000;
    // With AH zero, interrupt 16h waits for a keystroke and returns its character in AL.
    pc::intr(0x16, r);  // one key, then the exit code is the key's character
    // Typing "0" yields AL 0x30, so the exit code is '0' (48).
    return r.ax & 0xFF;
}

class RunProgram : public ::testing::Test {
protected:
    // Returns the full path, since the command line needs it rather than the bare file name.
    std::string writeScript(const std::string& text) {
        folder.write("script.txt", text);
        return (std::filesystem::path(folder.path()) / "script.txt").string();
    }
    int run(std::vector<std::string> args) {
        Argv argv(std::move(args));
        app::ProgramInfo program{"testprog", "testprog: a test", reportsItsArguments, "MASK", "a mask", nullptr};
        return app::runCommandLine(program, argv.argc(), argv.argv());
    }
    testsupport::TempFolder folder;
};

// The script waits, dumps the screen text to out.txt, then types 0 to end the program.
TEST_F(RunProgram, HeadlessRunReturnsTheProgramsExitCode) {
    std::string dump = (std::filesystem::path(folder.path()) / "out.txt").string();
    std::string script = writeScript("wait 100ms\ntext " + dump + "\ntype 0\n");
    int code = run({"testprog", "--headless", "--script", script, "--drive", "C=" + folder.path(), "*.VOR"});
    EXPECT_EQ(code, '0');
    // Host options are consumed; the program sees its executable path on drive C and only the
    // leftover argument.
    EXPECT_EQ(seenArgs, (std::vector<std::string>{"C:\\TESTPROG.EXE", "*.VOR"}));
    std::ifstream in(dump);
    std::string firstLine;
    std::getline(in, firstLine);
    EXPECT_EQ(firstLine.substr(0, 5), "READY");
}

TEST_F(RunProgram, RecordWritesTheHeadlessRunAsAGif) {
    std::string gif = (std::filesystem::path(folder.path()) / "run.gif").string();
    std::string script = writeScript("wait 500ms\ntype 1\n");
    int code = run({"testprog", "--headless", "--script", script, "--record", gif, "--drive", "C=" + folder.path()});
    // Reaching '1' shows the script still runs while recording.
    EXPECT_EQ(code, '1');
    std::ifstream in(gif, std::ios::binary);
    std::string header(6, '\0');
    in.read(header.data(), 6);
    EXPECT_EQ(header, "GIF89a");
}

TEST_F(RunProgram, HostErrorsGoToStderrWithExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::string badScript = writeScript("key A\n\nkey F13\n");
    // A missing file and a directory both fail to read as a script.
    const Case cases[] = {
        {{"testprog", "--bogus"}, "testprog: "},
        {{"testprog", "--headless", "--script", folder.path() + "/missing.txt"}, "testprog: cannot read the script"},
        {{"testprog", "--headless", "--script", folder.path()}, "testprog: cannot read the script"},
        {{"testprog", "--headless", "--script", badScript}, "line 3: unknown key name 'F13'"},
    };
    for (const auto& c : cases) {
        // Cleared so a start left over from an earlier case cannot hide a start in this one.
        seenArgs.clear();
        testing::internal::CaptureStderr();
        int code = run(c.args);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_TRUE(seenArgs.empty()) << "the program must not start: " << c.message;
    }
}

TEST_F(RunProgram, HelpListsTheOptions) {
    testing::internal::CaptureStdout();
    int code = run({"testprog", "--help"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    // Each option name must appear somewhere in the help text.
    for (const char* option : {"--headless", "--script", "--drive", "--scale", "--fullscreen", "--speed", "--record"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

}  // namespace
