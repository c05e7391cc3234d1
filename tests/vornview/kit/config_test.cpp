// VORNVIEW.CFG: finding it (current directory, PATH) and reading its positional lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "support/test_machine.h"
#include "vornview/kit/settings.h"

namespace {

using shell::settings;

// Each line gets CR LF after it, the last one too. For example, {"a", "b"} gives "a\r\nb\r\n".
// Tests that need a file ending inside a line write the bytes directly instead.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A full file as the demo pack writes it: every value at its offset.
std::vector<std::string> fullFile() {
    // The leading comment line is not counted, so index n of this vector is counted line n.
    // LineRulesAndOffsets relies on that when it copies fullFile()[n] as line n.
    return {"; comment", "Mask1=*.ANS", "Mask2=*.ICE", "Mask3=*.BIN", "Mask4=*.XB", "Rez=4", "Anim ON", "Auto OFF",
            "Speed=5", "Color=3", "50Line OFF", "Sprite ON", "Delay: 200"};
}

// Every test starts from shell::resetSettings(), so any value not set by the file is the default.
class ConfigTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        shell::resetSettings();
    }
    // Writes the bytes as VORNVIEW.CFG in the fixture's folder before loading. A second call
    // replaces the file.
    void load(const std::string& bytes) {
        folder.write("VORNVIEW.CFG", bytes);
        shell::loadConfig();
    }
    // Settings are reset after the reboot so that the next loadConfig starts from the defaults.
    void bootWithPath(const std::string& path) {
        pc::BootConfig config = defaultConfig();
        config.dos.environment = {"PATH=" + path};
        bootWith(config);
        shell::resetSettings();
    }
};

// With no file anywhere, the defaults stay: mask 1 "*.VOR", ColourIce and an idle delay of 100.
TEST_F(ConfigTest, MissingFileLeavesTheDefaults) {
    shell::loadConfig();
    EXPECT_STREQ(settings.masks[0], "*.VOR");
    EXPECT_EQ(settings.colourOption, shell::ColourIce);
    EXPECT_EQ(settings.idleDelay, 100);
}

// Digits are stored minus one, as the LineRulesAndOffsets cases show: Rez=4 gives 3, Speed=5 gives
// 4 (Largo, with its delay 9943), Color=3 gives 2.
TEST_F(ConfigTest, EveryLineAtItsOffset) {
    load(crlf(fullFile()));
    EXPECT_STREQ(settings.masks[0], "*.ANS");
    EXPECT_STREQ(settings.masks[1], "*.ICE");
    EXPECT_STREQ(settings.masks[2], "*.BIN");
    EXPECT_STREQ(settings.masks[3], "*.XB");
    EXPECT_EQ(settings.resolution, shell::Res320Wide);  // digit 4: the fourth resolution
    EXPECT_EQ(settings.displayMode, shell::Ansimation);
    EXPECT_EQ(settings.autoscroll, 0);
    EXPECT_EQ(settings.speed, shell::Largo);
    EXPECT_EQ(settings.scrollDelay, 9943);
    EXPECT_EQ(settings.colourOption, shell::ColourAscii);
    EXPECT_EQ(settings.fiftyLineSwitch, 0);
    EXPECT_EQ(settings.idleAnimation, 1);
    EXPECT_EQ(settings.idleDelay, 200);
}

// One counted line at a time: the lines before it are empty masks or neutral values.
struct LineCase {
    // Counts only non-comment lines, so 5 is the Rez line and 12 the Delay line, matching
    // fullFile's indexes.
    int line;  // counted line, 1-based
    const char* text;
    // Uses the same number as the counted line of that setting, 5 to 12.
    int field;  // which field to look at (see value())
    int want;
};

// Unknown fields give -1, which no case expects, so a mistyped field fails the check.
int value(int field) {
    switch (field) {
    case 5: return settings.resolution;
    case 6: return settings.displayMode;
    case 7: return settings.autoscroll;
    case 8: return settings.speed;
    case 9: return settings.colourOption;
    case 10: return settings.fiftyLineSwitch;
    case 11: return settings.idleAnimation;
    case 12: return settings.idleDelay;
    default: return -1;
    }
}

TEST_F(ConfigTest, LineRulesAndOffsets) {
    const LineCase cases[] = {
        {5, "Rez=1", 5, 0},         {5, "Rez=6", 5, 5},         {5, "Rez=7", 5, 0},  // out of range: value 0
        {5, "Rez=0", 5, 0},         {5, "Rez= 3", 5, 0},        {5, "Rez3", 5, 0},   // offset 4 exactly
        {6, "Anim ON", 6, 1},       {6, "Anim OFF", 6, 0},      {6, "Anim on", 6, 0},  // upper case only
        {7, "Auto OFF", 7, 0},      {7, "Auto ON", 7, 1},       {7, "Auto of", 7, 1},
        {8, "Speed=1", 8, 0},       {8, "Speed=5", 8, 4},       {8, "Speed=6", 8, 0},
        {9, "Color=1", 9, 0},       {9, "Color=4", 9, 3},       {9, "Color=0", 9, 0},  // 0: Normal, not the default
        {10, "50Line ON", 10, 1},   {10, "50Line OFF", 10, 0},
        {11, "Sprite ON", 11, 1},   {11, "Sprite OFF", 11, 0},
        {12, "Delay: 200", 12, 200}, {12, "Delay: -1", 12, 65535}, {12, "Delay:  70000", 12, 4464},
        {12, "Delay: 12ab", 12, 12}, {12, "Delay: abc", 12, 0},
        // Lines shorter than their offset have an empty value: nothing is read from the next line.
        {5, "Rez", 5, 0},           {6, "Anim", 6, 0},          {7, "Auto", 7, 1},
        {9, "Col", 9, 0},           {11, "Spr", 11, 0},         {12, "Delay", 12, 0},
    };
    // Each case reboots and resets, so no file or setting carries over from the case before.
    for (const LineCase& c : cases) {
        bootWith(defaultConfig());
        shell::resetSettings();
        std::vector<std::string> lines;
        for (int n = 1; n < c.line; ++n) {
            if (n <= 4) lines.push_back("Mask =*.VOR");
            else if (n == 11) lines.push_back("Sprite ON");  // the delay is read only with the animation on
            else lines.push_back(fullFile()[size_t(n)]);
        }
        lines.push_back(c.text);
        // If the value were read on into the next line, "777" would change the delay and the N's
        // would change the other fields.
        lines.push_back(c.line == 12 ? "777" : "NNNNNNNNNNNN");  // a following line that must not be read
        load(crlf(lines));
        EXPECT_EQ(value(c.field), c.want) << "line " << c.line << ": " << c.text;
    }
}

// Lines starting with ';' are skipped and not counted, so ";Rez=3" sets nothing.
TEST_F(ConfigTest, CommentsOnlyChangeNothing) {
    load(crlf({"; one", ";Mask1=*.ANS", ";Rez=3"}));
    EXPECT_STREQ(settings.masks[0], "*.VOR");
    EXPECT_EQ(settings.resolution, 0);
}

// Only the four masks change. Colour, autoscroll and idle delay keep their defaults.
TEST_F(ConfigTest, FourLinesSetOnlyTheMasks) {
    load(crlf({"Mask1=*.A", "Mask2=*.B", "Mask3=*.C", "Mask4=*.D"}));
    EXPECT_STREQ(settings.masks[3], "*.D");
    EXPECT_EQ(settings.colourOption, shell::ColourIce);
    EXPECT_EQ(settings.autoscroll, 1);
    EXPECT_EQ(settings.idleDelay, 100);
}

// A mask field holds 12 characters. "Mask2=" has its CR at offset 6, and "Mask3" ends before
// offset 6, so both give an empty mask. Trailing spaces are kept.
TEST_F(ConfigTest, MaskValues) {
    load(crlf({"Mask1=ABCDEFGHIJKLMNO", "Mask2=", "Mask3", "Mask4=*.ANS  "}));
    EXPECT_STREQ(settings.masks[0], "ABCDEFGHIJKL");  // first 12 of 15
    EXPECT_STREQ(settings.masks[1], "");               // carriage return at offset 6
    EXPECT_STREQ(settings.masks[2], "");               // shorter than the offset
    EXPECT_STREQ(settings.masks[3], "*.ANS  ");         // up to the carriage return
}

TEST_F(ConfigTest, DelayIsReadOnlyWithTheAnimationOn) {
    std::vector<std::string> lines = fullFile();
    lines[11] = "Sprite OFF";
    load(crlf(lines));
    EXPECT_EQ(settings.idleAnimation, 0);
    EXPECT_EQ(settings.idleDelay, 100);
}

TEST_F(ConfigTest, CtrlZEndsTheReading) {
    load(crlf({"Mask1=*.ANS", "\x1A" "ask2=*.ICE", "Mask3=*.BIN"}));
    EXPECT_STREQ(settings.masks[0], "*.ANS");
    EXPECT_STREQ(settings.masks[1], "*.RIP");
    EXPECT_STREQ(settings.masks[2], "");
}

// Unlike a comment, an empty line is counted. It becomes mask 1, which becomes empty rather than
// the default.
TEST_F(ConfigTest, EmptyLinesAreCounted) {
    load(crlf({"", "Mask2=*.ICE"}));
    EXPECT_STREQ(settings.masks[0], "");
    EXPECT_STREQ(settings.masks[1], "*.ICE");
}

// A file ending before Rez's offset still keeps mask 1. A lone LF also ends a line.
TEST_F(ConfigTest, LastLineWithoutLineEndAndUnixLineEnds) {
    load("Mask1=*.ANS\r\nRez");  // ends inside a line, before its offset
    EXPECT_STREQ(settings.masks[0], "*.ANS");
    bootWith(defaultConfig());
    shell::resetSettings();
    load("Mask1=*.ANS\nMask2=*.ICE\n");
    EXPECT_STREQ(settings.masks[0], "*.ANS");
    EXPECT_STREQ(settings.masks[1], "*.ICE");
}

// "Mask1=*.ANS\r\n" is 13 bytes. 10000 - 13 - 2 = 9985 semicolons fill bytes 13..9997, and CR LF
// takes 9998..9999. Mask2 therefore starts at byte 10000, outside what is read, and keeps its
// default.
TEST_F(ConfigTest, OnlyTheFirst10000BytesAreRead) {
    std::string text = crlf({"Mask1=*.ANS"});
    text += std::string(10000 - text.size() - 2, ';');  // one comment line up to byte 9997
    text += "\r\nMask2=*.ICE\r\n";                        // starts after the 10000 bytes
    load(text);
    EXPECT_STREQ(settings.masks[0], "*.ANS");
    EXPECT_STREQ(settings.masks[1], "*.RIP");
}

// A zero-byte file changes nothing.
TEST_F(ConfigTest, EmptyFileSetsNothing) {
    load("");
    EXPECT_STREQ(settings.masks[0], "*.VOR");
}

// After 50 loads, the largest free block is unchanged and 40000 heap bytes can still be allocated,
// so no read buffer is left behind.
TEST_F(ConfigTest, TheReadBufferIsFreed) {
    folder.write("VORNVIEW.CFG", crlf(fullFile()));
    uint16_t before = pc::dos::largestFreeBlock();
    for (int i = 0; i < 50; ++i) shell::loadConfig();
    EXPECT_EQ(pc::dos::largestFreeBlock(), before);
    void* probe = pc::dos::heapAlloc(40000);  // the heap still has its room
    EXPECT_NE(probe, nullptr);
    pc::dos::heapFree(probe);
}

struct PathSearchCase {
    std::string path;
    std::string fileAt;  // folder that holds the file ("" = root)
    const char* wantMask;
};

// The current directory is set to C:\WORK, which never holds the file, so only the PATH search can
// find it. An empty element stands for the root. An element too long to use is skipped and the
// search goes on with the next one.
TEST_F(ConfigTest, PathSearch) {
    const PathSearchCase cases[] = {
        {"C:\\ONE;C:\\TWO;C:\\THREE;C:\\FOUR", "THREE", "*.THR"},  // third element
        {"C:\\ONE;C:\\TWO;C:\\THREE", "THREE", "*.THR"},          // last element without ";"
        {"C:\\ONE;C:\\TWO;C:\\THREE;", "THREE", "*.THR"},
        {"C:\\ONE;;C:\\TWO", "", "*.THR"},                         // empty element: the root
        {"C:\\ONE;C:\\TWO", "THREE", "*.VOR"},                     // not on PATH
        {"C:\\" + std::string(80, 'X') + ";C:\\THREE", "THREE", "*.THR"},  // too long: skipped
        {"", "THREE", "*.VOR"},
    };
    for (const PathSearchCase& c : cases) {
        // A fresh drive for each case, so a file from one case cannot be found in the next.
        testsupport::TempFolder drive;
        drive.makeFolder("ONE");
        drive.makeFolder("TWO");
        drive.makeFolder("THREE");
        drive.makeFolder("WORK");
        drive.write((c.fileAt.empty() ? "" : c.fileAt + "/") + "VORNVIEW.CFG", crlf({"Mask1=*.THR"}));
        pc::BootConfig config;
        config.dos.drives = {{'C', drive.path()}};
        config.dos.environment = {"PATH=" + c.path};
        bootWith(config);
        // Moving to WORK keeps the current-directory lookup from finding the file.
        ASSERT_EQ(pc::dos::changeDirectory("C:\\WORK"), pc::dos::ok);
        shell::resetSettings();
        shell::loadConfig();
        EXPECT_STREQ(settings.masks[0], c.wantMask) << c.path;
    }
}

// The same name exists in C:\ONE on PATH and in the current folder; the current folder's copy must
// win.
TEST_F(ConfigTest, CurrentDirectoryComesBeforePath) {
    folder.makeFolder("ONE");
    folder.write("ONE/VORNVIEW.CFG", crlf({"Mask1=*.ONE"}));
    folder.write("VORNVIEW.CFG", crlf({"Mask1=*.CUR"}));
    bootWithPath("C:\\ONE");
    shell::loadConfig();
    EXPECT_STREQ(settings.masks[0], "*.CUR");
}

// Without a PATH variable, only the current directory is searched. The folder has no file here, so
// the defaults stay.
TEST_F(ConfigTest, NoPathVariable) {
    pc::BootConfig config = defaultConfig();
    config.dos.environment = {};
    bootWith(config);
    shell::resetSettings();
    shell::loadConfig();
    EXPECT_STREQ(settings.masks[0], "*.VOR");
}

// Binary garbage: every value stays in its range, the masks end inside their fields, the
// path is not moved, and the read buffer and the file go back.
TEST_F(ConfigTest, BinaryGarbageKeepsEveryValueInRange) {
    // A linear congruential sequence with a fixed seed, so the noise bytes are the same on every
    // run. The shift keeps the upper bits.
    uint32_t seed = 2024;
    std::string noise;
    for (int i = 0; i < 12000; ++i) noise += char((seed = seed * 1103515245u + 12345u) >> 23);
    std::string longLines;
    // 14 lines of 300 copies of one high byte each, far longer than any field.
    for (int line = 0; line < 14; ++line) longLines += std::string(300, char(0x80 + line)) + "\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"noise", noise},
        {"all FFh", std::string(4000, '\xFF')},
        {"all NUL", std::string(4000, '\0')},
        {"only Ctrl-Z", std::string(100, '\x1A')},
        {"lines of high bytes", longLines},
        {"no line end in 20,000 bytes", std::string(20000, '9')},
        {"values of high bytes", crlf({"Mask1=\xFF\xFE", "Mask2=", "Mask3=", "Mask4=", "Rez=\xFF", "Anim \x80",
                                      "Auto \xFF", "Speed=\xFF", "Color=\x80", "50Line \xFF", "Sprite \xFF",
                                      "Delay: \xFF\xFF"})},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        bootWith(defaultConfig());
        shell::resetSettings();
        // The defaults are kept to check that drive and directory are not changed by the file.
        const shell::Settings defaults = settings;
        const size_t heapBefore = pc::dos::heapFreeBytes();
        load(bytes);
        // Each mask must have a NUL inside its own array, whatever bytes were read.
        for (const auto& mask : settings.masks) EXPECT_NE(std::memchr(mask, 0, sizeof mask), nullptr);
        EXPECT_LE(settings.resolution, shell::Res640Wide);
        EXPECT_LE(settings.displayMode, shell::Ansimation);
        EXPECT_LE(settings.autoscroll, 1);
        EXPECT_LE(settings.speed, shell::Largo);
        // The delay must always be the one for the stored speed, so garbage cannot set one without
        // the other.
        EXPECT_EQ(settings.scrollDelay, shell::speedToDelay(settings.speed));
        EXPECT_LE(settings.colourOption, shell::ColourGray);
        EXPECT_LE(settings.fiftyLineSwitch, 1);
        EXPECT_LE(settings.idleAnimation, 1);
        EXPECT_STREQ(settings.drive, defaults.drive);
        EXPECT_STREQ(settings.directory, defaults.directory);
        // The same free heap bytes before and after the load show that the read buffer was
        // returned.
        EXPECT_EQ(pc::dos::heapFreeBytes(), heapBefore);
        uint16_t handle = 0;
        ASSERT_EQ(pc::dos::open("C:\\VORNVIEW.CFG", 0, handle), pc::dos::ok);
        // Handle 5 is the first free one after the standard DOS handles 0-4. If the reader's file
        // were still open, this open would get a higher number.
        EXPECT_EQ(handle, 5);  // the reader closed its file
        pc::dos::close(handle);
    }
}

}  // namespace
