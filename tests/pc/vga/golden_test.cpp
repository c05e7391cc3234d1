// Golden frames of the VGA as the video BIOS sets it up and programs draw on it, checked
// by hash with the PNG kept beside each for people (see support/golden.h).
#include <gtest/gtest.h>

#include <string>

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/video/romfont.h"
#include "support/golden.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";

void expectGolden(const std::string& name, const vga::Frame& frame) {
    testsupport::expectGoldenFrame(goldenDir, name, frame);
}

class Golden : public testsupport::MachineTest {
protected:
    static Regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        return testsupport::int10(ax, bx, cx, dx);
    }
    static void seq(uint8_t index, uint8_t value) { outpw(0x3C4, uint16_t(index | value << 8)); }
    static void gc(uint8_t index, uint8_t value) { outpw(0x3CE, uint16_t(index | value << 8)); }
    static void crtc(uint8_t index, uint8_t value) { outpw(0x3D4, uint16_t(index | value << 8)); }
    static void attr(uint8_t index, uint8_t value) {
        inp(0x3DA);
        outp(0x3C0, uint8_t(index | 0x20));
        outp(0x3C0, value);
    }
    static void cellAt(int x, int y, uint8_t ch, uint8_t attribute, int columns = 80) {
        pokew(0xB800, uint16_t((y * columns + x) * 2), uint16_t(ch | attribute << 8));
    }
    static void text(int x, int y, const char* s, uint8_t attribute) {
        for (; *s; ++s) cellAt(x++, y, uint8_t(*s), attribute);
    }
    static void hideCursor() { int10(0x0100, 0, 0x2000); }
    // Two vertical retraces: latched start address, preset row and panning are current.
    static const vga::Frame& settledFrame() {
        idleUntil(now() + 40 * nsPerMs);
        return vga::captureFrame();
    }
    static const vga::Frame& frameAtPhase(uint64_t phase) {
        idleUntil(now() + 20 * nsPerMs);
        while (vga::frameCount() % 32 != phase) idle();
        return vga::captureFrame();
    }
};

// All 16 x 16 colour pairs (row = background, column = foreground, five characters each,
// walking the character set), then the whole set in a few attributes; bright backgrounds.
TEST_F(Golden, TextColourPairsAndCharacterSet) {
    int10(0x1003, 0x0000);
    hideCursor();
    for (int b = 0; b < 16; ++b)
        for (int f = 0; f < 16; ++f)
            for (int k = 0; k < 5; ++k)
                cellAt(f * 5 + k, b, uint8_t(((b * 16 + f) * 5 + k) & 0xFF), uint8_t(b << 4 | f));
    const uint8_t attributes[8] = {0x07, 0x70, 0x1F, 0x4E, 0x0A, 0x5F, 0x2F, 0x9C};
    for (int r = 0; r < 8; ++r)
        for (int i = 0; i < 32; ++i) cellAt(8 + i * 2, 17 + r, uint8_t(r * 32 + i), attributes[r]);
    expectGolden("text03_colours_charset", settledFrame());
}

// The ninth dot column repeats the eighth for C0h-DFh only while line graphics is enabled.
void drawLineGraphics() {
    auto row = [](int y, const char* label, std::initializer_list<uint8_t> chars, int repeat) {
        int x = 1;
        for (const char* l = label; *l; ++l) pokew(0xB800, uint16_t((y * 80 + x++) * 2), uint16_t(uint8_t(*l) | 0x0700));
        x = 20;
        for (int n = 0; n < repeat; ++n)
            for (uint8_t c : chars) pokew(0xB800, uint16_t((y * 80 + x++) * 2), uint16_t(c | 0x1E00));
    };
    row(1, "C4 single", {0xC4}, 40);
    row(3, "CD double", {0xCD}, 40);
    row(5, "DB block", {0xDB}, 40);
    row(7, "DF DC halves", {0xDF, 0xDC}, 20);
    row(9, "B0 B1 B2", {0xB0, 0xB1, 0xB2}, 13);
    row(11, "C0-DF", {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
                      0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF},
        1);
    row(13, "B0-BF", {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF}, 2);
    row(15, "letters", {'M', 'W', 'm', 'w', 0xDB, '_', '-', '='}, 5);
    // A double box and a single box.
    const char* box[] = {"\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xBB", "\xBA      \xBA     \xBA",
                         "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xCD\xCD\xB9", "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xBC"};
    const char* single[] = {"\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF", "\xB3    \xB3   \xB3",
                            "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4", "\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9"};
    for (int i = 0; i < 4; ++i) {
        for (int x = 0; box[i][x]; ++x) pokew(0xB800, uint16_t(((18 + i) * 80 + 20 + x) * 2), uint16_t(uint8_t(box[i][x]) | 0x0B00));
        for (int x = 0; single[i][x]; ++x)
            pokew(0xB800, uint16_t(((18 + i) * 80 + 40 + x) * 2), uint16_t(uint8_t(single[i][x]) | 0x0E00));
    }
}

TEST_F(Golden, NinthColumnLineGraphicsOn) {
    hideCursor();
    drawLineGraphics();
    expectGolden("text03_line_graphics_on", settledFrame());
}

TEST_F(Golden, NinthColumnLineGraphicsOff) {
    hideCursor();
    drawLineGraphics();
    attr(0x10, 0x08);  // attribute mode control without line graphics enable
    expectGolden("text03_line_graphics_off", settledFrame());
}

// 400 lines, ROM 8x8 font: 50 rows, written through the console runtime.
TEST_F(Golden, Text50RowsWith8x8Font) {
    int10(0x1202, 0x0030);
    int10(0x0003);
    int10(0x1112, 0x0000);
    hideCursor();
    textattr(0x1F);
    for (int i = 0; i < 256; ++i) cellAt(i % 64 + 8, i / 64, uint8_t(i), 0x1F);
    for (int y = 5; y <= 50; ++y) {
        gotoxy(1, y);
        textattr(y % 15 + 1);
        cprintf("Row %02d of %d: The quick brown fox jumps over the lazy dog \xB0\xB1\xB2\xDB \xC9\xCD\xBB", y, 50);
    }
    expectGolden("text03_50rows_8x8", settledFrame());
}

// Blinking (bit 7) in both phases, with the cursor, and blink off giving bright backgrounds.
void drawBlinkScreen() {
    for (int a = 0; a < 256; ++a) {
        int x = (a % 32) * 2 + 8, y = a / 32 * 2 + 2;
        pokew(0xB800, uint16_t((y * 80 + x) * 2), uint16_t('B' | a << 8));
    }
    const char* s = "Attribute bit 7: blink or bright background";
    for (int i = 0; s[i]; ++i) pokew(0xB800, uint16_t((20 * 80 + 8 + i) * 2), uint16_t(uint8_t(s[i]) | 0xCE00));
}

TEST_F(Golden, BlinkOnVisiblePhaseWithCursor) {
    drawBlinkScreen();
    int10(0x0200, 0, 0, 0x1608);
    expectGolden("text03_blink_on_visible", frameAtPhase(2));
}

TEST_F(Golden, BlinkOnHiddenPhaseWithCursor) {
    drawBlinkScreen();
    int10(0x0200, 0, 0, 0x1608);
    expectGolden("text03_blink_on_hidden", frameAtPhase(18));
}

TEST_F(Golden, BlinkOffGivesBrightBackgrounds) {
    drawBlinkScreen();
    hideCursor();
    int10(0x1003, 0x0000);
    expectGolden("text03_blink_off", frameAtPhase(18));
}

// Horizontal pixel panning (attribute 13h) and preset row scan in text mode.
TEST_F(Golden, TextSmoothPanningAndPresetRowScan) {
    hideCursor();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) cellAt(x, y, uint8_t(x % 10 == 0 ? 0xB3 : '0' + x % 10), uint8_t(0x19 + y % 7));
    attr(0x13, 0x03);  // 9-dot cells: 8 is no shift, 0-7 shift 1-8 dots; 3 shifts 4 dots left
    crtc(0x08, 0x05);  // the top row starts at its sixth scan line
    expectGolden("text03_pan4_preset5", settledFrame());
}

// The Offset register makes rows 160 characters wide; the start address picks a window.
TEST_F(Golden, TextWideRowsThroughTheOffsetRegister) {
    hideCursor();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 160; ++x) {
            uint8_t ch = x % 10 == 0 ? uint8_t('0' + x / 10 % 10) : x == 79 || x == 80 ? 0xBA : uint8_t('a' + y);
            cellAt(x, y, ch, x < 80 ? 0x1F : 0x4E, 160);
        }
    crtc(0x13, 80);    // 160 characters: 80 words per row
    crtc(0x0C, 0x00);  // start at column 40
    crtc(0x0D, 40);
    expectGolden("text03_offset160_start40", settledFrame());
}

void pixel13(int x, int y, uint8_t colour) { pokeb(0xA000, uint16_t(y * 320 + x), colour); }

// Mode 13h, chained: all 256 default colours in a 16 x 16 grid, a frame and diagonals.
void drawColourGrid13() {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t colour = y < 192 ? uint8_t((y / 12) * 16 + x / 20) : uint8_t(x / 20 + 16);
            if (x == 0 || y == 0 || x == 319 || y == 199 || x == y || x == 319 - y) colour = 15;
            pixel13(x, y, colour);
        }
}

TEST_F(Golden, Mode13Chained) {
    int10(0x0013);
    drawColourGrid13();
    expectGolden("mode13_chained", settledFrame());
}

TEST_F(Golden, Mode13GreySummingOnTheDefaultPalette) {
    EXPECT_EQ(int10(0x1200, 0x0033).al(), 0x12);
    int10(0x0013);
    drawColourGrid13();
    expectGolden("mode13_grey_summing", settledFrame());
}

// Mode 13h unchained (chain-4 and double-word addressing off): 400 lines drawn plane by
// plane, shown from line 100 through the start address.
TEST_F(Golden, Mode13UnchainedWithDisplayStartMoved) {
    int10(0x0013);
    seq(0x04, 0x06);
    crtc(0x14, 0x00);
    crtc(0x17, 0xE3);
    seq(0x02, 0x0F);
    fillFar(FarPtr{0xA000, 0}, 0, 0x10000);
    for (int plane = 0; plane < 4; ++plane) {
        seq(0x02, uint8_t(1 << plane));
        for (int y = 0; y < 400; ++y)
            for (int x = plane; x < 320; x += 4) {
                uint8_t colour = uint8_t(32 + (y / 10) % 24 + 24 * ((x / 40) % 3));
                if (y == 100 || y == 299) colour = 15;                   // first and last shown line
                if (y == 99 || y == 300) colour = 4;                      // just outside: must not show
                if ((x + y) % 50 == 0) colour = 14;
                pokeb(0xA000, uint16_t(y * 80 + x / 4), colour);
            }
    }
    seq(0x02, 0x0F);
    uint16_t start = 100 * 80;
    crtc(0x0C, uint8_t(start >> 8));
    crtc(0x0D, uint8_t(start & 0xFF));
    expectGolden("mode13_unchained_start100", settledFrame());
}

// Mode 12h: bands by set/reset, pinstripes by the bit mask over latched pixels, and a
// block copied through the latches in write mode 1.
TEST_F(Golden, Mode12SetResetBitMaskAndLatchCopy) {
    int10(0x0012);
    gc(0x01, 0x0F);  // set/reset on all planes
    for (int band = 0; band < 16; ++band) {
        gc(0x00, uint8_t(band));
        for (int y = band * 30; y < band * 30 + 30; ++y)
            for (int x = 0; x < 80; ++x) pokeb(0xA000, uint16_t(y * 80 + x), 0xFF);
    }
    gc(0x00, 15);
    gc(0x08, 0x81);  // only the outer pixels of each byte change
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 30; ++x) {
            (void)peekb(0xA000, uint16_t(y * 80 + x));  // load the latches with what is there
            pokeb(0xA000, uint16_t(y * 80 + x), 0xFF);
        }
    gc(0x08, 0xFF);
    gc(0x01, 0x00);
    gc(0x05, 0x01);  // write mode 1: each write stores the latches
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 30; ++x) {
            (void)peekb(0xA000, uint16_t(y * 80 + x));
            pokeb(0xA000, uint16_t((y + 300) * 80 + x + 45), 0);
        }
    gc(0x05, 0x00);
    expectGolden("mode12_setreset_bitmask_latchcopy", settledFrame());
}

// Mode 10h, the EGA's 640 x 350: colour bars and ROM 8x14 text in write mode 2.
TEST_F(Golden, Mode10EgaColoursAndText) {
    int10(0x0010);
    gc(0x05, 0x02);  // write mode 2: the CPU byte is the colour, the bit mask picks pixels
    for (int bar = 0; bar < 16; ++bar)
        for (int y = 40; y < 300; ++y)
            for (int x = bar * 5; x < bar * 5 + 5; ++x) pokeb(0xA000, uint16_t(y * 80 + x), uint8_t(bar));
    const char* message = "EGA 640 x 350 x 16, ROM 8x14 font";
    for (int i = 0; message[i]; ++i) {
        const uint8_t* glyph = romfont::glyph(14, uint8_t(message[i]));
        for (int row = 0; row < 14; ++row) {
            gc(0x08, glyph[row]);
            uint16_t at = uint16_t((10 + row) * 80 + 4 + i);
            (void)peekb(0xA000, at);
            pokeb(0xA000, at, 14);
        }
    }
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    expectGolden("mode10_ega", settledFrame());
}

}  // namespace
