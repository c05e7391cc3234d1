// Host options and whole headless runs through runProgram, as main() calls it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "front/runner.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "support/test_machine.h"

namespace {

// argv as main() gets it, from a list of strings.
class Argv {
public:
    // Keeps its own copies of the strings, and argv() points into them, so the pointers stay valid
    // as long as this Argv lives and strings_ is not changed.
    Argv(std::vector<std::string> args) : strings_(std::move(args)) {
        for (auto& s : strings_) pointers_.push_back(s.data());
        // Like main()'s argv, the array ends with a null pointer that argc() does not count; for
        // {"vv", "--help"}, argc() is 2 and argv()[2] is null.
        pointers_.push_back(nullptr);
    }
    int argc() const { return int(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

struct OptionCase {
    std::vector<std::string> args;
    // An expected error only has to match the start of the real message, so detail after it is
    // free.
    std::string error;  // empty: good
};

class HostOptionErrors : public ::testing::TestWithParam<OptionCase> {
protected:
    testsupport::TempFolder folder;
};

TEST_P(HostOptionErrors, AreReportedWithoutRunning) {
    OptionCase c = GetParam();
    for (auto& a : c.args)
        if (a.find("@DIR") != std::string::npos) a.replace(a.find("@DIR"), 4, folder.path());
    Argv argv(c.args);
    front::HostOptions options;
    std::string error;
    bool ok = front::parseHostOptions(argv.argc(), argv.argv(), options, error);
    if (c.error.empty()) {
        EXPECT_TRUE(ok) << error;
    } else {
        EXPECT_FALSE(ok);
        // Takes a prefix of the error as long as the expected text; the "9" case expects "--scale
        // wants a whole number" and still passes if the message goes on with the range.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
}

// Each case either must parse (empty error) or must fail with a message starting with the given
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, HostOptionErrors,
    ::testing::Values(OptionCase{{"vv"}, ""}, OptionCase{{"vv", "--headless", "--script", "s.txt"}, ""},
                      OptionCase{{"vv", "--headless", "--script=s.txt", "--drive", "D=@DIR", "--drive=e=@DIR"}, ""},
                      OptionCase{{"vv", "--scale", "2", "--fullscreen"}, ""}, OptionCase{{"vv", "--scale=8"}, ""},
                      OptionCase{{"vv", "--help"}, ""},
                      OptionCase{{"vv", "--headless"}, "--headless needs --script FILE"},
                      OptionCase{{"vv", "--script", "s.txt"}, "--script runs only with --headless"},
                      OptionCase{{"vv", "--headless", "--script"}, "--script needs a value"},
                      OptionCase{{"vv", "--headless", "--script="}, "--script needs a file name"},
                      OptionCase{{"vv", "--bogus"}, "unknown option '--bogus'"},
                      OptionCase{{"vv", "--drive", "C"}, "--drive wants L=DIR"},
                      OptionCase{{"vv", "--drive", "1=@DIR"}, "--drive wants L=DIR"},
                      OptionCase{{"vv", "--drive", "C=/no/such/folder"}, "drive C: '/no/such/folder' is not a folder"},
                      OptionCase{{"vv", "--drive", "C=@DIR", "--drive", "c=@DIR"}, "drive C: is given twice"},
                      OptionCase{{"vv", "--scale", "0"}, "--scale wants a whole number from 1 to 8"},
                      OptionCase{{"vv", "--scale", "9"}, "--scale wants a whole number"},
                      OptionCase{{"vv", "--scale", "x"}, "--scale wants a whole number"},
                      OptionCase{{"vv", "--scale", "-1"}, "--scale wants a whole number"},
                      OptionCase{{"vv", "--scale", "99999999999999999999"}, "--scale wants a whole number"},
                      OptionCase{{"vv", "--speed", "2", "--record", "x.gif"}, ""}, OptionCase{{"vv", "--speed=0.5"}, ""},
                      OptionCase{{"vv", "--headless", "--script", "s.txt", "--record=x.gif"}, ""},
                      OptionCase{{"vv", "--speed", "0"}, "--speed wants a number from 0.1 to 100"},
                      OptionCase{{"vv", "--speed", "101"}, "--speed wants a number"},
                      OptionCase{{"vv", "--speed", "2x"}, "--speed wants a number"},
                      OptionCase{{"vv", "--speed", "nan"}, "--speed wants a number"},
                      OptionCase{{"vv", "--speed="}, "--speed wants a number"},
                      OptionCase{{"vv", "--speed"}, "--speed needs a value"},
                      OptionCase{{"vv", "--record="}, "--record needs a file name"},
                      OptionCase{{"vv", "--headless", "--script", "s.txt", "--speed", "2"}, "--speed is for the window"}));

// Parsing stops at the first argument that is not a host option, here "*.ANS"; later arguments are
// passed on even when they look like host options.
TEST(HostOptions, TheFirstOtherArgumentAndAllAfterItAreTheProgramsOwn) {
    Argv argv({"vv", "--fullscreen", "*.ANS", "--headless", "--bogus"});
    front::HostOptions options;
    std::string error;
    ASSERT_TRUE(front::parseHostOptions(argv.argc(), argv.argv(), options, error)) << error;
    EXPECT_TRUE(options.fullscreen);
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.programArgs, (std::vector<std::string>{"*.ANS", "--headless", "--bogus"}));

    Argv dashes({"vv", "--", "--headless", "-x"});
    // The same options object is parsed again, and programArgs must hold only the new run's
    // arguments; the "--" itself is not passed on.
    ASSERT_TRUE(front::parseHostOptions(dashes.argc(), dashes.argv(), options, error)) << error;
    EXPECT_EQ(options.programArgs, (std::vector<std::string>{"--headless", "-x"}));
}

// A program that checks what the runner gave it and answers with an exit code.
std::vector<std::string> seenArgs;
// Keeps its arguments in seenArgs so tests can check what the runner passed, or whether the
// program started at all.
int reportsItsArguments(int argc, char** argv) {
    seenArgs.assign(argv, argv + argc);
    // Writes "READY" into the first five cells of text memory; even offsets hold characters, odd
    // ones attributes.
    for (int i = 0; i < 5; ++i) pc::pokeb(0xB800, uint16_t(i * 2), uint8_t("READY"[i]));
    pc::Regs r;
    r.ax = 0x0000;
    pc::intr(0x16, r);  // one key, then the exit code is the key's character
    // Only the low byte, AL, is kept; a script line "type 0" gives the exit code '0', which is 48.
    return r.ax & 0xFF;
}

class RunProgram : public ::testing::Test {
protected:
    std::string writeScript(const std::string& text) {
        folder.write("script.txt", text);
        return (std::filesystem::path(folder.path()) / "script.txt").string();
    }
    int run(std::vector<std::string> args) {
        Argv argv(std::move(args));
        // "testprog" is the name the runner prints in front of host errors, as in "testprog:
        // unknown option".
        return front::runProgram("testprog", reportsItsArguments, argv.argc(), argv.argv());
    }
    testsupport::TempFolder folder;
};

TEST_F(RunProgram, HeadlessRunReturnsTheProgramsExitCode) {
    std::string dump = (std::filesystem::path(folder.path()) / "out.txt").string();
    // The 100 ms wait lets the program write READY before the screen text is dumped, and the key
    // typed last ends the program.
    std::string script = writeScript("wait 100ms\ntext " + dump + "\ntype 0\n");
    int code = run({"testprog", "--headless", "--script", script, "--drive", "C=" + folder.path(), "*.VOR"});
    EXPECT_EQ(code, '0');
    // The program sees argv[0] as a DOS path on drive C, followed only by the arguments after the
    // host options.
    EXPECT_EQ(seenArgs, (std::vector<std::string>{"C:\\TESTPROG.EXE", "*.VOR"}));
    std::ifstream in(dump);
    std::string firstLine;
    std::getline(in, firstLine);
    EXPECT_EQ(firstLine.substr(0, 5), "READY");
}

TEST_F(RunProgram, RecordWritesTheHeadlessRunAsAGif) {
    std::string gif = (std::filesystem::path(folder.path()) / "run.gif").string();
    std::string script = writeScript("wait 500ms\ntype 1\n");
    // The typed key ends the program, so the recording is stopped and the file is complete before
    // its header is read.
    int code = run({"testprog", "--headless", "--script", script, "--record", gif, "--drive", "C=" + folder.path()});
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
    const Case cases[] = {
        {{"testprog", "--bogus"}, "testprog: unknown option '--bogus'"},
        {{"testprog", "--headless", "--script", folder.path() + "/missing.txt"}, "testprog: cannot read the script"},
        {{"testprog", "--headless", "--script", folder.path()}, "testprog: cannot read the script"},
        {{"testprog", "--headless", "--script", badScript}, "line 3: unknown key name 'F13'"},
    };
    for (const auto& c : cases) {
        // Cleared before each run, so any arguments found afterwards mean the program started
        // despite the host error.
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
    // --help is not an error: it prints to stdout and returns 0, without any script.
    int code = run({"testprog", "--help"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    for (const char* option : {"--headless", "--script", "--drive", "--scale", "--fullscreen", "--speed", "--record"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

}  // namespace
