// The command table on byte strings: which BGI calls each input makes, with the heap
// and DOS memory given back after every block.
#include <gtest/gtest.h>

#include <string>

#include "interpreter_fixture.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"

namespace {

using riptest::Interpreter;

struct CommandCase {
    std::string text;
    std::string calls;
};

TEST_F(Interpreter, CommandTable) {
    const CommandCase cases[] = {
        // Pixels and colour.
        {"|X0A0A", "putpixel(10,10,0)"},  // before any c of the run
        {"|c0F|X0A0A", "setcolor(15);putpixel(10,10,15)"},
        // Viewport, clearing, palette, write mode, position.
        {"|v00001010", "setviewport(0,0,36,36,1)"},
        {"|E", "clearviewport()"},
        {"|*|*", ""},
        {"|Q000102030405060708090A0B0C0D0E3K", "setallpalette(16,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,-128)"},
        {"|QZZ", ""},  // too few values at the end of the text: no palette
        {"|a0F1R", "setpalette(15,63)"},
        {"|W01", "setwritemode(1)"},
        {"|m0A0B", "moveto(10,11)"},
        // Lines and shapes.
        {"|L00000A0B", "line(0,0,10,11)"},
        {"|R01020304", "rectangle(1,2,3,4)"},
        {"|B01020304", "bar(1,2,3,4)"},
        {"|C0A0B05", "circle(10,11,5)"},
        {"|2C0A0A05", "circle(10,10,5)"},
        {"|O0A0B0010050C", "ellipse(10,11,0,36,5,12)"},
        {"|V0A0B0010050C", "ellipse(10,11,0,36,5,12)"},
        {"|o0A0B050C", "fillellipse(10,11,5,12)"},
        {"|A0A0B001005", "arc(10,11,0,36,5)"},
        {"|I0A0B001005", "pieslice(10,11,0,36,5)"},
        {"|i0A0B0010050C", "sector(10,11,0,36,5,12)"},
        // Polygons: P closes with the first point, p fills, l leaves the position at the end.
        {"|P03000010001010", "drawpoly(4,0,0,36,0,36,36,0,0)"},
        {"|p03000010001010", "fillpoly(3,0,0,36,0,36,36)"},
        {"|l03000010001010", "moveto(0,0);lineto(36,0);lineto(36,36)"},
        {"|P010A0B", "drawpoly(2,10,11,10,11)"},
        {"|P00|p00|l00|E", "clearviewport()"},  // no points: nothing to draw
        {"|P030000100010", ""},                 // cut by the end of the text
        {"|p030000100010", ""},
        {"|l030000100010", "moveto(0,0);lineto(36,0)"},
        {"|p0300001000101|E", "fillpoly(3,0,0,36,0,36,1);clearviewport()"},  // the last digit cut by a |
        // Styles and fills.
        {"|=04ZZZZ01", "setlinestyle(4,41215,1)"},
        {"|=041EKF01", "setlinestyle(4,65535,1)"},
        {"|S0B0E", "setfillstyle(11,14)"},
        {"|s01020304050607080F", "setfillpattern(1,2,3,4,5,6,7,8,15)"},
        {"|s0102030405060708", ""},
        {"|sZZ7173FF0000000005", "setfillpattern(15,253,255,43,0,0,0,0,5)"},
        {"|F0A0B0F", "floodfill(10,11,15)"},
        {"|Y01000400", "settextstyle(1,0,4)"},
        {"|Y010004", ""},  // the unused fourth value still has to be there
        // Bezier: count up to 64 evaluates, above 64 chains 64 control points.
        {"|Z000000000A0A0A0A01", "moveto(0,0);lineto(10,10)"},
        {"|Z000000000A0A0A0A00", "moveto(0,0)"},
        // Text: a continuation vanishes, a byte from 80h ends the text, the next | starts a command.
        {"|Thello\\\r\nworld|E", "outtext(\"helloworld\");clearviewport()"},
        {"|Thello\\\nworld|E", "outtext(\"helloworld\");clearviewport()"},
        // A backslash makes !, | and itself characters of the text.
        {"|THi\\!|E", "outtext(\"Hi!\");clearviewport()"},
        {"|Ta\\|b\\\\|E", "outtext(\"a|b\\\");clearviewport()"},
        {"|@0A0B\\!\\!|c0C", "outtextxy(10,11,\"!!\");setcolor(12)"},
        {"|Tab\\", "outtext(\"ab\")"},
        {"|Tab\xC4" "cd|E", "outtext(\"ab\");clearviewport()"},
        {"|Tab\x1F" "cd|E", "outtext(\"ab\");clearviewport()"},
        {"|T", "outtext(\"\")"},
        {"|@0A0BHi there", "outtextxy(10,11,\"Hi there\")"},
        {"|@0A", ""},
        // Ignored letters read nothing; the scan goes on at the next |.
        {"|#|w0000|e|g|H|K|M|U|t|0|9|E", "clearviewport()"},
        {"|!|\x01|\xFF|E", "clearviewport()"},
        // Level 1: only C and P are drawn; the others are other commands than their level-0
        // namesakes and draw nothing. Other first level digits leave the letter as level 0.
        {"|1B0000140A00000000000000|1E|1R01020304|1Tab|1F0A0B0F|1W02|1I0A0B001005", ""},
        {"|1M00|1K|1U00|1D|1G|1t|1p03000010001010|1i0A0B0010050C", ""},
        {"|1U00000A0A00000Quit\\|Now|E", "clearviewport()"},  // an escaped | starts no command
        {"|21C0A0A05", "circle(10,10,5)"},
        {"|" + std::string(30, '2') + "E", "clearviewport()"},
        {"|" + std::string(31, '2') + "E", ""},  // the 31st digit is the command letter
        {"|1", ""},
        {"|", ""},
        // A parameter ends at a |, a line end or the end of the text with the digits it has; a
        // command one of whose parameters has none draws nothing.
        {"|cC|L00000A00", "setcolor(12);line(0,0,10,0)"},
        {"|S01C|c3\r\n|W0", "setfillstyle(1,12);setcolor(3);setwritemode(0)"},
        {"|L0000|R00001010", "rectangle(0,0,36,36)"},
        {"|c|E", "clearviewport()"},
        {"bytes before the first bar are ignored E|E", "clearviewport()"},
    };
    for (const CommandCase& c : cases) {
        riptest::recording().calls.clear();
        const size_t heapBefore = pc::dos::heapFreeBytes();
        EXPECT_EQ(run(c.text), 0) << c.text;
        EXPECT_EQ(drawn(), c.calls) << c.text;
        EXPECT_EQ(pc::dos::heapFreeBytes(), heapBefore) << c.text;
    }
}

TEST_F(Interpreter, BezierAbove64ChainsTheControlPoints) {
    run("|Z0000000A000A0A0A1S");  // count 64
    EXPECT_EQ(record.calls().size(), 65u);
    riptest::recording().calls.clear();
    run("|Z0000000A000A0A0A1T");  // count 65
    ASSERT_EQ(record.calls().size(), 65u);
    EXPECT_EQ(record.calls()[1], "lineto(0,0)");  // the fine method's first lineto is the start point
    riptest::recording().calls.clear();
    run("|Z0000000A000A0A0AZZ");
    EXPECT_EQ(record.calls().size(), 65u);
}

TEST_F(Interpreter, LongTextIsCutAt79Characters) {
    run("|T" + std::string(100, 'a') + "|E");
    EXPECT_EQ(drawn(), "outtext(\"" + std::string(79, 'a') + "\");clearviewport()");
    riptest::recording().calls.clear();
    run("|@0102" + std::string(79, 'b') + "c");
    EXPECT_EQ(drawn(), "outtextxy(1,2,\"" + std::string(79, 'b') + "\")");
}

TEST_F(Interpreter, PixelColourLastsUntilTheNextC) {
    run("|c0E");
    run("|X0101");
    run("|X0202");
    run("|c");  // a c without a digit changes nothing
    EXPECT_EQ(drawn(), "setcolor(14);putpixel(1,1,14);putpixel(2,2,14)");
    EXPECT_EQ(rip::pixelColour, 14);
}

struct ClipCase {
    std::string text;
    std::string calls;
};

TEST_F(Interpreter, Clipboard) {
    const ClipCase cases[] = {
        {"|1C0000101000|1P0505001", "imagesize(0,0,36,36);getimage(0,0,36,36);putimage(5,5,0)"},
        {"|1P0505001", ""},  // an empty clipboard pastes nothing
        {"|1C0000101000|1P0505011|1P0A0A001",
         "imagesize(0,0,36,36);getimage(0,0,36,36);putimage(5,5,1);putimage(10,10,0)"},
        {"|1C0000101000|*|1P0505001", "imagesize(0,0,36,36);getimage(0,0,36,36)"},  // a reset empties it
        {"|1C0000101000|1C0101020200|1P0000001",
         "imagesize(0,0,36,36);getimage(0,0,36,36);imagesize(1,1,2,2);getimage(1,1,2,2);putimage(0,0,0)"},
        {"|1C00001010", ""},                      // cut by the end of the text
        {"|1C0000101000|1P05050", "imagesize(0,0,36,36);getimage(0,0,36,36)"},
        {"|12C0000101000|1P0505001", "imagesize(0,0,36,36);getimage(0,0,36,36);putimage(5,5,0)"},
    };
    const uint16_t largestBefore = pc::dos::largestFreeBlock();
    for (const ClipCase& c : cases) {
        riptest::recording().calls.clear();
        run(c.text);
        EXPECT_EQ(drawn(), c.calls) << c.text;
        rip::releaseRipClipboard();
        EXPECT_EQ(pc::dos::largestFreeBlock(), largestBefore) << c.text;
    }
    // A copy lasts into later blocks, in DOS memory, until the next copy or a reset.
    riptest::recording().calls.clear();
    run("|1C0000101000");
    EXPECT_LT(pc::dos::largestFreeBlock(), largestBefore);
    run("|1P0505001");
    run("|1P0A0A001|1C0000010100");
    run("|*");
    EXPECT_EQ(pc::dos::largestFreeBlock(), largestBefore);
    run("|1P0505001");
    EXPECT_EQ(drawn(), "imagesize(0,0,36,36);getimage(0,0,36,36);putimage(5,5,0);putimage(10,10,0);"
                       "imagesize(0,0,1,1);getimage(0,0,1,1)");
}

TEST_F(Interpreter, ClipboardThatCannotBeHadStaysEmpty) {
    // imagesize's mark for 64 KB or more: nothing copied, nothing pasted.
    riptest::recording().imageSize = 0xFFFF;
    run("|1C0000HR9P00|1P0000001");
    EXPECT_EQ(drawn(), "imagesize(0,0,639,349)");

    // No DOS memory for the image.
    riptest::recording().imageSize = 64;
    riptest::recording().calls.clear();
    uint16_t segment = 0, largest = 0;
    ASSERT_EQ(pc::dos::allocate(pc::dos::largestFreeBlock(), segment, largest), pc::dos::ok);
    run("|1C0000101000|1P0000001");
    EXPECT_EQ(drawn(), "imagesize(0,0,36,36)");
    pc::dos::free(segment);
}

TEST_F(Interpreter, CommandsWithoutHeapArePassedOver) {
    pc::BootConfig config = defaultConfig();
    config.dos.heapBytes = 4;
    bootWith(config);
    run("|Tab|@0000cd|P0100000|p0100000|s01020304050607080F|Z000000000A0A0A0A01|L00000101");
    EXPECT_EQ(drawn(), "line(0,0,1,1)");
    EXPECT_EQ(pc::dos::heapFreeBytes(), 4u);
}

TEST_F(Interpreter, BlockEnds) {
    EXPECT_EQ(run(""), 0);
    // No terminator in 2048 bytes: the scan stops there and says so.
    EXPECT_EQ(run(std::string(rip::ripBlockBytes, 'x')), 1);
    EXPECT_EQ(run(std::string(rip::ripBlockBytes - 1, '|') + "1"), 1);
    // A command that ends on the block's last byte is drawn; one cut there uses the digits it
    // has, and draws nothing when a parameter has none.
    EXPECT_EQ(run(std::string(rip::ripBlockBytes - 10, ' ') + "|L00000A0A"), 1);
    EXPECT_EQ(drawn(), "line(0,0,10,10)");
    riptest::recording().calls.clear();
    EXPECT_EQ(run(std::string(rip::ripBlockBytes - 8, ' ') + "|L00000A"), 1);
    EXPECT_EQ(drawn(), "");
    EXPECT_EQ(run(std::string(rip::ripBlockBytes - 10, ' ') + "|L000A0A0"), 0);
    EXPECT_EQ(drawn(), "line(0,10,10,0)");
}

// Esc or Enter held: the key waits in the BIOS buffer and port 60h holds its make code.
// A key already released (its break code in the port) does not stop the block.
TEST_F(Interpreter, HeldEscOrEnterStopsAtTheNextByte) {
    struct KeyCase {
        const char* key;
        bool release;
        int result;
        const char* calls;
    };
    const KeyCase cases[] = {
        {"Esc", false, 1, ""},
        {"Enter", false, 1, ""},
        {"Esc", true, 0, "clearviewport()"},
        {"Space", false, 0, "clearviewport()"},
    };
    for (const KeyCase& c : cases) {
        bootWith(defaultConfig());
        riptest::recording().calls.clear();
        pc::keyboard::press(*pc::keyboard::keyByName(c.key));
        if (c.release) pc::keyboard::release(*pc::keyboard::keyByName(c.key));
        pc::idleUntil(pc::now() + pc::nsPerMs);
        const uint16_t head = pc::peekw(0x40, 0x1A);
        EXPECT_EQ(run("|E"), c.result) << c.key;
        EXPECT_EQ(drawn(), c.calls) << c.key;
        EXPECT_EQ(pc::peekw(0x40, 0x1A), head) << "the key stays in the buffer";
        EXPECT_NE(pc::peekw(0x40, 0x1A), pc::peekw(0x40, 0x1C)) << c.key;
    }
}

}  // namespace
