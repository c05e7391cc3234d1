// The VGA renderer on small hand-set states: text cells, planar, chained and unchained
// pixels, scrolling registers, blink, cursor, colour path and dirty tracking.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/vga/vga_render.h"
#include "vga_fixture.h"

using namespace pc;
using vga::setPlaneByte;
using vgatest::writeAttribute;
using vgatest::writeIndexed;

namespace {

// Every DAC entry a different colour.
uint32_t dacColour(int i) { return vgatest::rgb(uint8_t(i & 63), uint8_t((i >> 6) * 20), uint8_t(63 - (i & 63))); }

// Writes all 256 DAC entries from index 0, relying on the write index stepping on after each third
// component, with the same components dacColour() computes. Each entry gets its own colour: red
// and blue come from the low six bits and green from the top two. For example, i = 4Fh gives red
// 15, green 20 and blue 48.
void loadDistinctDac() {
    outp(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        outp(0x3C9, uint8_t(i & 63));
        outp(0x3C9, uint8_t((i >> 6) * 20));
        outp(0x3C9, uint8_t(63 - (i & 63)));
    }
}

// The standard 16-colour attribute palette of the mode tables.
constexpr uint8_t standardPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                         0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Predicts a text or 16-colour pixel by passing the 4-bit attribute through standardPalette and
// then the distinct DAC. For example, 6 goes to entry 14h, which is red 20, green 0 and blue 43.
uint32_t attributeColour(int i) { return dacColour(standardPalette[i & 15]); }

// Frames are row-major, width pixels per row. at() throws on an index past the end, so a frame of
// the wrong size fails instead of reading outside it.
uint32_t pixel(const vga::Frame& f, int x, int y) { return f.pixels.at(size_t(y) * size_t(f.width) + size_t(x)); }

// A frame copied out, so that later captures can be compared with it.
vga::Frame snapshot() { return vga::captureFrame(); }

// Gives every rendering test the distinct DAC, so a pixel's colour names the DAC entry it came
// from.
class VgaRender : public VgaTest {
protected:
    // The base SetUp runs first, so the DAC load reaches a device the fixture has already
    // prepared.
    void SetUp() override {
        VgaTest::SetUp();
        loadDistinctDac();
    }
};

// Text mode 03h with a known font: 80 x 25 cells of 9 x 16 dots.
class VgaText : public VgaRender {
protected:
    void SetUp() override {
        VgaRender::SetUp();
        vgatest::loadMode(vgatest::mode03);
        // Cursor start 20h sets bit 5, the cursor-disable bit, so no cursor covers the glyph rows
        // the tests check.
        writeIndexed(0x3D4, 0x0A, 0x20);  // no cursor unless a test shows it
        // Glyphs sit in plane 2 at 32 bytes per code, one byte per scan line. Only rows 0 to 15
        // are used.
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < 16; ++r) setPlaneByte(2, uint16_t(c * 32 + r), glyphRow(c, r));
    }
    // A font in which code 0 is blank and the other glyph rows differ, with the rightmost dot
    // set on odd rows.
    static uint8_t glyphRow(int code, int row) {
        // Example: code 'A' (65), row 1: 65*7 + 29 = 484, which truncates to E4h, and OR 1 gives
        // E5h. Because odd rows always have bit 0 set, the ninth-dot rule shows on every odd row.
        return code == 0 ? 0 : uint8_t((code * 7 + row * 29) | (row & 1));
    }
    // Text memory holds the code byte and then the attribute byte, 160 bytes per row. For example,
    // row 1, column 2 is offset (80 + 2) * 2 = 164.
    static void putCell(int row, int column, uint8_t code, uint8_t attr) {
        uint16_t offset = uint16_t((row * 80 + column) * 2);
        pokeb(0xB800, offset, code);
        pokeb(0xB800, uint16_t(offset + 1), attr);
    }
    // Checks the 9 x 16 cell at a text position against a glyph and colours.
    static void expectCell(const vga::Frame& f, int x0, int y0, int code, uint32_t fg, uint32_t bg,
                           bool ninthFromEighth, int firstRow = 0, int dots = 9) {
        // Screen row r shows glyph row r + firstRow, so a preset row scan can be checked by
        // starting part-way into the glyph. ASSERT leaves only this helper, not the calling test.
        for (int r = 0; r < 16 - firstRow; ++r) {
            uint8_t bits = glyphRow(code, r + firstRow);
            for (int k = 0; k < dots; ++k) {
                // Dot k takes bit 7 - k, so the leftmost dot is the high bit. The ninth dot copies
                // bit 0 only when ninthFromEighth is set, and is background otherwise.
                bool on = k < 8 ? (bits >> (7 - k) & 1) : (ninthFromEighth && (bits & 1));
                ASSERT_EQ(pixel(f, x0 + k, y0 + r), on ? fg : bg) << "row " << r << " dot " << k;
            }
        }
    }
};

// Attribute 1Eh puts the foreground in the low nibble (Eh) and the background in bits 4 to 6 (1).
// Cell (1, 2) starts at x = 2*9 and y = 16, and 720 x 400 is 80*9 by 25*16.
TEST_F(VgaText, CellShowsItsGlyphFromPlane2InItsColours) {
    putCell(1, 2, 'A', 0x1E);
    const vga::Frame& f = vga::captureFrame();
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 400);
    expectCell(f, 2 * 9, 16, 'A', attributeColour(0xE), attributeColour(0x1), false);
    EXPECT_EQ(pixel(f, 0, 0), attributeColour(0)) << "empty cells are background 0";
}

// C4h and DFh lie in the line-drawing range C0h to DFh, so their ninth dot repeats the eighth. B3h
// and E0h lie just outside it and keep a background ninth dot.
TEST_F(VgaText, NinthDotRepeatsTheEighthForLineGraphicsOnly) {
    putCell(0, 0, 0xC4, 0x07);
    putCell(0, 1, 0xDF, 0x07);
    putCell(0, 2, 0xB3, 0x07);
    putCell(0, 3, 0xE0, 0x07);
    const vga::Frame& f = vga::captureFrame();
    expectCell(f, 0, 0, 0xC4, attributeColour(7), attributeColour(0), true);
    expectCell(f, 9, 0, 0xDF, attributeColour(7), attributeColour(0), true);
    expectCell(f, 18, 0, 0xB3, attributeColour(7), attributeColour(0), false);
    expectCell(f, 27, 0, 0xE0, attributeColour(7), attributeColour(0), false);
    // Mode control 08h clears bit 2, the line-graphics enable, and keeps bit 3 (blink). After that
    // even C4h gets a background ninth dot.
    writeAttribute(0x10, 0x08);  // line graphics off
    expectCell(vga::captureFrame(), 0, 0, 0xC4, attributeColour(7), attributeColour(0), false);
}

TEST_F(VgaText, EightDotCharactersMakeA640PixelLine) {
    // Clocking mode bit 0 selects 8-dot characters, so a line is 80*8 = 640 pixels and column 3
    // starts at x = 24.
    writeIndexed(0x3C4, 0x01, 0x01);
    putCell(0, 3, 'x', 0x2F);
    const vga::Frame& f = vga::captureFrame();
    ASSERT_EQ(f.width, 640);
    expectCell(f, 24, 0, 'x', attributeColour(0xF), attributeColour(0x2), false, 0, 8);
    // Column 4 is empty, so all eight of its dots are background 0. This confirms that column 3
    // did not spill into a ninth dot.
    expectCell(f, 32, 0, 0, attributeColour(0), attributeColour(0), false, 0, 8);
}

// Plane 2 from 4000h holds a second font whose 'Q' is solid 0xFF. Attribute 0Fh sets bit 3 and so
// draws from map A; 07h clears it and draws the normal 'Q' from map B at 0.
TEST_F(VgaText, AttributeBit3SelectsMapA) {
    for (int r = 0; r < 16; ++r) setPlaneByte(2, uint16_t(0x4000 + 'Q' * 32 + r), 0xFF);
    // Character map select 04h sets bit 2, the low bit of map A, which moves map A to the 16K
    // slot. Map B stays at 0.
    writeIndexed(0x3C4, 0x03, 0x04);  // map A in the second 16K slot, map B at 0
    putCell(0, 0, 'Q', 0x0F);
    putCell(0, 1, 'Q', 0x07);
    const vga::Frame& f = vga::captureFrame();
    // Row 5 of map A's 'Q' is all foreground across dots 0 to 7. No glyph from the first font is
    // solid there.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(pixel(f, k, 5), attributeColour(0xF));
    expectCell(f, 9, 0, 'Q', attributeColour(7), attributeColour(0), false);
}

TEST_F(VgaText, BlinkingForegroundFollowsTheFrameCount) {
    // Bit 7 is blink; bits 4 to 6 hold background 1; the low nibble is foreground Eh.
    putCell(0, 0, 'B', 0x9E);  // blink, background 1, foreground 0Eh
    expectCell(vga::captureFrame(), 0, 0, 'B', attributeColour(0xE), attributeColour(1), false);
    while (!(vga::frameCount() & 16)) idle();
    // The exact counts 16 and 32 show that the blink phase is bit 4 of the frame count, on for 16
    // frames and then off for 16. While off, the blinking cell is drawn entirely in its background
    // colour.
    EXPECT_EQ(vga::frameCount(), 16u) << "16 frames on";
    const vga::Frame& off = vga::captureFrame();
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 9; ++k) ASSERT_EQ(pixel(off, k, r), attributeColour(1));
    while (vga::frameCount() & 16) idle();
    EXPECT_EQ(vga::frameCount(), 32u) << "16 frames off";
    expectCell(vga::captureFrame(), 0, 0, 'B', attributeColour(0xE), attributeColour(1), false);
}

TEST_F(VgaText, BlinkOffGivesBrightBackgrounds) {
    // Mode control 04h keeps line graphics but clears bit 3, blink enable. Attribute bit 7 then
    // becomes background intensity: background 1 | 8 = 9.
    writeAttribute(0x10, 0x04);
    putCell(0, 0, 'B', 0x9E);
    while (!(vga::frameCount() & 16)) idle();
    // The foreground is still drawn in the frame-count phase that hid it in the previous test.
    expectCell(vga::captureFrame(), 0, 0, 'B', attributeColour(0xE), attributeColour(9), false);
}

TEST_F(VgaText, CursorCoversItsScanLinesAndBlinksEveryEightFrames) {
    putCell(1, 2, 'C', 0x1E);
    writeIndexed(0x3D4, 0x0A, 0x0D);
    writeIndexed(0x3D4, 0x0B, 0x0E);
    // A location of 0052h is cell 82, which is row 1 (80 cells) plus column 2: the cell holding
    // 'C'.
    writeIndexed(0x3D4, 0x0E, 0x00);
    writeIndexed(0x3D4, 0x0F, 82);
    // Counts cell rows lit across all nine dots in the foreground. Code 'C' is outside the
    // line-drawing range, so its ninth dot is always background and only cursor rows can count.
    auto cursorRowsLit = [](const vga::Frame& f) {
        int lit = 0;
        for (int r = 0; r < 16; ++r) {
            bool full = true;
            for (int k = 0; k < 9; ++k) full = full && pixel(f, 18 + k, 16 + r) == attributeColour(0xE);
            lit += full;
        }
        return lit;
    };
    EXPECT_EQ(cursorRowsLit(vga::captureFrame()), 2);
    while (!(vga::frameCount() & 8)) idle();
    EXPECT_EQ(vga::frameCount(), 8u);
    EXPECT_EQ(cursorRowsLit(vga::captureFrame()), 0);
    while (vga::frameCount() & 8) idle();
    EXPECT_EQ(cursorRowsLit(vga::captureFrame()), 2);
    writeIndexed(0x3D4, 0x0A, 0x2D);  // disabled
    EXPECT_EQ(cursorRowsLit(vga::captureFrame()), 0);
    // A start of 15 after an end of 14 gives an empty range, so no row is lit.
    writeIndexed(0x3D4, 0x0A, 0x0F);  // start after end: no cursor
    EXPECT_EQ(cursorRowsLit(vga::captureFrame()), 0);
}

TEST_F(VgaText, UnderlineShowsOnTheUnderlineRowForUnderlineAttributes) {
    writeIndexed(0x3D4, 0x14, 0x0D);
    putCell(0, 0, 0, 0x01);
    putCell(0, 1, 0, 0x02);
    const vga::Frame& f = vga::captureFrame();
    for (int k = 0; k < 9; ++k) {
        // Attribute 01h has foreground 1 and background 0, which draws an underline in its
        // foreground colour. 02h does not. Code 0 is blank, so only the underline can light the
        // row.
        EXPECT_EQ(pixel(f, k, 13), attributeColour(1));
        EXPECT_EQ(pixel(f, k, 12), attributeColour(0));
        EXPECT_EQ(pixel(f, 9 + k, 13), attributeColour(0));
    }
}

// Three rows show 'a', 'b' and 'c' so that scrolling can be traced by which glyph reaches the top.
TEST_F(VgaText, StartAddressAndPresetRowTakeEffectAtTheNextRetrace) {
    putCell(0, 0, 'a', 0x07);
    putCell(1, 0, 'b', 0x07);
    putCell(2, 0, 'c', 0x07);
    vga::Frame before = snapshot();
    writeIndexed(0x3D4, 0x0C, 0x00);
    // A start address of 80 begins the display at text row 1 ('b'). Preset row scan 5 then drops
    // its first five scan lines.
    writeIndexed(0x3D4, 0x0D, 80);
    writeIndexed(0x3D4, 0x08, 0x05);
    EXPECT_EQ(vga::captureFrame().pixels, before.pixels) << "not latched before the retrace";
    waitRetrace();
    const vga::Frame& f = vga::captureFrame();
    // 'b' shows its rows 5 to 15 on screen rows 0 to 10, so 'c' starts at y = 16 - 5 = 11.
    expectCell(f, 0, 0, 'b', attributeColour(7), attributeColour(0), false, 5);
    expectCell(f, 0, 11, 'c', attributeColour(7), attributeColour(0), false);
}

TEST_F(VgaText, WideRowsThroughTheOffsetRegisterAndA000Window) {
    // Miscellaneous 06h sets memory map 01b, which is A000h for 64K, and keeps chain odd/even for
    // text.
    writeIndexed(0x3CE, 0x06, 0x06);  // text memory at A000h, 64K
    // An offset of 80 spans 2*80 = 160 cells per memory row while the screen still shows 80. Codes
    // 1 + n % 250 are never 0, so every cell has a glyph.
    writeIndexed(0x3D4, 0x13, 80);    // rows of 160 cells
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 160; ++c) {
            uint16_t offset = uint16_t((row * 160 + c) * 2);
            pokeb(0xA000, offset, uint8_t(1 + (row * 160 + c) % 250));
            pokeb(0xA000, uint16_t(offset + 1), 0x07);
        }
    // A start address of 5 shows memory cell 5 first. Row 1 starts at 160 + 5 = 165, which the
    // checks below use.
    writeIndexed(0x3D4, 0x0D, 5);
    waitRetrace();
    const vga::Frame& f = vga::captureFrame();
    for (int c : {0, 1, 79}) {
        expectCell(f, c * 9, 0, 1 + (5 + c) % 250, attributeColour(7), attributeColour(0), false);
        expectCell(f, c * 9, 16, 1 + (165 + c) % 250, attributeColour(7), attributeColour(0), false);
    }
}

// pan is the value written to the horizontal panning register; shift is the resulting left shift
// in pixels. In 9-dot text, 8 gives no shift and n from 0 to 7 gives n + 1.
struct PanCase {
    uint8_t pan;
    int shift;
};

class VgaTextPanning : public VgaText, public ::testing::WithParamInterface<PanCase> {};

// Rows 0 and 1 (32 scan lines) get varied codes and colours, so any shift shows up. Columns past
// 720 - shift have no source and are not checked.
TEST_P(VgaTextPanning, NineDotPanningMovesThePictureLeft) {
    for (int c = 0; c < 80; ++c) putCell(0, c, uint8_t(c * 3), uint8_t(0x10 + c % 15));
    for (int c = 0; c < 80; ++c) putCell(1, c, uint8_t(c * 5), 0x4E);
    vga::Frame plain = snapshot();
    // 33h is register 13h with bit 5 set, so the display keeps the palette while panning is
    // written.
    writeAttribute(0x33, GetParam().pan);
    waitRetrace();
    const vga::Frame& f = vga::captureFrame();
    int shift = GetParam().shift;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x + shift < 720; ++x) ASSERT_EQ(pixel(f, x, y), pixel(plain, x + shift, y)) << x << "," << y;
}

// Covers no shift, a shift of one, a middle value and the largest shift.
INSTANTIATE_TEST_SUITE_P(Values, VgaTextPanning,
                         ::testing::Values(PanCase{8, 0}, PanCase{0, 1}, PanCase{3, 4}, PanCase{7, 8}));

// Mode 12h: 640 x 480 pixels, 16 colours in four planes, 80 bytes per line.
class VgaPlanar : public VgaRender {
protected:
    void SetUp() override {
        VgaRender::SetUp();
        vgatest::loadMode(vgatest::mode12);
    }
    // Sets bit p of the colour into plane p at byte y*80 + x/8 under mask 80h >> (x % 8). For
    // example, (13, 7) is byte 561 with bit 04h.
    static void putPixel(int x, int y, int colour) {
        uint16_t offset = uint16_t(y * 80 + x / 8);
        for (int p = 0; p < 4; ++p) {
            uint8_t b = vga::planeByte(p, offset);
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            setPlaneByte(p, offset, colour >> p & 1 ? b | bit : b & ~bit);
        }
    }
    // Pixels of many colours on every line, a different pattern per line.
    static void scatter() {
        // Each line starts at a different x (y*13 mod 17) and steps 23 pixels. Colours 1 to 15 are
        // never background 0, so every placed dot is visible.
        for (int y = 0; y < 480; ++y)
            for (int x = (y * 13) % 17; x < 640; x += 23) putPixel(x, y, 1 + (x + y) % 15);
    }
    // Line compare at a scan line below 256 (the mode table sets bits 8 and 9).
    static void setLineCompare(uint8_t line) {
        // Line compare bit 8 is overflow bit 4 and bit 9 is maximum scan line bit 6. Both are
        // clear in 2Eh and 00h, so the compare line is just the byte given.
        writeIndexed(0x3D4, 0x07, 0x2E);
        writeIndexed(0x3D4, 0x09, 0x00);
        writeIndexed(0x3D4, 0x18, line);
    }
};

TEST_F(VgaPlanar, PixelTakesItsColourFromTheFourPlanes) {
    putPixel(13, 7, 0xB);
    const vga::Frame& f = vga::captureFrame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    // Colour Bh is 1011b: planes 0, 1 and 3 have bit 04h set and plane 2 does not. The
    // neighbouring pixels stay 0.
    EXPECT_EQ(pixel(f, 13, 7), attributeColour(0xB));
    EXPECT_EQ(pixel(f, 12, 7), attributeColour(0));
    EXPECT_EQ(pixel(f, 14, 7), attributeColour(0));
    EXPECT_EQ(pixel(f, 13, 6), attributeColour(0));
}

TEST_F(VgaPlanar, PixelsDrawnThroughWriteMode2LandWhereExpected) {
    // Write mode 2: the low four bits of the CPU byte are a colour, one bit per plane, written
    // through the bit mask.
    writeIndexed(0x3CE, 0x05, 0x02);
    for (int x = 0; x < 16; ++x) {
        // The bit mask lets through only pixel x's bit of the byte.
        writeIndexed(0x3CE, 0x08, uint8_t(0x80 >> (x % 8)));
        // The read loads the latches with the current planes, so the masked-off pixels are written
        // back unchanged. Without it, earlier pixels of the same byte would take stale latch
        // values.
        peekb(0xA000, uint16_t(100 * 80 + x / 8));
        pokeb(0xA000, uint16_t(100 * 80 + x / 8), uint8_t(x));
    }
    const vga::Frame& f = vga::captureFrame();
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(f, x, 100), attributeColour(x)) << x;
}

TEST_F(VgaPlanar, PanningStartAddressAndLineCompareMoveThePicture) {
    scatter();
    vga::Frame plain = snapshot();
    writeAttribute(0x13, 3);
    writeIndexed(0x3D4, 0x0D, 80 * 2);  // two lines down
    setLineCompare(99);                 // lines after 99 restart at address 0
    waitRetrace();
    const vga::Frame& f = vga::captureFrame();
    for (int y = 0; y < 480; ++y) {
        int source = y <= 99 ? y + 2 : y - 100;
        for (int x = 0; x < 637; ++x) ASSERT_EQ(pixel(f, x, y), pixel(plain, x + 3, source)) << x << "," << y;
    }
}

TEST_F(VgaPlanar, PanningCompatibilityLeavesTheSplitUnpanned) {
    scatter();
    vga::Frame plain = snapshot();
    // Mode control 21h adds bit 5, pixel panning compatibility. After the line-compare split,
    // panning is treated as 0.
    writeAttribute(0x10, 0x21);
    writeAttribute(0x13, 5);
    setLineCompare(199);
    waitRetrace();
    const vga::Frame& f = vga::captureFrame();
    for (int x = 0; x < 635; ++x) {
        ASSERT_EQ(pixel(f, x, 150), pixel(plain, x + 5, 150));
        ASSERT_EQ(pixel(f, x, 250), pixel(plain, x, 50));
        ASSERT_EQ(pixel(f, x, 251), pixel(plain, x, 51));
    }
}

// Pixel (0, 0) is colour Fh. The palette then maps it to 3Fh, and the register writes below
// reshape it step by step.
TEST_F(VgaPlanar, ColourPathAppliesPlaneEnableColourSelectAndPelMask) {
    putPixel(0, 0, 0xF);
    writeAttribute(0x12, 0x07);
    EXPECT_EQ(pixel(vga::captureFrame(), 0, 0), attributeColour(7)) << "plane 3 disabled";
    writeAttribute(0x12, 0x0F);
    writeAttribute(0x10, 0x81);
    // With mode control bit 7 set, colour select bits 1 to 0 replace palette bits 5 to 4, and bits
    // 3 to 2 always supply bits 7 to 6. So 3Fh becomes C0h | 20h | 0Fh = EFh.
    writeAttribute(0x14, 0x0E);  // P5/P4 = 10b, P7/P6 = 11b
    EXPECT_EQ(pixel(vga::captureFrame(), 0, 0), dacColour(0xC0 | 0x20 | 0x0F));
    writeAttribute(0x10, 0x01);
    writeAttribute(0x14, 0x04);
    // With bit 7 clear, all six palette bits 3Fh are kept and colour select 04h adds only bits 7
    // to 6 = 01b, giving 7Fh.
    EXPECT_EQ(pixel(vga::captureFrame(), 0, 0), dacColour(0x40 | 0x3F));
    outp(0x3C6, 0x0F);
    // The PEL mask ANDs the DAC index: 7Fh & 0Fh = 0Fh.
    EXPECT_EQ(pixel(vga::captureFrame(), 0, 0), dacColour(0x0F));
}

TEST_F(VgaPlanar, InterleavedShiftMakesTwoBitPixelsFromPlanePairs) {
    // Graphics mode 20h sets the shift register interleave bit. Pixels 0 to 3 take two bits each
    // from plane 0, pixels 4 to 7 from plane 1, and planes 2 and 3 give the next two bits.
    writeIndexed(0x3CE, 0x05, 0x20);
    setPlaneByte(0, 0, 0xE4);  // pixels 3, 2, 1, 0
    setPlaneByte(1, 0, 0x1B);  // pixels 0, 1, 2, 3
    setPlaneByte(2, 0, 0xC0);  // high bits of pixel 0: 3 + 12
    const vga::Frame& f = vga::captureFrame();
    // Pixel 0 is 3 from plane 0 plus 3 << 2 from plane 2's top bits, which makes 15. The rest read
    // straight from E4h and then 1Bh.
    const int expected[8] = {15, 2, 1, 0, 0, 1, 2, 3};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(f, x, 0), attributeColour(expected[x])) << x;
}

TEST_F(VgaPlanar, EightBitColourPairsPlanarPixelsWithoutThe256Shift) {
    // Mode control 41h sets bit 6, 8-bit colour. Two adjacent 4-bit pixels join into one DAC
    // index, which halves the width to 320.
    writeAttribute(0x10, 0x41);
    setPlaneByte(0, 0, 0x80);  // planar pixel 0 = 1
    setPlaneByte(3, 0, 0x40);  // planar pixel 1 = 8
    const vga::Frame& f = vga::captureFrame();
    ASSERT_EQ(f.width, 320);
    // Planar pixels 0 and 1 (values 1 and 8) pair with the first in the high nibble to give 18h.
    // Planar pixels 2 and 3 are both 0.
    EXPECT_EQ(pixel(f, 0, 0), dacColour(0x18));
    EXPECT_EQ(pixel(f, 1, 0), dacColour(0));
}

// Sets the overscan colour to 2Ah, which is a DAC entry, not an attribute.
TEST_F(VgaPlanar, HostOwnedPaletteShowsTheOverscanColourAndScreenOffShowsBlack) {
    putPixel(0, 0, 0xF);
    writeAttribute(0x11, 0x2A);
    inp(0x3DA);
    // While the host owns the palette, every pixel shows the overscan colour, from the first to
    // the last.
    outp(0x3C0, 0x00);  // palette address source clear
    const vga::Frame& f = vga::captureFrame();
    EXPECT_EQ(pixel(f, 0, 0), dacColour(0x2A));
    EXPECT_EQ(pixel(f, 639, 479), dacColour(0x2A));
    inp(0x3DA);
    outp(0x3C0, 0x20);
    EXPECT_EQ(pixel(vga::captureFrame(), 0, 0), attributeColour(0xF));
    writeIndexed(0x3C4, 0x01, 0x21);
    // Clocking mode 21h sets bit 5, screen off. dacColour(0) is blue, so 0 here is plain black and
    // not entry 0.
    EXPECT_EQ(pixel(vga::captureFrame(), 0, 0), 0u);
}

// Each test loads its own 256-colour layout.
class VgaChunky : public VgaRender {};

TEST_F(VgaChunky, ChainedPixelIsOneByteAtYTimes320PlusX) {
    vgatest::loadMode(vgatest::mode13);
    // Chained mode 13h: byte y*320 + x is the pixel's DAC index. For example, 57*320 + 101 =
    // 18341.
    pokeb(0xA000, uint16_t(57 * 320 + 101), 200);
    pokeb(0xA000, uint16_t(199 * 320 + 319), 77);
    const vga::Frame& f = vga::captureFrame();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(pixel(f, 101, 57), dacColour(200));
    EXPECT_EQ(pixel(f, 100, 57), dacColour(0));
    EXPECT_EQ(pixel(f, 319, 199), dacColour(77));
}

TEST_F(VgaChunky, PanningBy2MovesOnePixel) {
    vgatest::loadMode(vgatest::mode13);
    for (int x = 0; x < 320; ++x) pokeb(0xA000, uint16_t(10 * 320 + x), uint8_t(x));
    // In 256-colour modes the panning value counts half-pixels, so 2 moves the picture one pixel.
    writeAttribute(0x13, 2);
    waitRetrace();
    const vga::Frame& f = vga::captureFrame();
    // Row 10 holds byte value x at pixel x, so pixel x now shows x + 1. The last pixel has no
    // source and is not checked.
    for (int x = 0; x < 319; ++x) ASSERT_EQ(pixel(f, x, 10), dacColour((x + 1) & 0xFF)) << x;
}

TEST_F(VgaChunky, UnchainedPixelIsInPlaneXMod4AtByteXDiv4) {
    vgatest::loadUnchained();
    // Pixel x lives in plane x % 4: 203 % 4 = 3, so map mask 08h.
    writeIndexed(0x3C4, 0x02, 1 << (203 % 4));
    pokeb(0xA000, uint16_t(150 * 80 + 203 / 4), 99);
    const vga::Frame& f = vga::captureFrame();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(pixel(f, 203, 150), dacColour(99));
    EXPECT_EQ(pixel(f, 202, 150), dacColour(0));
    EXPECT_EQ(pixel(f, 203, 151), dacColour(0));
    // Scrolling by display start: one scan line is 80 bytes.
    writeIndexed(0x3D4, 0x0C, uint16_t(80 * 100) >> 8);
    // 80*100 = 8000 = 1F40h is split across start address high and low. Scrolling down 100 lines
    // moves pixel row 150 to row 50.
    writeIndexed(0x3D4, 0x0D, uint16_t(80 * 100) & 0xFF);
    waitRetrace();
    EXPECT_EQ(pixel(vga::captureFrame(), 203, 50), dacColour(99));
}

TEST_F(VgaChunky, WideOffsetGivesLongerScanLines) {
    vgatest::loadUnchained();
    writeIndexed(0x3D4, 0x13, 51);  // 102 bytes per plane and scan line
    setPlaneByte(2, 102 * 3 + 1, 42);
    EXPECT_EQ(pixel(vga::captureFrame(), 6, 3), dacColour(42));
}

// A named setup function and the frame size it should produce.
struct SizeCase {
    const char* name;
    void (*setUp)();
    int width, height;
};

class VgaFrameSize : public VgaRender, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(VgaFrameSize, ComesFromTheRegisters) {
    GetParam().setUp();
    const vga::Frame& f = vga::captureFrame();
    EXPECT_EQ(f.width, GetParam().width) << GetParam().name;
    EXPECT_EQ(f.height, GetParam().height) << GetParam().name;
    // The pixel count always matches width times height.
    EXPECT_EQ(f.pixels.size(), size_t(f.width) * size_t(f.height));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VgaFrameSize,
    ::testing::Values(SizeCase{"text", [] { vgatest::loadMode(vgatest::mode03); }, 720, 400},
                      SizeCase{"8-dot text",
                               [] {
                                   vgatest::loadMode(vgatest::mode03);
                                   writeIndexed(0x3C4, 0x01, 0x01);
                               },
                               640, 400},
                      SizeCase{"350 lines", [] { vgatest::loadMode(vgatest::mode10); }, 640, 350},
                      SizeCase{"480 lines", [] { vgatest::loadMode(vgatest::mode12); }, 640, 480},
                      SizeCase{"chained", [] { vgatest::loadMode(vgatest::mode13); }, 320, 200},
                      SizeCase{"unchained", vgatest::loadUnchained, 320, 200},
                      SizeCase{"unchained 240", vgatest::loadUnchained240, 320, 240},
                      SizeCase{"unchained 400",
                               [] {
                                   vgatest::loadUnchained();
                                   writeIndexed(0x3D4, 0x09, 0x40);
                               },
                               320, 400}));

// Text mode, checked through renderCount(), which rises only when a capture actually redraws.
class VgaDirty : public VgaText {};

TEST_F(VgaDirty, UnchangedStateIsNotRenderedAgain) {
    putCell(0, 0, 'D', 0x07);
    vga::captureFrame();
    uint64_t count = vga::renderCount();
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count) << "nothing changed";
    pokeb(0xB800, 0, 'D');
    // These values are exactly what loadDistinctDac() gave entry 7, so the colour does not change.
    vgatest::setDac(0x07, 0x07, uint8_t((0x07 >> 6) * 20), uint8_t(63 - 0x07));
    // Graphics register 07h is color don't care, which the display does not use.
    writeIndexed(0x3CE, 0x07, 0x05);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count) << "same bytes, same colour, a register the display ignores";
    // 80*25*2 = 4000 bytes are on screen, so offset 4010 is past the last cell.
    pokeb(0xB800, 4000 + 10, 'Z');
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count) << "a cell beyond the screen";
    // Start address 10h is 16 cells, so after the retrace the screen starts at byte 20h.
    writeIndexed(0x3D4, 0x0D, 0x10);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count) << "a start address not yet latched";
    waitRetrace();
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "the latched start address";
    // Byte 22h is then the second visible cell.
    pokeb(0xB800, 0x20 + 2, 'E');
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "a visible cell";
    setPlaneByte(2, 'E' * 32 + 3, 0x55);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "a glyph";
    vgatest::setDac(0x07, 1, 2, 3);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "a colour";
    writeAttribute(0x01, 0x09);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "the attribute palette";
    writeIndexed(0x3D4, 0x0A, 0x0D);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "the cursor shown";
    writeIndexed(0x3D4, 0x0A, 0x20);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "the cursor hidden";
    // Cursor and blink are both off, so frames passing alone do not redraw.
    idleUntil(now() + 100 * nsPerMs);  // frames pass, no blinking attribute, no cursor
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count) << "no blink phase in use";
    // 23h is the attribute of the second visible cell. 87h sets its blink bit, so the redraw it
    // causes is counted without a check.
    pokeb(0xB800, 0x20 + 3, 0x87);
    vga::captureFrame();
    ++count;
    while (!(vga::frameCount() & 16)) idle();
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), ++count) << "a blink phase in use";
}

TEST_F(VgaDirty, OffscreenPlaneWritesDoNotRedrawAChunkyFrame) {
    vgatest::loadUnchained();
    vga::captureFrame();
    uint64_t count = vga::renderCount();
    // Unchained 320 x 200 shows 80*200 = 16000 bytes per plane, so offset 16005 is off screen.
    pokeb(0xA000, 16000 + 5, 9);  // the hidden copy below the window
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count);
    pokeb(0xA000, 5, 9);
    vga::captureFrame();
    EXPECT_EQ(vga::renderCount(), count + 1);
}

TEST_F(VgaRender, AnyRegisterValuesRenderWithinBounds) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential step; each value is bits 16 to 23 of the seed.
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 40; ++i) {
            switch (next() % 5) {
            case 0: writeIndexed(0x3D4, uint8_t(next() % 0x19), next()); break;
            case 1: writeIndexed(0x3C4, uint8_t(next() % 5), next()); break;
            case 2: writeIndexed(0x3CE, uint8_t(next() % 9), next()); break;
            case 3: writeAttribute(uint8_t(next() % 0x15), next()); break;
            default: pokeb(0xA000, uint16_t(next() << 8 | next()), next()); break;
            }
        }
        // Bit 0 stays set, which keeps CRTC and status at 3Dx so the random 3D4h writes still
        // reach the CRTC.
        outp(0x3C2, uint8_t(next() | 0x01));
        // Every tenth round latches the random start address and panning.
        if (round % 10 == 0) waitRetrace();
        const vga::Frame& f = vga::captureFrame();
        ASSERT_GE(f.width, 1);
        // The bounds used are up to 256 characters of 9 dots across and 1024 lines.
        ASSERT_LE(f.width, 256 * 9);
        ASSERT_GE(f.height, 1);
        ASSERT_LE(f.height, 1024);
        ASSERT_EQ(f.pixels.size(), size_t(f.width) * size_t(f.height));
    }
}

// Every DAC entry has its own colour here, so the index frame is right where each entry's
// colour is the RGB frame's pixel: in every mode, and after random register and memory writes
// (panning, splits, blink, plane enable, colour select, PEL mask, overscan). With the screen
// off the RGB frame is black and the index frame entry 0.
TEST_F(VgaRender, IndexFrameHoldsTheDacEntryOfEveryPixel) {
    void (*const modes[])() = {[] { vgatest::loadMode(vgatest::mode03); },
                               [] {
                                   vgatest::loadMode(vgatest::mode03);
                                   writeIndexed(0x3C4, 0x01, 0x01);
                               },
                               [] { vgatest::loadMode(vgatest::mode10); },
                               [] { vgatest::loadMode(vgatest::mode12); },
                               [] { vgatest::loadMode(vgatest::mode13); },
                               vgatest::loadUnchained};
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    // Every pixel must show the colour of its index-frame entry. On screen off it must be black
    // with entry 0.
    auto expectEntriesOfTheColours = [](int round) {
        const vga::Frame colours = snapshot();
        const vga::IndexFrame& entries = vga::captureIndexFrame();
        ASSERT_EQ(entries.width, colours.width);
        ASSERT_EQ(entries.height, colours.height);
        ASSERT_EQ(entries.pixels.size(), colours.pixels.size());
        // Reads clocking mode through its index and data ports to learn whether bit 5 (screen off)
        // is set.
        outp(0x3C4, 0x01);
        const bool screenOff = inp(0x3C5) & 0x20;
        for (size_t i = 0; i < colours.pixels.size(); ++i) {
            const uint32_t expected = screenOff ? 0u : dacColour(entries.pixels[i]);
            ASSERT_EQ(colours.pixels[i], expected) << "pixel " << i << ", round " << round;
            if (screenOff) {
                ASSERT_EQ(entries.pixels[i], 0) << "pixel " << i << ", round " << round;
            }
        }
    };
    for (auto loadMode : modes) {
        loadMode();
        // Random bytes fill all four planes, so each mode has content everywhere, including the
        // split source and font.
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            for (int p = 0; p < 4; ++p) setPlaneByte(p, uint16_t(offset), next());
        for (int round = 0; round < 12; ++round) {
            if (round > 0) {
                for (int i = 0; i < 6; ++i) {
                    switch (next() % 4) {
                    case 0: writeIndexed(0x3D4, uint8_t(next() % 0x19), next()); break;
                    // The random sequencer writes use indexes 1 to 4 only.
                    case 1: writeIndexed(0x3C4, uint8_t(1 + next() % 4), next()); break;
                    case 2: writeIndexed(0x3CE, uint8_t(next() % 9), next()); break;
                    default: writeAttribute(uint8_t(next() % 0x15), next()); break;
                    }
                }
                // Every third round also changes the PEL mask.
                if (round % 3 == 0) outp(0x3C6, next());
                // The retrace latches the random start address, panning and preset row.
                waitRetrace();
            }
            expectEntriesOfTheColours(round);
        }
        // The reads of 3DAh set the attribute flip-flop to index before each palette source write.
        inp(0x3DA);
        outp(0x3C0, 0x00);  // the host owns the palette: the overscan colour everywhere
        expectEntriesOfTheColours(-1);
        inp(0x3DA);
        outp(0x3C0, 0x20);
        writeIndexed(0x3C4, 0x01, 0x21);  // screen off
        expectEntriesOfTheColours(-2);
    }
}

// A capture request draws only its rows, each pixel the value its table gives the DAC entry:
// the same as the full frame's entries looked up, row for row, in text, 16 and 256 colours,
// with panning and a split; ranges past the frame are cut to it.
TEST_F(VgaRender, RequestedRowsHoldTheValuesOfTheirEntries) {
    void (*const modes[])() = {[] { vgatest::loadMode(vgatest::mode03); },
                               [] { vgatest::loadMode(vgatest::mode12); },
                               [] { vgatest::loadMode(vgatest::mode13); }};
    uint8_t valueOf[256];
    // 37 is odd, so i*37 + 11 mod 256 gives each entry a different value, and a wrong entry shows
    // as a wrong value.
    for (int i = 0; i < 256; ++i) valueOf[i] = uint8_t(i * 37 + 11);
    uint32_t seed = 99;
    for (auto loadMode : modes) {
        loadMode();
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            for (int p = 0; p < 4; ++p) setPlaneByte(p, uint16_t(offset), uint8_t((seed = seed * 1103515245u + 12345u) >> 16));
        // 50h goes into the low eight bits of the line compare register.
        writeIndexed(0x3D4, 0x18, 0x50);  // a split part-way down
        writeAttribute(0x13, 0x03);         // and panning
        waitRetrace();
        // This is the unrequested capture: all rows, starting at row 0.
        const vga::IndexFrame full = vga::captureIndexFrame();
        ASSERT_EQ(full.firstRow, 0);
        ASSERT_EQ(vga::frameHeight(), full.height);
        struct Range { int first, end, expectFirst, expectEnd; };
        // The cases are: the top rows, a middle span, a span past the bottom cut to the height, an
        // empty span giving no pixels, and a negative start cut to 0.
        for (Range r : {Range{0, 32, 0, 32}, Range{33, 70, 33, 70}, Range{full.height - 5, full.height + 40,
                        full.height - 5, full.height}, Range{10, 10, 10, 10}, Range{-4, 3, 0, 3}}) {
            vga::CaptureRequest request;
            request.valueOfEntry = valueOf;
            request.firstRow = r.first;
            request.endRow = r.end;
            const vga::IndexFrame& part = vga::captureIndexFrame(request);
            ASSERT_EQ(part.width, full.width);
            ASSERT_EQ(part.height, full.height);
            ASSERT_EQ(part.firstRow, r.expectFirst);
            ASSERT_EQ(part.pixels.size(), size_t(r.expectEnd - r.expectFirst) * size_t(full.width));
            // Pixel i of the part is pixel firstRow*width + i of the full frame, passed through
            // valueOf.
            for (size_t i = 0; i < part.pixels.size(); ++i)
                ASSERT_EQ(part.pixels[i], valueOf[full.pixels[size_t(r.expectFirst) * size_t(full.width) + i]])
                    << "rows " << r.first << "-" << r.end << ", pixel " << i;
        }
    }
}

// After writes to video memory alone the frame redraws only the rows that show a changed byte:
// it still equals a full render (the index frame, drawn afresh), and the rows outside the span
// it reports are those of the frame before. Writes are short runs, as a program draws, now and
// then a glyph; frames pass between some captures, so blink phases turn.
TEST_F(VgaRender, FrameRedrawnAfterMemoryWritesEqualsAFullRender) {
    void (*const modes[])() = {[] { vgatest::loadMode(vgatest::mode03); },
                               [] {
                                   vgatest::loadMode(vgatest::mode03);
                                   writeAttribute(0x13, 0x03);
                                   waitRetrace();
                               },
                               [] { vgatest::loadMode(vgatest::mode10); },
                               [] { vgatest::loadMode(vgatest::mode12); },
                               [] { vgatest::loadMode(vgatest::mode13); },
                               vgatest::loadUnchained};
    uint32_t seed = 4242;
    // Returns bits 12 to 27 of the seed, wide enough for the % 0x1000 and % 0x2000 picks.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint16_t(seed >> 12);
    };
    int mode = 0;
    for (auto loadMode : modes) {
        loadMode();
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            for (int p = 0; p < 4; ++p) setPlaneByte(p, uint16_t(offset), uint8_t(next()));
        vga::Frame before = snapshot();
        int partialRenders = 0;
        for (int round = 0; round < 40; ++round) {
            // A run of 1 to 40 bytes in one plane, like a short program write.
            const int plane = next() % 4, length = 1 + next() % 40;
            const uint16_t start = uint16_t(next() % 0x1000);  // on the screen in every mode
            for (int i = 0; i < length; ++i) setPlaneByte(plane, uint16_t(start + i), uint8_t(next()));
            // Every 13th round changes a byte of the plane 2 font area as well.
            if (round % 13 == 12) setPlaneByte(2, uint16_t(next() % 0x2000), uint8_t(next()));
            // Every fifth round waits up to 199 ms, so blink and cursor phases can turn.
            if (round % 5 == 4) idleUntil(now() + (next() % 200) * nsPerMs);
            // A render during this capture is seen as a change in the count around snapshot().
            const uint64_t renders = vga::renderCount();
            const vga::Frame after = snapshot();
            const vga::RowSpan rows = vga::lastRenderedRows();
            // A partial render is one that happened and redrew fewer rows than the frame has.
            if (vga::renderCount() != renders && rows.end - rows.first < after.height) ++partialRenders;
            const vga::IndexFrame& entries = vga::captureIndexFrame();
            ASSERT_EQ(entries.pixels.size(), after.pixels.size());
            ASSERT_EQ(after.pixels.size(), before.pixels.size());
            for (size_t i = 0; i < after.pixels.size(); ++i)
                ASSERT_EQ(after.pixels[i], dacColour(entries.pixels[i]))
                    << "mode " << mode << ", round " << round << ", pixel " << i;
            // Rows outside the reported span must equal the previous frame, since only changed
            // rows are redrawn.
            if (vga::renderCount() != renders)
                for (int y = 0; y < after.height; ++y) {
                    if (y >= rows.first && y < rows.end) continue;
                    for (int x = 0; x < after.width; ++x)
                        ASSERT_EQ(pixel(after, x, y), pixel(before, x, y)) << "mode " << mode << ", round " << round;
                }
            // The next round compares against this frame.
            before = after;
        }
        // At least 10 of the 40 rounds must redraw part of the frame, so the partial path is
        // exercised in every mode.
        EXPECT_GE(partialRenders, 10) << "mode " << mode;
        ++mode;
    }
}

}  // namespace
