// The console runtime: formatting, text output into video memory with wrap and scroll,
// the cursor through the BIOS, rectangles, keys, far memory, rand and strupr.
#include <gtest/gtest.h>

#include <cstdarg>
#include <deque>
#include <string>
#include <vector>

#include "pc/conio/conio.h"
#include "pc/conio/conio_format.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

// Gathers the variadic arguments into a va_list, because formatConsoleText takes a va_list and the
// tests want to call it with printf-style literals; va_end runs only after the string is built.
std::string format(const char* f, ...) {
    va_list args;
    va_start(args, f);
    std::string s = formatConsoleText(f, args);
    va_end(args);
    return s;
}

TEST(ConioFormat, ConversionsFlagsWidthsAndPrecisions) {
    const char* text = "VORN";
    // Each actual string is formatted when the array is built, before any comparison. Worked
    // cases: "%05d" with -12 gives "-0012" because the sign counts toward the width of 5. "%hd"
    // with 70000 is cut to 16 bits, so 70000 - 65536 = 4464. A negative width from * left-aligns,
    // so -4 gives "ab  ". The last case shows a width of 1 << 30 yields exactly 32767 characters.
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {format("%s", "abc"), "abc"},
        {format("[%s]", "x y"), "[x y]"},
        {format("%d", -42), "-42"},
        {format("%i|%5d|%-5d|%05d", 7, -3, 12, -12), "7|   -3|12   |-0012"},
        {format("%u", 40000u), "40000"},
        {format("%c%c", 'O', 'K'), "OK"},
        {format("%x %X %#x %o", 0xBEEFu, 0xbeefu, 255u, 8u), "beef BEEF 0xff 10"},
        {format("%*s|", 6, "ab"), "    ab|"},
        {format("%-*s|", 6, "ab"), "ab    |"},
        {format("%*s|", -4, "ab"), "ab  |"},
        {format("%.*s|", 3, "abcdef"), "abc|"},
        {format("%.*s|", 10, "ab"), "ab|"},
        {format("%.*s|", 0, "ab"), "|"},
        {format("%s%.*s", "Path: ", 4, text + 1), "Path: ORN"},
        {format("%8.3s|", "abcdef"), "     abc|"},
        {format("%.3d|%+d|% d", 5, 5, 5), "005|+5| 5"},
        {format("%ld %lu %hd", -100000L, 3000000000UL, 70000), "-100000 3000000000 4464"},
        {format("100%%"), "100%"},
        {format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {format("%q and %"), "%q and %"},
        {format("%*s", 1 << 30, "").size() == 32767 ? std::string("bounded") : std::string("unbounded"), "bounded"},
    };
    // An unknown conversion such as %q and a lone trailing % are copied out as they stand, as the
    // %q case expects.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Keys for INT 16h, served from a queue (a stand-in for the keyboard BIOS).
std::deque<uint16_t> keyQueue;

// INT 16h function 01h peeks: it sets the zero flag when the queue is empty and otherwise puts the
// front key in AX without removing it. Function 00h returns the front key and pops it, or 0 when
// the queue is empty. Other functions leave the registers alone.
void fakeKeyboard(Regs& r) {
    if (r.ah() == 0x01) {
        r.zero = keyQueue.empty();
        if (!keyQueue.empty()) r.ax = keyQueue.front();
    } else if (r.ah() == 0x00) {
        r.ax = keyQueue.empty() ? 0 : keyQueue.front();
        if (!keyQueue.empty()) keyQueue.pop_front();
    }
}

class Conio : public testsupport::MachineTest {
protected:
    // The base SetUp boots the machine first. The queue is a global that outlives each test, so it
    // is cleared here, and vector 16h is hooked after the boot so the conio key calls reach the
    // queue.
    void SetUp() override {
        MachineTest::SetUp();
        keyQueue.clear();
        setVector(0x16, fakeKeyboard);
    }

    // Each text cell is a word at B800h, with the character in the low byte and the attribute in
    // the high byte; x and y are 1-based. For example, (10,4) is at offset (3*80+9)*2 = 498.
    static uint16_t cell(int x, int y) { return peekw(0xB800, uint16_t(((y - 1) * 80 + (x - 1)) * 2)); }
    static void setCell(int x, int y, uint16_t v) { pokew(0xB800, uint16_t(((y - 1) * 80 + (x - 1)) * 2), v); }
    static std::string row(int y, int from = 1, int count = 80) {
        std::string s;
        for (int x = from; x < from + count; ++x) s += char(cell(x, y) & 0xFF);
        return s;
    }
    // The pattern puts attribute 17h on the letter 'A' + (x+y) % 26, so cell (1,1) holds 'C'.
    // Later tests rely on that to see that nothing was written.
    static void fillScreen() {
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) setCell(x, y, uint16_t(0x1700 | ('A' + (y + x) % 26)));
    }
};

// resetConio takes the text attribute from the cell under the cursor: (5,3) holds 1E41h, so 'x' is
// written as 1E78h. After a fresh boot the cursor is at (1,1) and the attribute is 07h. bootWith
// resets the vectors, so 16h has to be hooked again.
TEST_F(Conio, StartsWithTheAttributeUnderTheCursor) {
    gotoxy(5, 3);
    setCell(5, 3, 0x1E41);
    resetConio();
    putch('x');
    EXPECT_EQ(cell(5, 3), 0x1E78);
    bootWith(defaultConfig());
    setVector(0x16, fakeKeyboard);
    putch('y');
    EXPECT_EQ(cell(1, 1), 0x0779);
}

// cprintf returns the number of characters written. Writing "n=42" at column 10 leaves the cursor
// at 14. The BDA cursor word holds the 0-based row 3 in its high byte and column 13 (0Dh) in its
// low byte.
TEST_F(Conio, CprintfWritesAtTheCursorInTheTextAttribute) {
    textattr(0x1F);
    gotoxy(10, 4);
    EXPECT_EQ(cprintf("%s=%d", "n", 42), 4);
    EXPECT_EQ(row(4, 10, 4), "n=42");
    EXPECT_EQ(cell(10, 4) >> 8, 0x1F);
    EXPECT_EQ(cell(14, 4), 0x0720);
    EXPECT_EQ(wherex(), 14);
    EXPECT_EQ(wherey(), 4);
    EXPECT_EQ(peekw(bda::segment, bda::cursorPositions), 0x030D);
}

// "ab" leaves the cursor at column 7, and \n moves down to row 3 while keeping column 7. \r\n
// returns to column 1 of row 4. \b steps back onto 'f' so 'X' replaces it, and \a writes nothing,
// leaving the cursor at column 3.
TEST_F(Conio, LineFeedGoesDownWithoutReturningAndCarriageReturnReturns) {
    gotoxy(5, 2);
    cprintf("ab\ncd\r\nef\bX\a");
    EXPECT_EQ(row(2, 5, 2), "ab");
    EXPECT_EQ(row(3, 7, 2), "cd");
    EXPECT_EQ(row(4, 1, 2), "eX");
    EXPECT_EQ(wherex(), 3);
    EXPECT_EQ(wherey(), 4);
}

// From column 78, "abc" fills columns 78 to 80 and 'd' wraps to column 1 of the next row.
TEST_F(Conio, TextWrapsAtTheLineEnd) {
    gotoxy(78, 1);
    cputs("abcd");
    EXPECT_EQ(row(1, 78, 3), "abc");
    EXPECT_EQ(row(2, 1, 1), "d");
    EXPECT_EQ(wherex(), 2);
    EXPECT_EQ(wherey(), 2);
}

// Every row moves up by one and the new bottom row is blank in the current attribute 4Eh. Only 79
// columns are compared, because column 80 of row 24 now holds the 'Z'. The later \n at the bottom
// row scrolls again rather than moving the cursor down.
TEST_F(Conio, TheScreenScrollsUpAtTheBottom) {
    fillScreen();
    std::string second = row(2), last = row(25);
    textattr(0x4E);
    gotoxy(80, 25);
    putch('Z');  // the last cell: the cursor wraps below the screen, which scrolls
    EXPECT_EQ(row(1), second);
    EXPECT_EQ(row(24).substr(0, 79), last.substr(0, 79));
    EXPECT_EQ(cell(80, 24), 0x4E5A);
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(cell(x, 25), 0x4E20) << x;
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
    cprintf("\n");
    EXPECT_EQ(row(23).substr(0, 79), last.substr(0, 79));
}

// textcolor sets the low nibble and bit 7 (blink); textbackground sets bits 4 to 6. Trace: 14 and
// 1 give 1Eh. Then 132 (84h) gives 80h | 10h | 4 = 94h. Background 15 contributes only 70h, giving
// F4h. Finally 7Fh clears blink and gives 7Fh.
TEST_F(Conio, ColoursBuildTheAttribute) {
    textattr(0x00);
    textcolor(14);
    textbackground(1);
    EXPECT_EQ((putch('a'), cell(1, 1) >> 8), 0x1E);
    textcolor(4 + 128);  // BLINK
    EXPECT_EQ((putch('b'), cell(2, 1) >> 8), 0x94);
    textbackground(15);  // only bits 4-6 of the background
    EXPECT_EQ((putch('c'), cell(3, 1) >> 8), 0xF4);
    textcolor(0x7F);
    EXPECT_EQ((putch('d'), cell(4, 1) >> 8), 0x7F);
}

// Columns outside 1 to 80 and rows outside 1 to 25 leave the cursor at (3,4). INT 10h with
// AX=1112h switches to 50 rows, after which row 50 is accepted.
TEST_F(Conio, GotoxyIgnoresPositionsOffTheScreenAndFollowsTheRowCount) {
    gotoxy(3, 4);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {81, 1}, {1, 26}, {-5, -5}}) {
        gotoxy(x, y);
        EXPECT_EQ(wherex(), 3);
        EXPECT_EQ(wherey(), 4);
    }
    Regs r;
    r.ax = 0x1112;
    r.bx = 0;
    intr(0x10, r);  // 50 rows
    gotoxy(1, 50);
    EXPECT_EQ(wherey(), 50);
}

// Every cell becomes 2A20h, a space in the attribute 2Ah.
TEST_F(Conio, ClrscrFillsWithTheAttributeAndHomesTheCursor) {
    fillScreen();
    textattr(0x2A);
    gotoxy(9, 9);
    clrscr();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(cell(x, y), 0x2A20);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
}

// puttext takes character and attribute byte pairs row by row. The rectangle (10,5) to (12,6) is 3
// by 2 cells, which is 12 bytes. Cell i gets '0'+i in attribute 40h+i, so the sixth cell, (12,6),
// is 4535h. Both calls return 1 on success.
TEST_F(Conio, PuttextAndGettextRoundTripWithGuards) {
    fillScreen();
    std::vector<uint8_t> source;
    for (int i = 0; i < 3 * 2; ++i) {
        source.push_back(uint8_t('0' + i));
        source.push_back(uint8_t(0x40 + i));
    }
    EXPECT_EQ(puttext(10, 5, 12, 6, source.data()), 1);
    EXPECT_EQ(cell(10, 5), 0x4030);
    EXPECT_EQ(cell(12, 5), 0x4232);
    EXPECT_EQ(cell(10, 6), 0x4333);
    EXPECT_EQ(cell(12, 6), 0x4535);
    // The cells around the rectangle keep the pattern.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{9, 5}, {13, 5}, {9, 6}, {13, 6}, {10, 4}, {12, 4}, {10, 7}, {12, 7}})
        EXPECT_EQ(cell(x, y), uint16_t(0x1700 | ('A' + (y + x) % 26))) << x << "," << y;

    // The 4 extra 0xEE bytes show that gettext writes exactly 12 bytes.
    std::vector<uint8_t> back(source.size() + 4, 0xEE);
    EXPECT_EQ(gettext(10, 5, 12, 6, back.data()), 1);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), back.begin()));
    for (size_t i = source.size(); i < back.size(); ++i) EXPECT_EQ(back[i], 0xEE);

    // A whole screen, corner to corner.
    std::vector<uint8_t> screen(80 * 25 * 2);
    // A rectangle that touches all four screen edges is accepted; the first byte is 'C', from the
    // pattern at (1,1).
    EXPECT_EQ(gettext(1, 1, 80, 25, screen.data()), 1);
    EXPECT_EQ(screen[0], 'A' + 2);
    EXPECT_EQ(puttext(1, 1, 80, 25, screen.data()), 1);
}

// The bad rectangles have left 0, top 0, right 81, bottom 26, right left of left, and bottom above
// top. Each is refused with 0 and touches neither the screen nor the buffer, and a null buffer is
// refused too.
TEST_F(Conio, RectanglesOffTheScreenAreRefused) {
    fillScreen();
    std::vector<uint8_t> buffer(80 * 26 * 2, 0xEE);
    struct Rect {
        int l, t, r, b;
    } bad[] = {{0, 1, 3, 1}, {1, 0, 3, 1}, {78, 1, 81, 1}, {1, 24, 3, 26}, {5, 5, 4, 5}, {5, 5, 5, 4}};
    for (const auto& b : bad) {
        EXPECT_EQ(puttext(b.l, b.t, b.r, b.b, buffer.data()), 0);
        EXPECT_EQ(gettext(b.l, b.t, b.r, b.b, buffer.data()), 0);
    }
    EXPECT_EQ(cell(1, 1), uint16_t(0x1700 | 'C'));
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(puttext(1, 1, 1, 1, nullptr), 0);
}

// The shape word in the BDA is 2000h for no cursor, 0007h for a solid block and 0607h for normal.
// An unknown type such as 7 leaves the shape unchanged.
TEST_F(Conio, CursorTypesGoThroughTheBios) {
    _setcursortype(_NOCURSOR);
    EXPECT_EQ(peekw(bda::segment, bda::cursorShape), 0x2000);
    _setcursortype(_SOLIDCURSOR);
    EXPECT_EQ(peekw(bda::segment, bda::cursorShape), 0x0007);
    _setcursortype(_NORMALCURSOR);
    EXPECT_EQ(peekw(bda::segment, bda::cursorShape), 0x0607);
    _setcursortype(7);
    EXPECT_EQ(peekw(bda::segment, bda::cursorShape), 0x0607);
}

// A key whose low byte is 0 comes back first as 0, with the scan code 48h kept inside the runtime
// for the next getch. That is why kbhit still reports a key after the queue is cleared. A queue
// size of 1 shows that Up was taken and 'a' remains.
TEST_F(Conio, AnExtendedKeyComesInTwoCalls) {
    EXPECT_EQ(kbhit(), 0);
    keyQueue = {0x4800, 0x1E61};  // Up, then 'a'
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(keyQueue.size(), 1u);
    keyQueue.clear();
    EXPECT_EQ(kbhit(), 1);  // the scan code waits in the runtime
    EXPECT_EQ(getch(), 0x48);
    EXPECT_EQ(kbhit(), 0);
    keyQueue = {0x1E61};
    EXPECT_EQ(getch(), 'a');
}

// With no handler on vector 16h, kbhit returns 0.
TEST_F(Conio, KbhitWithoutAKeyboardHandlerSeesNoKey) {
    setVector(0x16, nullptr);
    EXPECT_EQ(kbhit(), 0);
}

// The first values match seed 1, so the generator starts at 1. Trace: 1 * 22695477 + 1 = 22695478,
// and 22695478 >> 16 = 346. resetConio puts the seed back to 1.
TEST_F(Conio, RandFollowsTheRuntimesGenerator) {
    // seed = seed * 22695477 + 1; result = bits 16-30 of the seed.
    const int fromSeed1[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415};
    for (int expected : fromSeed1) EXPECT_EQ(pc::rand(), expected);
    pc::srand(1);
    EXPECT_EQ(pc::rand(), 346);
    pc::srand(1234);
    uint32_t seed = 1234;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 22695477u + 1u;
        ASSERT_EQ(pc::rand(), int((seed >> 16) & 0x7FFF));
    }
    resetConio();
    EXPECT_EQ(pc::rand(), 346);
}

// strupr returns its argument and changes only a to z. The ASCII punctuation next to the letters
// and the bytes above 7Fh stay as they are, and a null argument gives null.
TEST(ConioStrings, StruprChangesOnlyAsciiLowerCase) {
    char text[] = "abc xyz ABC 09 {}`~@[\x84\x94\xE1";
    EXPECT_EQ(strupr(text), text);
    EXPECT_STREQ(text, "ABC XYZ ABC 09 {}`~@[\x84\x94\xE1");
    EXPECT_EQ(strupr(nullptr), nullptr);
}

// The fill covers offsets 8 to 23, and the bytes at 7 and 24 keep 0xEE. The copy of 8 bytes from
// 32 to 48 leaves byte 56 as it was.
TEST_F(Conio, FarMemoryCopiesAndFillsWithGuards) {
    fillFar(FarPtr{0x2000, 0}, 0xEE, 64);
    _fmemset(FarPtr{0x2000, 8}, 0x5A, 16);
    EXPECT_EQ(peekb(0x2000, 7), 0xEE);
    EXPECT_EQ(peekb(0x2000, 8), 0x5A);
    EXPECT_EQ(peekb(0x2000, 23), 0x5A);
    EXPECT_EQ(peekb(0x2000, 24), 0xEE);

    for (uint16_t i = 0; i < 8; ++i) pokeb(0x2000, uint16_t(32 + i), uint8_t(i));
    _fmemcpy(FarPtr{0x2000, 48}, FarPtr{0x2000, 32}, 8);
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(peekb(0x2000, uint16_t(48 + i)), i);
    EXPECT_EQ(peekb(0x2000, 56), 0xEE);

    // The intro's scroller: a row moved one byte to the left, in place.
    for (uint16_t i = 0; i < 8; ++i) pokeb(0x3000, i, uint8_t(10 + i));
    // This copies offsets 2 to 7 onto 1 to 6. The destination lies below the source, so each byte
    // moves left once, and the last byte keeps its 17.
    movedata(0x3000, 2, 0x3000, 1, 6);
    const uint8_t shifted[] = {10, 12, 13, 14, 15, 16, 17, 17};
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(peekb(0x3000, i), shifted[i]) << i;

    // Counts are 16-bit: a huge one is cut and stays inside the destination segment.
    fillFar(FarPtr{0x5000, 0}, 0xEE, 16);
    // The fill reaches offset FFFEh but not FFFFh. 5000h:0000h, the linear byte just past segment
    // 4000h, keeps 0xEE.
    _fmemset(FarPtr{0x4000, 0}, 0x11, size_t(1) << 40);
    EXPECT_EQ(peekb(0x4000, 0xFFFE), 0x11);
    EXPECT_EQ(peekb(0x4000, 0xFFFF), 0x00);
    EXPECT_EQ(peekb(0x5000, 0), 0xEE);
}

// The result equals out.ax. AH=0Fh reports mode 3 in AL and 80 columns in AH, and sets BH to the
// active page 0 while BL keeps 34h. in is left unchanged. Passing the same struct as in and out
// also works, which the mode byte 13h in the BDA shows.
TEST_F(Conio, Int86CopiesTheRegistersAndCallsTheInterrupt) {
    Regs in, out;
    in.ax = 0x0F00;
    in.bx = 0x1234;
    int result = int86(0x10, &in, &out);
    EXPECT_EQ(result, out.ax);
    EXPECT_EQ(out.al(), 0x03);
    EXPECT_EQ(out.ah(), 80);
    EXPECT_EQ(out.bx, 0x0034);  // BH = active page 0, BL kept
    EXPECT_EQ(in.ax, 0x0F00);
    in.ax = 0x0013;
    int86(0x10, &in, &in);
    EXPECT_EQ(peekb(bda::segment, bda::videoMode), 0x13);
}

}  // namespace
