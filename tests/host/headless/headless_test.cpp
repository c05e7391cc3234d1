// The headless runner with tiny DOS programs: keys in, text dumps out, and every way a
// program and its script can end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"

using pc::Nanos;
using pc::nsPerMs;
using pc::nsPerSecond;

namespace {

// What the programs saw, for the tests to look at after a run.
std::vector<uint16_t> keyWords;
// Emulated clock reading taken as each key word came back, kept index for index with keyWords.
std::vector<Nanos> keyTimes;
// The argv the program received, copied as strings so tests can compare it after the run.
std::vector<std::string> arguments;
// Only keyEcho and waitsForever set this, so a test can tell whether the runner ever called the
// program, for example when the script is rejected first.
bool programRan = false;
Nanos programStart = 0;  // the script's times count from here

// INT 16h function 00h waits for a key and returns the scan code in AH and the character in AL.
// Here the wait passes in emulated time until the runner's script delivers a key.
uint16_t readKey() {
    pc::Regs r;
    r.ax = 0x0000;
    pc::intr(0x16, r);
    return r.ax;
}

// Writes straight into colour text memory at B800h with two bytes per cell, the character and then
// attribute 07h. It assumes 80 columns, so row 2 column 0 lands at offset (2*80+0)*2 = 320.
void putText(int column, int row, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        uint16_t offset = uint16_t((row * 80 + column + int(i)) * 2);
        pc::pokeb(0xB800, offset, uint8_t(text[i]));
        pc::pokeb(0xB800, uint16_t(offset + 1), 0x07);
    }
}

// Prints the character of each key it reads on row 0 ('*' for keys without one);
// Esc ends it with exit code 7.
int keyEcho(int argc, char** argv) {
    programRan = true;
    // The start is recorded before the first read so that key times can be measured against the
    // script's own times, which count from the program's start.
    programStart = pc::now();
    arguments.assign(argv, argv + argc);
    int column = 0;
    for (;;) {
        uint16_t word = readKey();
        keyWords.push_back(word);
        keyTimes.push_back(pc::now());
        // Esc carries character 1Bh, so the distinctive exit code 7 shows that the Esc key itself
        // reached the program.
        if ((word & 0xFF) == 0x1B) return 7;
        char c = char(word & 0xFF);
        // Keys such as Up have character 00h and print as '*'. The column wraps at 80 so that
        // every echo stays on row 0.
        putText(column++ % 80, 0, std::string(1, c ? c : '*'));
    }
}

// Reads one key, writes BYE and returns.
int oneKeyThenBye(int, char**) {
    // programRan is left alone here, and the test using this program only checks programStart and
    // keyWords.
    programStart = pc::now();
    keyWords.push_back(readKey());
    putText(0, 2, "BYE");
    return 0;
}

// Never ends by itself: waits on the BIOS tick count.
int waitsForever(int, char**) {
    programRan = true;
    programStart = pc::now();
    // Each idle lets emulated time advance, so the script's waits and dumps still happen while the
    // program never returns.
    for (;;) pc::idle();
}

// Ends through DOS function 4Ch.
int exitsThroughDos(int, char**) {
    putText(0, 0, "DOS EXIT");
    pc::Regs r;
    // AH=4Ch ends the program with AL as its exit code, so the run must report 5, not the 99
    // below.
    r.ax = 0x4C05;
    pc::intr(0x21, r);
    return 99;  // not reached
}

class Headless : public ::testing::Test {
protected:
    // The globals outlive each test, so they are cleared here. Drive C and the output folder are
    // the same temporary folder, which is why text and snap files land where readOutput looks and
    // why argv[0] is on C:.
    void SetUp() override {
        keyWords.clear();
        keyTimes.clear();
        arguments.clear();
        programRan = false;
        options.programName = "keyecho";
        options.boot.dos.drives = {{'C', folder.path()}};
        options.outputDir = folder.path();
    }

    std::string readOutput(const std::string& name) const {
        // Read in binary so that line ends are compared byte for byte with textScreen().
        std::ifstream in(std::filesystem::path(folder.path()) / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Reads n+1 lines and keeps the last one, so n counts from 0 like screen rows.
    static std::string row(const std::string& screen, int n) {
        std::istringstream in(screen);
        std::string line;
        for (int i = 0; i <= n; ++i) std::getline(in, line);
        return line;
    }

    testsupport::TempFolder folder;
    front::HeadlessOptions options;
};

TEST_F(Headless, TypedKeysReachTheProgramAndTheTextDumpShowsThem) {
    // The dump is taken after the typed text and before Esc, while the program is still running,
    // so it shows the echo of "Hi there!".
    options.script = "type Hi there!\ntext keys.txt\nkey Esc\n";
    options.programArgs = {"*.ANS", "second"};
    front::HeadlessResult result = front::runHeadless(keyEcho, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.programEnded);
    EXPECT_EQ(result.exitCode, 7);
    // argv[0] is the program name upper-cased as an .EXE on drive C, followed by programArgs
    // unchanged, with wildcards kept.
    EXPECT_EQ(arguments, (std::vector<std::string>{"C:\\KEYECHO.EXE", "*.ANS", "second"}));

    std::string dump = readOutput("keys.txt");
    // Rows are padded to the full 80 columns: 9 characters plus 71 spaces.
    EXPECT_EQ(row(dump, 0), "Hi there!" + std::string(71, ' '));
    EXPECT_EQ(dump, front::textScreen());  // the screen did not change after the dump
    int lines = 0;
    for (char c : dump) lines += c == '\n';
    // 25 newlines means every one of the 25 rows ends with a line end, including the last.
    EXPECT_EQ(lines, 25);
}

TEST_F(Headless, KeysArriveAtTheirScriptTimes) {
    // Each key takes a 40 ms slot. A is at 0, the wait moves the cursor to 1040 ms, then Shift+B,
    // c, Up and Esc follow at 1040, 1080, 1120 and 1160 ms, which are the presses listed below.
    options.script = "key A\nwait 1s\nkey Shift+B\ntype c\nkey Up\nkey Esc\n";
    front::HeadlessResult result = front::runHeadless(keyEcho, options);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(keyWords.size(), 5u);
    EXPECT_EQ(keyWords[0], 0x1E61);  // a
    EXPECT_EQ(keyWords[1], 0x3042);  // B
    EXPECT_EQ(keyWords[2], 0x2E63);  // c
    // Only the scan code is checked for Up; its character byte is not.
    EXPECT_EQ(keyWords[3] >> 8, 0x48);  // Up
    EXPECT_EQ(keyWords[4], 0x011B);  // Esc
    // Each key word is there within a few byte times (1 ms each) of its press.
    const Nanos pressed[] = {0, 1040 * nsPerMs, 1080 * nsPerMs, 1120 * nsPerMs, 1160 * nsPerMs};
    for (size_t i = 0; i < 5; ++i) {
        // A key may arrive no earlier than its press and no later than 5 ms after it.
        EXPECT_GE(keyTimes[i] - programStart, pressed[i]) << i;
        EXPECT_LT(keyTimes[i] - programStart, pressed[i] + 5 * nsPerMs) << i;
    }
}

TEST_F(Headless, AProgramThatEndsFirstLeavesItsScreenForTheRestOfTheScript) {
    // Two key slots of 40 ms each put the cursor at 80 ms, and the wait moves it to 580 ms, where
    // the dump is taken after the program has already returned.
    options.script = "key A\nkey B\nwait 500ms\ntext after.txt\n";
    front::HeadlessResult result = front::runHeadless(oneKeyThenBye, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.programEnded);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(row(readOutput("after.txt"), 2).substr(0, 3), "BYE");
    EXPECT_GE(pc::now() - programStart, 580 * nsPerMs);  // the clock ran through the whole script
    // The second key came after the program ended: it never reached the BIOS buffer.
    ASSERT_EQ(keyWords.size(), 1u);
    // Head equal to tail means the BIOS keyboard buffer holds no keys.
    EXPECT_EQ(pc::peekw(pc::bda::segment, pc::bda::keyboardHead), pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
}

TEST_F(Headless, TheScriptEndStopsAProgramThatNeverEnds) {
    options.script = "wait 2s\ntext end.txt\n";
    front::HeadlessResult result = front::runHeadless(waitsForever, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(programRan);
    EXPECT_FALSE(result.programEnded);
    // A program stopped by the script's end reports exit code 0 and programEnded false.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_GE(pc::now() - programStart, 2 * nsPerSecond);
    // The run stops at the script's last time, 2 s, with less than 100 ms of overrun.
    EXPECT_LT(pc::now() - programStart, 2 * nsPerSecond + 100 * nsPerMs);
    EXPECT_FALSE(readOutput("end.txt").empty());
}

TEST_F(Headless, EndStopsTheScriptWhereItStands) {
    options.script = "wait 1s\nend\nwait 10s\ntext never.txt\n";
    front::HeadlessResult result = front::runHeadless(waitsForever, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);
    // The `end` at 1 s stops everything, so neither the 10 s wait nor the dump that follows it
    // happens.
    EXPECT_LT(pc::now() - programStart, nsPerSecond + 100 * nsPerMs);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()) / "never.txt"));
}

TEST_F(Headless, TheExitCodeComesFromDosFunction4Ch) {
    options.script = "wait 100ms\ntext exit.txt\n";
    front::HeadlessResult result = front::runHeadless(exitsThroughDos, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.programEnded);
    // The exit code is the AL value passed to function 4Ch.
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(row(readOutput("exit.txt"), 0).substr(0, 8), "DOS EXIT");
}

TEST_F(Headless, ABadScriptLineIsReportedBeforeTheProgramStarts) {
    options.script = "key A\nwait 1s\nkey F13\n";
    front::HeadlessResult result = front::runHeadless(waitsForever, options);
    // The script is parsed whole before the program runs, so a bad third line means the program is
    // never called.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "line 3: unknown key name 'F13'");
    EXPECT_FALSE(programRan);
}

TEST_F(Headless, AFileThatCannotBeWrittenIsAnErrorWithItsLine) {
    options.script = "wait 10ms\ntext no/such/folder/x.txt\n";
    front::HeadlessResult result = front::runHeadless(waitsForever, options);
    EXPECT_FALSE(result.ok);
    // rfind with position 0 is a starts-with check: the error must begin with the failing line's
    // number.
    EXPECT_EQ(result.error.rfind("line 2: cannot write", 0), 0u) << result.error;
}

TEST_F(Headless, SnapWritesTheCurrentFrame) {
    options.script = "wait 100ms\nsnap shot.png\n";
    front::HeadlessResult result = front::runHeadless(exitsThroughDos, options);
    ASSERT_TRUE(result.ok) << result.error;
    std::string png = readOutput("shot.png");
    ASSERT_GE(png.size(), 8u);
    // Bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Headless, RunsAreRepeatable) {
    options.script = "type abc\nwait 300ms\nkey Esc\nwait 1s\n";
    // The same program and script run twice must give identical key times, screen and final clock.
    front::runHeadless(keyEcho, options);
    std::vector<Nanos> firstTimes = keyTimes;
    std::string firstScreen = front::textScreen();
    Nanos firstEnd = pc::now();
    keyTimes.clear();
    front::runHeadless(keyEcho, options);
    EXPECT_EQ(keyTimes, firstTimes);
    EXPECT_EQ(front::textScreen(), firstScreen);
    EXPECT_EQ(pc::now(), firstEnd);
}

TEST_F(Headless, AnEmptyScriptStopsTheProgramAtOnce) {
    // A script with only a comment has no actions and ends at time 0, so the program is stopped
    // almost as soon as it starts.
    options.script = "# nothing\n";
    front::HeadlessResult result = front::runHeadless(waitsForever, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);
    EXPECT_LT(pc::now() - programStart, 100 * nsPerMs);
}

}  // namespace
