// The file loop: blocks cut after their last complete command, commands longer than a
// block, files that end inside a command, graphics or memory that cannot be had, and
// what a picture gives back.
#include <gtest/gtest.h>

#include <string>

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"
#include "viewer_fixture.h"

namespace {

using riptest::RecordCalls;
using riptest::Viewer;

// n filler bytes that are no command: spaces, a line break now and then.
std::string filler(size_t n) {
    std::string s(n, ' ');
    for (size_t k = 79; k < n; k += 80) s[k] = '\n';
    return s;
}

TEST_F(Viewer, PictureFromStartToKey) {
    RecordCalls record{false};
    const uint16_t handle = openPicture("!|c0E|L00000A0A|X0101");
    rip::viewRipFile(handle);
    EXPECT_EQ(drawn(), "initgraph(3,1,\"\");setcolor(14);line(0,0,10,10);putpixel(1,1,14);readKey();closegraph()");
    EXPECT_EQ(nextHandle(), handle);
}

// A command across the 2048-byte boundary is drawn once and whole: the block is cut
// before its last |, and the next one starts there.
TEST_F(Viewer, CommandAcrossTheBlockBoundaryIsDrawnOnce) {
    for (size_t before : {2040u, 2044u, 2047u, 2048u - 1 - 9u}) {
        RecordCalls record{false};
        view("|E" + filler(before - 2) + "|L00000A0A|R01020304" + filler(3000) + "|E");
        EXPECT_EQ(drawn(),
                  "initgraph(3,1,\"\");clearviewport();line(0,0,10,10);rectangle(1,2,3,4);clearviewport();readKey();"
                  "closegraph()")
            << before;
    }
}

// A | that a backslash makes a character of a text is no place to cut a block: the cut goes
// before the text's command, which the next block then holds whole.
TEST_F(Viewer, EscapedBarIsNoPlaceToCutABlock) {
    RecordCalls record{false};
    view("|E" + filler(2036 - 2) + "|Tab\\|cd\r\n" + filler(3000) + "|E");
    EXPECT_EQ(drawn(), "initgraph(3,1,\"\");clearviewport();outtext(\"ab|cd\");clearviewport();readKey();closegraph()");
}

// A copy made in one block pastes in the later ones, and its DOS memory goes back when the
// picture ends.
TEST_F(Viewer, ClipboardLastsAcrossBlocksUntilThePictureEnds) {
    const riptest::MachineState before = riptest::machineState();
    RecordCalls record{true};
    view("|1C0000101000" + filler(3000) + "|1P0505001" + filler(3000) + "|1P0A0A001");
    EXPECT_EQ(drawn(), "initgraph(3,1,\"\");imagesize(0,0,36,36);getimage(0,0,36,36);putimage(5,5,0);"
                       "putimage(10,10,0);readKey();closegraph()");
    EXPECT_TRUE(riptest::machineState() == before);
}

// Many small commands over several blocks draw exactly what they draw in one piece.
TEST_F(Viewer, ManyBlocksLoseNoCommand) {
    std::string text;
    std::string expected = "initgraph(3,1,\"\")";
    for (int k = 0; k < 2000; ++k) {
        const int x = k % 640, y = k / 640;
        auto two = [](int v) {
            const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            return std::string{digits[v / 36], digits[v % 36]};
        };
        text += "|X" + two(x) + two(y) + (k % 7 == 0 ? "\r\n" : "");
        expected += ";putpixel(" + std::to_string(x) + "," + std::to_string(y) + ",0)";
    }
    RecordCalls record{false};
    view(text);
    EXPECT_EQ(drawn(), expected + ";readKey();closegraph()");
}

// A command longer than a block: its block ends at the block's last byte, the rest of it
// is passed over, and the file goes on to its end.
TEST_F(Viewer, CommandLongerThanABlock) {
    struct LongCase {
        std::string text;
        std::string calls;
    };
    const LongCase cases[] = {
        {"|T" + std::string(3000, 'a') + "|E", "outtext(\"" + std::string(79, 'a') + "\");clearviewport()"},
        {"|T" + std::string(10000, 'a') + "|E", "outtext(\"" + std::string(79, 'a') + "\");clearviewport()"},
        {"|P" + std::string("ZZ") + std::string(1295 * 4, '1') + "|E", "clearviewport()"},
        {std::string(5000, 'x') + "|E", "clearviewport()"},
        {std::string(4096, 'x'), ""},
        {"|E" + filler(2046) + "|P" + "ZZ" + std::string(1295 * 4, '1') + "|R01020304",
         "clearviewport();rectangle(1,2,3,4)"},
    };
    for (const LongCase& c : cases) {
        RecordCalls record{false};
        view(c.text);
        EXPECT_EQ(drawn(), "initgraph(3,1,\"\")" + std::string(c.calls.empty() ? "" : ";" + c.calls) +
                               ";readKey();closegraph()")
            << c.text.substr(0, 40);
    }
}

// A file that ends inside a command: the readers stop at its last byte, a parameter cut
// there has the digits it got, and a command with a parameter of no digit draws nothing.
TEST_F(Viewer, FileEndingInsideACommand) {
    for (const char* text : {"|E|L00000A", "|E|P02000001", "|E|Z0000", "|E|1C00", "|E|@01"}) {
        RecordCalls record{false};
        view(text);
        EXPECT_EQ(drawn(), "initgraph(3,1,\"\");clearviewport();readKey();closegraph()") << text;
    }
    RecordCalls record{false};
    view("|E|L00000A0");
    EXPECT_EQ(drawn(), "initgraph(3,1,\"\");clearviewport();line(0,0,10,0);readKey();closegraph()");
}

TEST_F(Viewer, GraphicsThatCannotStartShowNothing) {
    {
        RecordCalls record{false};
        riptest::recording().graphResult = bgi::grNotDetected;
        const uint16_t handle = openPicture("|E");
        rip::viewRipFile(handle);
        EXPECT_EQ(drawn(), "initgraph(3,1,\"\")");
        EXPECT_EQ(nextHandle(), handle);
    }
    // The real library with no driver registered.
    bgi::resetRegistrations();
    const riptest::MachineState before = riptest::machineState();
    const uint16_t handle = openPicture("|E|L00000A0A");
    rip::viewRipFile(handle);
    EXPECT_FALSE(bgi::graphicsActive());
    EXPECT_TRUE(riptest::machineState() == before);
    EXPECT_EQ(nextHandle(), handle);
}

TEST_F(Viewer, NoHeapForTheBlockShowsNothing) {
    pc::BootConfig config = defaultConfig();
    config.dos.heapBytes = 1024;
    reboot(config);
    RecordCalls record{false};
    const uint16_t handle = openPicture("|E");
    rip::viewRipFile(handle);
    EXPECT_EQ(drawn(), "initgraph(3,1,\"\");closegraph()");
    EXPECT_EQ(nextHandle(), handle);
}

TEST_F(Viewer, PixelColourCarriesIntoTheNextPicture) {
    RecordCalls record{false};
    view("|c0C");
    view("|X0101");
    EXPECT_EQ(drawn(), "initgraph(3,1,\"\");setcolor(12);readKey();closegraph();"
                       "initgraph(3,1,\"\");putpixel(1,1,12);readKey();closegraph()");
}

// Text mode, palette, font, DOS memory, heap and handles are as before the picture: the
// same coloured text shows the same frame before and after.
TEST_F(Viewer, PictureGivesEverythingBack) {
    auto colourText = [] {
        for (int c = 0; c < 16; ++c) {
            pc::gotoxy(1 + 5 * c, 2);
            pc::textattr(c | ((15 - c) << 4));
            pc::cputs("Ab\xDB");
        }
        // At the same phase of the cursor's blinking.
        pc::idleUntil(pc::now() + 40 * pc::nsPerMs);
        while (pc::vga::frameCount() % 32 != 0) pc::idle();
        return pc::vga::captureFrame();
    };
    const pc::vga::Frame frameBefore = colourText();
    const riptest::MachineState before = riptest::machineState();
    RecordCalls record{true};
    const uint16_t handle =
        openPicture("|Q0102030405060708090A0B0C0D0E0F10|a0F01|1C0000HR9P00|1C0000101000|=04123401|v0000A0A0|E"
                    "|S030C|B00001010|Y04000400|@1010Text|s0102030405060708090F|p0300001000A0A0|Z0000001010202020202070");
    rip::viewRipFile(handle);
    EXPECT_TRUE(riptest::machineState() == before);
    EXPECT_EQ(nextHandle(), handle);
    EXPECT_FALSE(bgi::graphicsActive());
    const pc::vga::Frame frameAfter = colourText();
    EXPECT_TRUE(frameAfter.pixels == frameBefore.pixels);
}

// Files of nothing, of end-of-file bytes, of one 10,000-byte command, and every drawing
// command with its numbers at their largest (ZZ, ZZZZ): drawn for real, each ends with
// the key and gives back what it took.
TEST_F(Viewer, BadFilesEndSoundly) {
    const std::string z2 = "ZZ", z4 = "ZZZZ";
    const std::string points = "0A" + std::string(10 * 4, 'Z');
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"only Ctrl-Z", std::string(5000, '\x1A')},
        {"one command of 10,000 bytes", "|P" + std::string(10000, 'Z')},
        {"lines", "|L" + z4 + z4 + "|R" + z4 + z4 + "|B" + z4 + z4 + "|o" + z4 + z4},
        {"curves", "|C" + z4 + z2 + "|O" + z4 + z4 + z2 + "|V" + z4 + z4 + z4 + "|A" + z4 + z4 + z2 + "|I" + z4 + z4 + z2 +
                       "|Z" + z4 + z4 + z4 + z4 + z2},
        {"polygons", "|P" + points + "|p" + points + "|l" + points},
        {"fills", "|S" + z4 + "|F" + z4 + z2 + "|s" + z4 + z4 + z4 + z4 + z2},
        {"styles and text", "|=" + z4 + z4 + "|a" + z4 + "|Y" + z4 + z4 + "|@" + z4 + "text|c" + z2 + "|W" + z2},
        {"viewport and pixels", "|v" + z4 + z4 + "|X" + z4 + "|g" + z4 + "|m" + z4 + "|T" + std::string(200, 'Z')},
        {"clipboard", "|1C" + z4 + z4 + z2 + "|1P" + z4 + z4 + "|1C0000" + z4 + "00|1P" + z4 + "00"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        const riptest::MachineState before = riptest::machineState();
        RecordCalls record{true};
        const uint16_t handle = openPicture(text);
        rip::viewRipFile(handle);
        EXPECT_TRUE(riptest::machineState() == before);
        EXPECT_EQ(nextHandle(), handle);
        EXPECT_FALSE(bgi::graphicsActive());
        EXPECT_NE(drawn().find("readKey()"), std::string::npos);
    }
}

}  // namespace
