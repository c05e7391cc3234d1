// The main loop's key table, the menu ring, the path dialog and opening entries, driven
// by key words put into the BIOS keyboard buffer.
#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <string>
#include <vector>

#include "list_fixtures.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "support/test_machine.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/main_loop.h"
#include "vornview/shell/status_panel.h"

namespace {

using shell::settings;
using shelltest::pushKey;
using shelltest::screenAttribute;
using shelltest::screenText;

// BIOS keyboard words carry the scan code in the high byte and the ASCII code in the low byte, so
// Esc is scan 0x01 with ASCII 0x1B, and the arrow keys have a zero low byte.
constexpr uint16_t keyEsc = 0x011B, keyEnter = 0x1C0D, keyLeft = 0x4B00, keyRight = 0x4D00, keyUp = 0x4800,
                   keyDown = 0x5000;

// Each test starts on the list screen at the root, with the highlight on the first entry. The tree
// has three files at the root and one each in ART and ART/NEW, so both the root and ART have a
// subfolder to enter.
class MainTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        folder.makeFolder("ART/NEW");
        folder.write("A.VOR", shelltest::artFile("Alpha", "Ann"));
        folder.write("B.RIP", shelltest::artFile("Beta", "Bob"));
        folder.write("C.BIN", shelltest::artFile("Gamma", "Cid"));
        folder.write("ART/X.ANS", shelltest::artFile("Ex", "Xavier"));
        folder.write("ART/NEW/Y.ANS", shelltest::artFile("Why", "Yves"));
        start("\\");
    }
    // Clearing the list pointers and the cache flag first means nothing from an earlier start in
    // the same test carries into the new scan.
    void start(const char* directory) {
        shell::listHead = shell::listTail = shell::currentEntry = nullptr;
        shell::listCacheValid = 0;
        shell::resetSettings();
        // Masks 0 and 1 keep their reset values, which later tests show as "*.VOR" and "*.RIP".
        // Setting "*.ANS" and "*.BIN" here makes X.ANS, Y.ANS and C.BIN appear in the lists.
        std::strcpy(settings.masks[2], "*.ANS");
        std::strcpy(settings.masks[3], "*.BIN");
        std::strcpy(settings.directory, directory);
        shell::scanList();
        // Folders come before files, so at the root the highlight starts on the [ART] entry.
        shell::currentEntry = shell::listHead;
        shell::drawListScreen(shell::currentEntry);
    }
    // Words are queued in order before the dispatch, so a menu opened by that dispatch reads them
    // as keys already typed.
    static void keys(const std::vector<uint16_t>& words) {
        for (uint16_t w : words) pushKey(w);
    }
    static void typeText(const char* text) {
        // The high byte is a fixed 0x02, and only the low ASCII byte carries the character.
        for (const char* c = text; *c; ++c) pushKey(uint16_t(0x0200 | uint8_t(*c)));
    }
    // Status values are right-aligned in seven cells starting at column 72, so the Presto speed
    // reads " Presto".
    static std::string panel(int row) { return screenText(72, row, 7); }
    static std::string path() { return screenText(9, 25, 45); }
    static std::vector<std::string> names() {
        std::vector<std::string> result;
        for (shell::FileEntry* e = shell::listHead; e; e = e->next)
            result.push_back(shell::isDirectory(e) ? "[" + std::string(e->name + 1) + "]" : std::string(e->name));
        return result;
    }
    // The text must not be longer than the width.
    static std::string pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }
};

// Kind 1 means RIP and kind 2 means BIN; everything else is 0. Only upper case matches, so
// "PIC.rip" gives 0. Only the text after the first dot counts, so "A.B.RIP" gives 0. Only three
// characters are read, so "PIC.RIPX" still gives 1, and a leading dot is allowed.
TEST(FileKind, ThreeCharactersAfterTheFirstDot) {
    struct Case {
        const char* name;
        int kind;
    } cases[] = {
        {"PIC.RIP", 1}, {"PIC.BIN", 2}, {"X.RI", 0},    {"README", 0},  {"PIC.ANS", 0},   {"PIC.rip", 0},
        {"A.B.RIP", 0}, {"RIP", 0},     {"PIC.RIPX", 1}, {".BIN", 2},    {"ABCDEFGH.BIN", 2}, {"X.", 0},
    };
    for (const Case& c : cases) {
        // The 13-byte field is zero-filled and at most 12 bytes are copied, so even the
        // 12-character "ABCDEFGH.BIN" stays terminated.
        char field[13] = {};
        std::strncpy(field, c.name, 12);
        EXPECT_EQ(shell::fileKind(field), c.kind) << c.name;
    }
}

// Rows 7 to 9 hold speed, resolution and colour, and rows 10 and 11 at column 77 hold the two
// check boxes. 0xFB is the code page 437 check mark, and the low attribute nibble 9 is its
// foreground colour.
TEST_F(MainTest, StatusPanelShowsNamesRightAlignedAtColumn72) {
    EXPECT_EQ(panel(7), " Presto");
    EXPECT_EQ(panel(8), "  80x25");
    EXPECT_EQ(panel(9), "    iCE");
    EXPECT_EQ(screenText(77, 10, 1), "\xFB");
    EXPECT_EQ(screenText(77, 11, 1), "\xFB");
    EXPECT_EQ(screenAttribute(72, 7) & 0x0F, 9);
    EXPECT_EQ(screenAttribute(77, 11) & 0x0F, 9);
    EXPECT_EQ(path(), pad("C:\\", 45));
    EXPECT_TRUE(shelltest::keyboardEmpty());
}

// With NumLock on, keypad 1 to 6 pick resolutions 0 to 5. Both bytes decide this: 0x4B34 (scan
// 0x4B, ASCII '4') gives 320Wide, but 0x4B00, the same key without NumLock, is ignored. Keypad 8,
// 0, point and slash, and the main-row 6, change nothing.
TEST_F(MainTest, KeypadKeysWithAndWithoutNumLock) {
    struct Case {
        uint16_t key;
        const char* what;
        int resolution;  // -1: unchanged
    } cases[] = {
        {0x4F31, "keypad 1", 0}, {0x5032, "keypad 2", 1}, {0x5133, "keypad 3", 2}, {0x4B34, "keypad 4", 3},
        {0x4C35, "keypad 5", 4}, {0x4D36, "keypad 6", 5},
        {0x4C00, "keypad 5, NumLock off", -1}, {0x4F00, "keypad 1 (End), NumLock off", -1},
        {0x4B00, "keypad 4 (Left), NumLock off", -1}, {0x4838, "keypad 8, NumLock on", -1},
        {0x5230, "keypad 0", -1}, {0x532E, "keypad point", -1}, {0x352F, "keypad slash", -1},
        {0x3536, "digit 6 on the main keys", -1},
    };
    const char* names[] = {"  80x25", "  80x50", "320x200", "320Wide", "640x480", "640Wide"};
    for (const Case& c : cases) {
        settings.resolution = shell::Res80x50;
        // Keypad 2 redraws the panel as 80x50, so a case that changes nothing is checked against a
        // freshly drawn value and not one left by the previous case.
        shell::dispatchKey(0x5032);
        shell::dispatchKey(c.key);
        int want = c.resolution < 0 ? shell::Res80x50 : c.resolution;
        EXPECT_EQ(settings.resolution, want) << c.what;
        EXPECT_EQ(panel(8), names[want]) << c.what;
        // The display mode and autoscroll checks show that resolution keys touch nothing else.
        EXPECT_EQ(settings.displayMode, shell::Scrollback) << c.what;
        EXPECT_EQ(settings.autoscroll, 1) << c.what;
    }
}

// Speeds run 0 (Presto) to 4 (Largo). Keypad + steps up and wraps 4 to 0, keypad - steps down and
// wraps 0 to 4, and keypad * steps the colour option up, wrapping 3 back to 0.
TEST_F(MainTest, SpeedAndColourWrapAround) {
    struct Case {
        uint16_t key;
        uint8_t speed, colour;  // before
        uint8_t wantSpeed, wantColour;
        const char* shownSpeed;
        const char* shownColour;
    } cases[] = {
        {0x4E2B, 4, 1, 0, 1, " Presto", "    iCE"},   // keypad + on Largo
        {0x4E2B, 0, 1, 1, 1, "Allegro", "    iCE"},
        {0x4A2D, 0, 1, 4, 1, "  Largo", "    iCE"},   // keypad - on Presto
        {0x4A2D, 3, 1, 2, 1, "Andante", "    iCE"},
        {0x372A, 0, 3, 0, 0, " Presto", " Normal"},   // keypad * on Gray
        {0x372A, 0, 1, 0, 2, " Presto", "  Ascii"},
    };
    for (const auto& c : cases) {
        settings.speed = c.speed;
        // The delay is set alongside the speed, so the check after the key compares against a
        // consistent starting pair.
        settings.scrollDelay = shell::speedToDelay(c.speed);
        settings.colourOption = c.colour;
        shell::dispatchKey(c.key);
        // The panel is redrawn explicitly before rows 7 and 9 are read.
        shell::printSpeedName();
        EXPECT_EQ(settings.speed, c.wantSpeed);
        EXPECT_EQ(settings.scrollDelay, shell::speedToDelay(c.wantSpeed));
        EXPECT_EQ(settings.colourOption, c.wantColour);
        shell::printColourName();
        EXPECT_EQ(panel(7), c.shownSpeed);
        EXPECT_EQ(panel(9), c.shownColour);
    }
}

// Keypad 7 toggles between Scrollback and Ansimation. Under Ansimation the row-10 box is blanked
// and row 11 keeps its mark but is dimmed. Toggling back must restore both cells exactly.
TEST_F(MainTest, KeypadSevenTwiceLeavesTheCheckBoxes) {
    for (uint8_t autoscroll : {1, 0}) {
        settings.autoscroll = autoscroll;
        shell::dispatchKey(0x4939);  // keypad 9 twice puts autoscroll back and draws its box
        shell::dispatchKey(0x4939);
        ASSERT_EQ(settings.autoscroll, autoscroll);
        std::string before = screenText(77, 10, 1) + screenText(77, 11, 1);
        uint8_t beforeAttribute = screenAttribute(77, 11);
        shell::dispatchKey(0x4737);
        EXPECT_EQ(settings.displayMode, shell::Ansimation);
        EXPECT_EQ(screenText(77, 10, 1), " ");
        EXPECT_EQ(screenText(77, 11, 1), autoscroll ? "\xFB" : " ");
        EXPECT_EQ(screenAttribute(77, 11) & 0x0F, 1);  // dim while Ansimation is on
        shell::dispatchKey(0x4737);
        EXPECT_EQ(settings.displayMode, shell::Scrollback);
        EXPECT_EQ(screenText(77, 10, 1) + screenText(77, 11, 1), before);
        // The saved attribute is compared only when autoscroll is on, where a mark is shown.
        if (autoscroll) {
            EXPECT_EQ(screenAttribute(77, 11), beforeAttribute);
        }
    }
}

TEST_F(MainTest, KeypadNineTogglesAutoscroll) {
    shell::dispatchKey(0x4939);
    EXPECT_EQ(settings.autoscroll, 0);
    EXPECT_EQ(screenText(77, 11, 1), " ");
    shell::dispatchKey(0x4939);
    EXPECT_EQ(settings.autoscroll, 1);
    EXPECT_EQ(screenText(77, 11, 1), "\xFB");
}

// The root list has four entries: [ART], A.VOR, B.RIP and C.BIN. Here PgDn from A.VOR lands on the
// last entry and PgUp returns to the first, and Down followed by Up ends where it started.
TEST_F(MainTest, ListKeys) {
    EXPECT_STREQ(shell::currentEntry->name + 1, "ART");
    shell::dispatchKey(keyDown);
    EXPECT_STREQ(shell::currentEntry->name, "A.VOR");
    shell::dispatchKey(0x5100);  // PgDn
    EXPECT_STREQ(shell::currentEntry->name, "C.BIN");
    shell::dispatchKey(0x4900);  // PgUp
    EXPECT_STREQ(shell::currentEntry->name + 1, "ART");
    shell::dispatchKey(keyDown);
    shell::dispatchKey(keyUp);
    EXPECT_STREQ(shell::currentEntry->name + 1, "ART");
}

// The keys come in pairs, a function key and an Alt letter opening the same menu. (&c - cases) / 2
// maps both members of a pair to one expected setting, so F2 and Alt+R, entries 0 and 1, both
// expect "resolution ".
TEST_F(MainTest, FunctionAndAltKeysOpenTheirMenus) {
    struct Case {
        uint16_t key;
        const char* what;
    } cases[] = {
        {0x3C00, "F2"}, {0x1300, "Alt+R"}, {0x3D00, "F3"}, {0x1900, "Alt+P"}, {0x3E00, "F4"}, {0x1E00, "Alt+A"},
        {0x3F00, "F5"}, {0x3000, "Alt+B"}, {0x4000, "F6"}, {0x1F00, "Alt+S"}, {0x4100, "F7"}, {0x2E00, "Alt+C"},
    };
    for (const Case& c : cases) {
        shell::resetSettings();
        // Down and Enter: the second item of an option menu, or the first mask's input.
        keys({keyDown, keyEnter, 0x1051, keyEnter, keyEsc});
        shell::dispatchKey(c.key);
        shell::emptyKeyboardBuffer();
        std::string changed;
        if (settings.resolution == shell::Res80x50) changed += "resolution ";
        if (std::strcmp(settings.masks[0], "Q") == 0) changed += "path ";
        if (settings.autoscroll == 0) changed += "autoscroll ";
        if (settings.displayMode == shell::Ansimation) changed += "display ";
        if (settings.speed == shell::Allegro) changed += "speed ";
        // Requiring exactly one name in the result shows that each menu changes only its own
        // setting.
        if (settings.colourOption == shell::ColourAscii) changed += "colour ";
        const char* want[] = {"resolution ", "path ", "autoscroll ", "display ", "speed ", "colour "};
        EXPECT_EQ(changed, want[(&c - cases) / 2]) << c.what;
    }
}

// Left and Right move through a ring of menus and wrap at both ends. The order is resolution,
// path, autoscroll, display, speed, colour, then resolution again.
TEST_F(MainTest, MenuRingLeftAndRight) {
    // F2, Left: the colour-option menu; Down and Enter choose the next colour.
    keys({keyLeft, keyDown, keyEnter});
    shell::dispatchKey(0x3C00);
    EXPECT_EQ(settings.colourOption, shell::ColourAscii);
    EXPECT_EQ(settings.resolution, shell::Res80x25);
    EXPECT_EQ(panel(9), "  Ascii");
    // F7, Right: the resolution menu.
    keys({keyRight, keyDown, keyEnter});
    shell::dispatchKey(0x4100);
    EXPECT_EQ(settings.resolution, shell::Res80x50);
    EXPECT_EQ(settings.colourOption, shell::ColourAscii);
    EXPECT_EQ(panel(8), "  80x50");
    // Alt+S: speed menu, Right: colour menu, Right: resolution, Left: colour again.
    keys({keyRight, keyRight, keyLeft, keyUp, keyEnter});
    shell::dispatchKey(0x1F00);
    EXPECT_EQ(settings.colourOption, shell::ColourIce);
    EXPECT_TRUE(shelltest::keyboardEmpty());
}

// Esc after moving the selection leaves the setting as it was. Enter takes the selected item, and
// because the autoscroll menu opens on "On", one Down selects "Off".
TEST_F(MainTest, EscKeepsTheValue) {
    settings.speed = shell::Adagio;
    keys({keyDown, keyDown, keyEsc});
    shell::dispatchKey(0x4000);  // F6
    EXPECT_EQ(settings.speed, shell::Adagio);
    EXPECT_EQ(panel(7), " Adagio");
    keys({keyDown, keyEsc});
    shell::dispatchKey(0x3E00);  // F4: autoscroll menu opens on "On"
    EXPECT_EQ(settings.autoscroll, 1);
    keys({keyDown, keyEnter});
    shell::dispatchKey(0x1E00);  // Alt+A: Down to "Off"
    EXPECT_EQ(settings.autoscroll, 0);
    keys({keyDown, keyEnter});
    shell::dispatchKey(0x3F00);  // F5: Ansimation
    EXPECT_EQ(settings.displayMode, shell::Ansimation);
    EXPECT_EQ(screenText(77, 10, 1), " ");
}

TEST_F(MainTest, PathDialogNeighbours) {
    keys({keyLeft, keyDown, keyEnter});  // F3, Left: resolution menu
    shell::dispatchKey(0x3D00);
    EXPECT_EQ(settings.resolution, shell::Res80x50);
    keys({keyRight, keyDown, keyEnter});  // Alt+P, Right: autoscroll menu
    shell::dispatchKey(0x1900);
    EXPECT_EQ(settings.autoscroll, 0);
}

// The typed mask is stored in upper case. Enter saves it, and Right then leaves for the autoscroll
// menu, which Esc closes. By then the list has already been rescanned, so B.RIP is gone and the
// highlight is back on the first list row, row 16.
TEST_F(MainTest, PathDialogMaskChangeRescansBeforeTheNeighbour) {
    keys({keyDown, keyDown, keyEnter});  // Mask 2
    typeText("*.xyz");
    keys({keyEnter, keyRight, keyEsc});
    shell::dispatchKey(0x3D00);
    EXPECT_STREQ(settings.masks[1], "*.XYZ");
    EXPECT_EQ(names(), (std::vector<std::string>{"[ART]", "A.VOR", "C.BIN"}));  // B.RIP is gone
    EXPECT_EQ(shell::currentEntry, shell::listHead);
    EXPECT_EQ(shell::highlightRow, 16);
}

// The first mask input is left with Esc and the second with Enter on nothing typed. The masks stay
// as they were, and the list head pointer is the same, so no rescan happened.
TEST_F(MainTest, EmptyMaskInputChangesNothing) {
    shell::FileEntry* head = shell::listHead;
    keys({keyDown, keyEnter, keyEsc, keyDown, keyEnter, keyEnter, keyEsc});
    shell::dispatchKey(0x3D00);
    EXPECT_STREQ(settings.masks[0], "*.VOR");
    EXPECT_STREQ(settings.masks[1], "*.RIP");
    EXPECT_EQ(shell::listHead, head);  // not rebuilt
}

// The typed "art" is taken relative to the root, upper-cased and given a trailing backslash. The
// new list starts with "..", then folders, then files.
TEST_F(MainTest, PathDialogDirectory) {
    keys({keyEnter});
    typeText("art");
    keys({keyEnter, keyEsc});
    shell::dispatchKey(0x3D00);
    EXPECT_STREQ(settings.directory, "\\ART\\");
    EXPECT_EQ(path(), pad("C:\\ART\\", 45));
    EXPECT_EQ(names(), (std::vector<std::string>{"[..]", "[NEW]", "X.ANS"}));
}

// A foreign drive letter, a missing folder and a climb above the root each leave an empty list.
// Down, PgDn and Enter with no entries leave no current entry. Each pass restarts at the root
// because the previous pass changed the directory.
TEST_F(MainTest, TypedPathsThatLeadNowhere) {
    const char* typed[] = {"Q:\\ART", "\\NOWHERE", "\\..\\..\\ETC"};
    for (const char* text : typed) {
        start("\\");
        keys({keyEnter});
        typeText(text);
        keys({keyEnter, keyEsc});
        shell::dispatchKey(0x3D00);
        EXPECT_TRUE(names().empty()) << text;
        shell::dispatchKey(keyDown);
        shell::dispatchKey(0x5100);
        shell::dispatchKey(keyEnter);  // nothing to open: the list screen is redrawn
        EXPECT_EQ(shell::currentEntry, nullptr);
    }
}

// Enter on ".." drops the last path component, and after each change the highlight is on the first
// entry, where ".." or [ART] sits.
TEST_F(MainTest, DotDotNavigation) {
    start("\\ART\\NEW\\");
    EXPECT_EQ(names(), (std::vector<std::string>{"[..]", "Y.ANS"}));
    shell::dispatchKey(keyEnter);  // ".." in \ART\NEW\ gives \ART\ .
    EXPECT_STREQ(settings.directory, "\\ART\\");
    EXPECT_EQ(path(), pad("C:\\ART\\", 45));
    EXPECT_EQ(names(), (std::vector<std::string>{"[..]", "[NEW]", "X.ANS"}));
    EXPECT_EQ(shell::currentEntry, shell::listHead);
    shell::dispatchKey(keyEnter);  // ... and in \ART\ the root
    EXPECT_STREQ(settings.directory, "\\");
    EXPECT_EQ(path(), pad("C:\\", 45));
    EXPECT_EQ(names(), (std::vector<std::string>{"[ART]", "A.VOR", "B.RIP", "C.BIN"}));
    shell::dispatchKey(keyEnter);  // into ART
    EXPECT_STREQ(settings.directory, "\\ART\\");
    shell::dispatchKey(keyDown);
    shell::dispatchKey(keyEnter);  // into NEW
    EXPECT_STREQ(settings.directory, "\\ART\\NEW\\");
    // Row 17 is the second list row. On a fresh scan the title sits at the right end of the
    // 35-cell field that starts at column 19, unlike the cached form checked below.
    EXPECT_EQ(screenText(4, 17, 5), "Y.ANS");
    EXPECT_EQ(screenText(19, 17, 35), std::string(32, ' ') + "Why");
}

// Opening the same file three times must leave the same row, entry and cached title each time.
TEST_F(MainTest, OpeningFilesRedrawsTheListInPlace) {
    shell::dispatchKey(keyDown);
    shell::dispatchKey(keyDown);  // B.RIP on row 18
    for (int i = 0; i < 3; ++i) {
        pushKey(0x1E61);  // typed ahead: dropped by the redraw
        shell::dispatchKey(keyEnter);
        EXPECT_TRUE(shelltest::keyboardEmpty());
        EXPECT_EQ(shell::highlightRow, 18);
        EXPECT_STREQ(shell::currentEntry->name, "B.RIP");
        EXPECT_EQ(screenText(19, 18, 4), "Beta");  // from the cache: left-aligned
    }
}

// The free-block size must match before and after. Each option menu is opened twice, once
// cancelled in place and once after moving to neighbours. The path dialog is opened with inputs
// entered and left, and each viewer and the help screen are opened once.
TEST_F(MainTest, NoDosMemoryLeaks) {
    uint16_t before = pc::dos::largestFreeBlock();
    for (uint16_t menuKey : {0x3C00, 0x3E00, 0x3F00, 0x4000, 0x4100}) {
        keys({keyDown, keyEsc});
        shell::dispatchKey(menuKey);
        keys({keyLeft, keyRight, keyRight, keyEsc});
        shell::dispatchKey(menuKey);
    }
    keys({keyEnter, keyEsc, keyDown, keyEnter, keyEsc, keyLeft, keyEsc});
    shell::dispatchKey(0x3D00);
    keys({keyRight, keyLeft, keyLeft, keyEsc});
    shell::dispatchKey(0x3D00);
    // The viewers wait for a key: Esc pressed every 100 ms of virtual time ends each of them.
    auto viewing = std::make_shared<bool>(true);
    // The first press comes at 100 ms, and 300 presses cover 30 virtual seconds. The lambdas hold
    // the shared flag by value, so they can still check it after the viewers are done.
    for (int i = 1; i <= 300; ++i)
        pc::schedule(pc::now() + pc::Nanos(i) * 100 * pc::nsPerMs, [viewing] {
            if (!*viewing) return;
            pc::keyboard::press(pc::keyboard::Key{0x01, false});
            pc::keyboard::release(pc::keyboard::Key{0x01, false});
        });
    for (int i = 0; i < 3; ++i) {
        shell::dispatchKey(keyDown);
        // Starting on [ART], each Down and Enter opens the next file in turn.
        shell::dispatchKey(keyEnter);  // A.VOR, B.RIP, C.BIN
    }
    *viewing = false;
    // Setting head equal to tail empties the BIOS buffer of any scheduled Esc still queued, so
    // only the pushed Esc reaches the help screen opened by F1.
    pc::pokew(pc::bda::segment, pc::bda::keyboardHead, pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
    pushKey(keyEsc);
    shell::dispatchKey(0x3B00);  // help
    EXPECT_EQ(pc::dos::largestFreeBlock(), before);
}

// Takes DOS memory until only `leave` paragraphs can still be had; returns the blocks.
std::vector<uint16_t> eatMemory(uint16_t leave) {
    std::vector<uint16_t> blocks;
    for (int tries = 0; tries < 8 && pc::dos::largestFreeBlock() > leave; ++tries) {
        uint16_t largest = pc::dos::largestFreeBlock(), segment = 0, ignored = 0;
        // DOS puts a one-paragraph control block before every block, hence the extra 1. For
        // example, with a largest block of 1000 and leave at 121, want is 878, and 1000 - 878 - 1
        // leaves 121 paragraphs. With leave at 0, want is largest - 1, which leaves 0.
        uint16_t want = uint16_t(largest - leave > 1 ? largest - leave - 1 : 1);
        if (pc::dos::allocate(want, segment, ignored) != pc::dos::ok) break;
        blocks.push_back(segment);
    }
    return blocks;
}

// With no DOS memory left, the menu box cannot open and the dispatch behaves as Esc: the
// resolution stays and the queued keys remain unread. The path dialog is then tried the same way,
// and freeing the blocks must restore the starting free size.
TEST_F(MainTest, NoMemoryForABoxCountsAsEsc) {
    uint16_t before = pc::dos::largestFreeBlock();
    std::vector<uint16_t> blocks = eatMemory(0);
    ASSERT_EQ(pc::dos::largestFreeBlock(), 0);
    settings.resolution = shell::Res320x200;
    keys({keyDown, keyEnter, keyEsc, keyEsc});  // in case a box opened after all
    shell::dispatchKey(0x3C00);
    EXPECT_EQ(settings.resolution, shell::Res320x200);
    EXPECT_EQ(shelltest::keyboardEmpty(), false);  // the menu never read its keys
    shell::emptyKeyboardBuffer();
    keys({keyEnter, keyEsc, keyEsc, keyEsc});
    shell::dispatchKey(0x3D00);
    shell::emptyKeyboardBuffer();
    for (uint16_t segment : blocks) pc::dos::free(segment);
    EXPECT_EQ(pc::dos::largestFreeBlock(), before);
}

TEST_F(MainTest, NoMemoryForTheDirectoryBoxLeavesThePath) {
    uint16_t before = pc::dos::largestFreeBlock();
    // Twelve rows of 160 bytes (80 cells of character and attribute) come to 120 paragraphs, plus
    // one.
    const uint16_t dialogParagraphs = 12 * 160 / 16 + 1;
    std::vector<uint16_t> blocks = eatMemory(dialogParagraphs);
    // The test needs exactly that many paragraphs free, so it skips if the arena could not be cut
    // to that size.
    if (pc::dos::largestFreeBlock() != dialogParagraphs) GTEST_SKIP() << "arena granularity";
    // Enter opens the directory input, and A with Enter tries to change the directory. The extra
    // Esc words cover whatever stays open. Afterwards the directory is still the root and the list
    // still shows [ART].
    keys({keyEnter, 0x1E41, keyEnter, keyEsc, keyEsc, keyEsc});
    shell::dispatchKey(0x3D00);
    shell::emptyKeyboardBuffer();
    EXPECT_STREQ(settings.directory, "\\");
    EXPECT_EQ(screenText(4, 16, 5), "[ART]");
    for (uint16_t segment : blocks) pc::dos::free(segment);
    EXPECT_EQ(pc::dos::largestFreeBlock(), before);
}

// The pushed key ends the help screen, after which the list and status panel are drawn again.
TEST_F(MainTest, HelpScreenReturnsToTheList) {
    pushKey(0x1E61);
    shell::dispatchKey(0x2300);  // Alt+H
    EXPECT_EQ(screenText(4, 16, 5), "[ART]");
    EXPECT_EQ(panel(8), "  80x25");
}

}  // namespace
