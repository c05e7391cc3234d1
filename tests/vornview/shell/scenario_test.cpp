// Whole-program runs of the browser under headless scripts: start-up, the list, the
// keys, the menus and the exit, checked on text dumps, the screen and the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "list_fixtures.h"
#include "pc/core/machine.h"
#include "pc/dos/dos.h"
#include "session_fixture.h"
#include "support/test_machine.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/vornview.h"

namespace {

using shell::settings;
using shelltest::screenText;

// Splits a dump at its newlines. A final newline adds no empty element, so a 25-row text dump
// gives exactly 25 entries, indexed 0 to 24.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Pads on the left so that text ends at the right of a field of the given width. For example,
// right("Ann", 20) gives 17 spaces followed by "Ann". The text must not be longer than width,
// because the subtraction is unsigned.
std::string right(const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; }

// Adds a shared set of art files to the session fixture's temporary drive C:.
class ScenarioTest : public shelltest::ShellSession {
protected:
    // Writes four files with different extensions at the root, one file whose name starts with a
    // dot, and one file in SUB. Each test then decides, through the masks and the argument, which
    // of them the list should show.
    void artPack() {
        folder.write("A.VOR", shelltest::artFile("Alpha picture", "Ann"));
        folder.write("B.RIP", shelltest::artFile("Beta drawing", "Bob"));
        folder.write("C.ANS", shelltest::artFile("Gamma screen", "Cid"));
        folder.write("D.TXT", shelltest::artFile("Delta", "Dee"));
        // The first test expects this file's title to stay off the list, even though the argument
        // makes *.ANS a mask.
        folder.write(".secret.ans", shelltest::artFile("Hidden", "Nobody"));
        folder.write("SUB/E.ANS", shelltest::artFile("Epsilon", "Eve"));
    }
};

// The root is listed on start-up with the directory first and the files after it in name order.
// There is no [..] entry at the root, and hidden or unmatched files are left out.
TEST_F(ScenarioTest, StartsWithTheListOfTheCurrentDirectory) {
    artPack();
    front::HeadlessResult result = run("wait 500ms\ntext list.txt\n", {"*.ANS"});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);

    // Dump rows count from 0 and screenText rows count from 1, so screen[15] is the row that
    // screenText reads as row 16.
    std::vector<std::string> screen = lines(dump("list.txt"));
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_NE(screen[15].find("[SUB]"), std::string::npos);
    EXPECT_NE(screen[16].find("A.VOR"), std::string::npos);
    EXPECT_NE(screen[16].find("Alpha picture"), std::string::npos);
    EXPECT_NE(screen[16].find("Ann"), std::string::npos);
    EXPECT_NE(screen[17].find("B.RIP"), std::string::npos);
    EXPECT_NE(screen[17].find("Beta drawing"), std::string::npos);
    EXPECT_NE(screen[18].find("C.ANS"), std::string::npos);
    EXPECT_NE(screen[18].find("Gamma screen"), std::string::npos);
    EXPECT_NE(screen[18].find("Cid"), std::string::npos);
    std::string all = dump("list.txt");
    EXPECT_EQ(all.find(".."), std::string::npos);
    EXPECT_EQ(all.find("Hidden"), std::string::npos);
    EXPECT_EQ(all.find("D.TXT"), std::string::npos);

    // The columns, on the screen itself.
    EXPECT_EQ(screenText(4, 16, 12), "[SUB]       ");
    // Names are left-aligned in 12 columns from column 4, titles are right-aligned in 35 columns
    // from column 19, and authors are right-aligned in 20 columns from column 57. Row 19 holds
    // C.ANS, the third file.
    EXPECT_EQ(screenText(4, 17, 12), "A.VOR       ");
    EXPECT_EQ(screenText(19, 17, 35), right("Alpha picture", 35));
    EXPECT_EQ(screenText(57, 17, 20), right("Ann", 20));
    EXPECT_EQ(screenText(19, 19, 35), right("Gamma screen", 35));
    // The bottom row shows the current directory with its drive, starting at column 9.
    EXPECT_EQ(screenText(9, 25, 3), "C:\\");
    // The program argument is stored as the fourth mask.
    EXPECT_STREQ(settings.masks[3], "*.ANS");
}

// A 16-character argument is cut to its first 12 characters. The second run has no argument, and
// the fourth mask goes back to the configuration file's Mask4 value.
TEST_F(ScenarioTest, ArgumentIsCutTo12CharactersAndReplacesTheFourthMask) {
    folder.write("VORNVIEW.CFG", "Mask1=*.VOR\r\nMask2=*.RIP\r\nMask3=\r\nMask4=*.TXT\r\n");
    ASSERT_TRUE(run("wait 100ms\n", {"ABCDEFGHIJKLMNOP", "second"}).ok);
    EXPECT_STREQ(settings.masks[3], "ABCDEFGHIJKL");
    ASSERT_TRUE(run("wait 100ms\n").ok);
    EXPECT_STREQ(settings.masks[3], "*.TXT");
}

// Left and Right inside a menu move to the neighbouring menu, so one function key can reach
// another menu. The status column at 72 shows the settings right-aligned in 7 characters: speed on
// row 7, resolution on row 8 and colour on row 9.
TEST_F(ScenarioTest, MenusChainAndEscKeepsTheValue) {
    artPack();
    ASSERT_TRUE(run("key F2\nkey Left\nkey Down\nkey Enter\nwait 100ms\n").ok);
    EXPECT_EQ(settings.colourOption, shell::ColourAscii);  // F2, Left: the colour-option menu
    EXPECT_EQ(settings.resolution, shell::Res80x25);
    EXPECT_EQ(screenText(72, 9, 7), "  Ascii");

    // F7 followed by Right reaches the resolution menu, and two Downs from there select 320x200.
    ASSERT_TRUE(run("key F7\nkey Right\nkey Down\nkey Down\nkey Enter\nwait 100ms\n").ok);
    EXPECT_EQ(settings.resolution, shell::Res320x200);  // F7, Right: the resolution menu
    EXPECT_EQ(screenText(72, 8, 7), "320x200");

    // Esc closes the speed menu without taking the item that the two Downs highlighted, so the
    // speed stays at Presto.
    ASSERT_TRUE(run("key F6\nkey Down\nkey Down\nkey Esc\nwait 100ms\n").ok);
    EXPECT_EQ(settings.speed, shell::Presto);
    EXPECT_EQ(screenText(72, 7, 7), " Presto");

    // Alt+C and Alt+S open the colour menu and the speed menu directly. Choosing Largo also sets
    // the scroll delay that these asserts check.
    ASSERT_TRUE(run("key Alt+C\nkey Up\nkey Enter\nkey Alt+S\nkey Up\nkey Enter\nwait 100ms\n").ok);
    EXPECT_EQ(settings.colourOption, shell::ColourNormal);
    EXPECT_EQ(settings.speed, shell::Largo);
    EXPECT_EQ(settings.scrollDelay, 9943);
    EXPECT_EQ(screenText(72, 7, 7), "  Largo");
    EXPECT_EQ(screenText(72, 9, 7), " Normal");
}

// The keypad acts as shortcut keys with NumLock on and as cursor keys with NumLock off.
TEST_F(ScenarioTest, KeypadWithAndWithoutNumLock) {
    artPack();
    bool numLockAtStart = true;
    {
        ASSERT_TRUE(run("wait 100ms\n").ok);
        // Byte 17h of the BIOS data area holds the keyboard flags, and bit 5 is the NumLock state.
        // The first run reads the state that start-up leaves, so that the on and off scripts below
        // toggle only when they need to.
        numLockAtStart = (pc::peekb(0x40, 0x17) & 0x20) != 0;
    }
    std::string on = numLockAtStart ? "" : "key NumLock\n";
    std::string off = numLockAtStart ? "key NumLock\n" : "";
    // With NumLock on, keypad 5 selects the 640x480 resolution.
    ASSERT_TRUE(run(on + "key KP5\nwait 100ms\n").ok);
    EXPECT_EQ(settings.resolution, shell::Res640x480);
    EXPECT_EQ(screenText(72, 8, 7), "640x480");

    // The cursor starts on [SUB], so the single Down sent by keypad 2 leaves it on A.VOR.
    ASSERT_TRUE(run(off + "key KP5\nkey KP2\nwait 100ms\n").ok);
    EXPECT_EQ(settings.resolution, shell::Res80x25);  // NumLock off: keypad 5 does nothing, 2 is Down
    EXPECT_STREQ(shell::currentEntry->name, "A.VOR");

    // Each of these keypad keys changes a setting directly. The asserts give the net result of the
    // whole sequence, including the mark character at column 77 on row 10 and a blank on row 11.
    ASSERT_TRUE(run(on + "key KP7\nkey KP7\nkey KP9\nkey KP+\nkey KP*\nkey KP*\nkey KP*\nwait 100ms\n").ok);
    EXPECT_EQ(settings.displayMode, shell::Scrollback);
    EXPECT_EQ(settings.autoscroll, 0);
    EXPECT_EQ(settings.speed, shell::Allegro);
    EXPECT_EQ(settings.colourOption, shell::ColourNormal);
    EXPECT_EQ(screenText(77, 10, 1), "\xFB");
    EXPECT_EQ(screenText(77, 11, 1), " ");
}

// The first Enter enters SUB from [SUB], and Down then Enter enters DEEP. The last two Enters go
// up twice, first to SUB and then to the root. For that to work, the cursor must be on [..] after
// the return to SUB.
TEST_F(ScenarioTest, EnterOnDirectoriesAndDotDot) {
    artPack();
    folder.write("SUB/DEEP/F.VOR", shelltest::artFile("Phi", "Fay"));
    ASSERT_TRUE(run("key Enter\nwait 100ms\ntext sub.txt\nkey Down\nkey Enter\nwait 100ms\ntext deep.txt\n"
                    "key Enter\nwait 300ms\nkey Enter\nwait 100ms\ntext root.txt\n",
                    {"*.ANS"})
                    .ok);
    std::vector<std::string> sub = lines(dump("sub.txt"));
    EXPECT_NE(sub[15].find("[..]"), std::string::npos);
    EXPECT_NE(sub[16].find("[DEEP]"), std::string::npos);
    EXPECT_NE(sub[17].find("E.ANS"), std::string::npos);
    EXPECT_NE(sub[17].find("Epsilon"), std::string::npos);
    // Dump row 24 is the screen's bottom row, which shows the path with a trailing backslash.
    EXPECT_NE(sub[24].find("C:\\SUB\\"), std::string::npos);
    std::vector<std::string> deep = lines(dump("deep.txt"));
    EXPECT_NE(deep[16].find("F.VOR"), std::string::npos);
    EXPECT_NE(deep[24].find("C:\\SUB\\DEEP\\"), std::string::npos);
    std::vector<std::string> root = lines(dump("root.txt"));
    EXPECT_NE(root[15].find("[SUB]"), std::string::npos);
    // The setting holds the directory without its drive letter, with a leading backslash and a
    // trailing one, so the root is a single backslash.
    EXPECT_STREQ(settings.directory, "\\");
}

// In the F3 dialog, the first item takes a typed directory and the second item takes a typed mask.
// Esc then closes the dialog.
TEST_F(ScenarioTest, PathDialogTypedDirectoryAndMask) {
    artPack();
    ASSERT_TRUE(run("key F3\nkey Enter\ntype sub\nkey Enter\nkey Down\nkey Enter\ntype *.vor\nkey Enter\nkey Esc\n"
                    "wait 100ms\ntext path.txt\n",
                    {"*.ANS"})
                    .ok);
    // The typed text is stored in upper case, and the directory gets its backslashes added.
    EXPECT_STREQ(settings.directory, "\\SUB\\");
    // The typed mask replaces the first mask. E.ANS still shows because the argument keeps *.ANS
    // in the fourth mask.
    EXPECT_STREQ(settings.masks[0], "*.VOR");
    std::vector<std::string> screen = lines(dump("path.txt"));
    EXPECT_NE(screen[15].find("[..]"), std::string::npos);
    EXPECT_NE(screen[16].find("E.ANS"), std::string::npos);
    EXPECT_NE(screen[24].find("C:\\SUB\\"), std::string::npos);
}

TEST_F(ScenarioTest, EscFadesAndEndsWithExitCodeZero) {
    artPack();
    // 63 fade steps of one frame each at 70 Hz take most of a second: half a second
    // after Esc the list is still on the screen, three seconds after it mode 03h has
    // cleared it.
    front::HeadlessResult result = run("wait 200ms\nkey Esc\nwait 500ms\ntext fading.txt\nwait 3s\ntext end.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.programEnded);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(dump("fading.txt").find("A.VOR"), std::string::npos);
    EXPECT_EQ(dump("end.txt").find("A.VOR"), std::string::npos);
    // Byte 49h of the BIOS data area holds the current video mode, and 03h is the colour text mode
    // the program leaves behind.
    EXPECT_EQ(pc::peekb(0x40, 0x49), 0x03);
}

// Ten emulated minutes pass while the program waits for a key. pc::now() counts emulated
// nanoseconds, so the check holds however short the host run is.
TEST_F(ScenarioTest, WaitingForKeysCostsNoHostTime) {
    artPack();
    // By then sprites fly: the first key only ends the animation, the second moves.
    front::HeadlessResult result = run("wait 600s\nkey Down\nwait 100ms\nkey Down\nwait 100ms\n");
    ASSERT_TRUE(result.ok) << result.error;
    // The cursor starts on [SUB] and the first Down is used up ending the animation, so one move
    // lands on A.VOR.
    EXPECT_STREQ(shell::currentEntry->name, "A.VOR");
    EXPECT_GE(pc::now(), 600 * pc::nsPerSecond);
}

// With "Anim OFF" in the file, no animation has to be ended, so the only Down moves straight from
// [SUB] to A.VOR.
TEST_F(ScenarioTest, IdleAnimationOffWaitsInReadKey) {
    artPack();
    folder.write("VORNVIEW.CFG",
                 "Mask1=*.VOR\r\nMask2=*.RIP\r\nMask3=\r\nMask4=\r\nRez=1\r\nAnim OFF\r\nAuto ON\r\nSpeed=1\r\n"
                 "Color=2\r\n50Line ON\r\nSprite OFF\r\n");
    front::HeadlessResult result = run("wait 30s\nkey Down\nwait 100ms\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(settings.idleAnimation, 0);
    EXPECT_STREQ(shell::currentEntry->name, "A.VOR");
}

TEST_F(ScenarioTest, NoDosMemoryLeakOverAWholeSession) {
    artPack();
    // Both sessions end with Esc, so that DOS can be asked afterwards.
    ASSERT_TRUE(run("wait 200ms\nkey Esc\nwait 2s\n", {"*.ANS"}).programEnded);
    // The largest free DOS block after a plain session is the baseline that the busy session below
    // must match.
    uint16_t idle = pc::dos::largestFreeBlock();
    // Help and opening a file redraw the list screen, which drops keys typed meanwhile; the
    // viewers wait for a key (Enter ends the ANSI view, Esc the RIP view).
    ASSERT_TRUE(run("key F2\nkey Left\nkey Left\nkey Esc\nkey F3\nkey Enter\ntype SUB\nkey Enter\nkey Down\nkey Enter\n"
                    "key Esc\nkey Right\nkey Esc\nkey F1\nkey Space\nwait 300ms\nkey Enter\nkey Down\nkey Enter\n"
                    "wait 300ms\nkey Enter\nwait 300ms\nkey Down\nkey Enter\nwait 300ms\nkey Esc\nwait 300ms\nkey Esc\n"
                    "wait 2s\n",
                    {"*.ANS"})
                    .programEnded);
    // An equal largest free block after help, dialogs and both viewers shows that everything
    // allocated along the way was released.
    EXPECT_EQ(pc::dos::largestFreeBlock(), idle);
    EXPECT_STREQ(shell::currentEntry->name, "B.RIP");
}

// The drive holds no files, so the list is empty. The movement keys, Enter and the path dialog
// must all act on an empty list without stopping the run.
TEST_F(ScenarioTest, EmptyDriveStillRuns) {
    ASSERT_TRUE(run("key Down\nkey PgDn\nkey Enter\nkey F3\nkey Esc\nwait 100ms\ntext empty.txt\n").ok);
    EXPECT_EQ(shell::listHead, nullptr);
    // The first row of the list is blank because there is no entry to draw.
    EXPECT_EQ(screenText(4, 16, 12), std::string(12, ' '));
}

TEST_F(ScenarioTest, DemoPackShowsItsArt) {
    // VV_SOURCE_DIR comes from the build. The third argument of run replaces the temporary folder
    // as drive C:.
    std::string demo = std::string(VV_SOURCE_DIR) + "/demo";
    ASSERT_TRUE(std::filesystem::exists(demo + "/VORNVIEW.CFG"));
    ASSERT_TRUE(run("wait 200ms\ntext demo.txt\n", {}, demo).ok);
    // The third mask comes from the demo's own configuration file.
    EXPECT_STREQ(settings.masks[2], "*.ANS");
    ASSERT_NE(shell::listHead, nullptr);
    int files = 0, titled = 0;
    // Rows 16 to 23 are the list rows. A name cell that starts with a blank is empty, and one that
    // starts with '[' is a directory, so only files are counted.
    for (int row = 16; row <= 23; ++row) {
        std::string name = screenText(4, row, 12);
        if (name[0] != ' ' && name[0] != '[') {
            ++files;
            if (screenText(19, row, 35) != std::string(35, ' ')) ++titled;
        }
    }
    EXPECT_GE(files, 3);
    // Every file shown must have a non-blank title cell.
    EXPECT_EQ(titled, files);
}

}  // namespace
