// The cell rasteriser: pixels and palette entries of 320 x 200 cells, in stored lines and on
// the chained mode 13h screen, and the set/reset painting of 640 x 480 cells.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"
#include "pc/video/bios_video.h"
#include "support/test_machine.h"
#include "vornview/store/raster.h"

namespace {

using namespace reader;

// These are the values passed as the third argument of the cell functions. The blink-bit test
// shows that normal drops bit 7 of the attribute and ice keeps it as a brighter background.
constexpr uint8_t normal = 0, ice = 1;

// Reads the three 6-bit components that entry e holds in the palette buffer, which is separate
// from the DAC.
std::array<uint8_t, 3> entryColour(uint8_t e) {
    const uint8_t* p = &dynamicPalette.paletteBuffer[3 * e];
    return {p[0], p[1], p[2]};
}

std::array<uint8_t, 3> dacColour(uint8_t e) {
    // Writing the index to port 3C7h selects a DAC entry for reading, and three reads of port 3C9h
    // return its red, green and blue.
    pc::outp(0x3C7, e);
    std::array<uint8_t, 3> rgb{};
    for (auto& c : rgb) c = pc::inp(0x3C9);
    return rgb;
}

class RasterTest : public testsupport::MachineTest {
protected:
    // Each test starts with an empty palette and a fresh 176-byte line filled with 0EEh, so any
    // byte that the rasteriser writes by mistake shows.
    void SetUp() override {
        MachineTest::SetUp();
        resetPalette();
        uint16_t largest = 0;
        ASSERT_EQ(pc::dos::allocate(11, line, largest), 0);
        pc::fillFar({line, 0}, 0xEE, 176);  // guard values in the payload, links and slack
    }
    // Pixel rows of the stored line: the upper row is at bytes 0 to 79 and the lower row starts at
    // byte 80.
    uint8_t upper(int k) const { return pc::peekb(line, uint16_t(k)); }
    uint8_t lower(int k) const { return pc::peekb(line, uint16_t(80 + k)); }
    uint16_t line = 0;
};

TEST_F(RasterTest, FirstCellOfAPictureMakesForegroundThenBackground) {
    // Attribute 07h has foreground 7, which is (42,42,42), and background 0. The foreground entry
    // is made first and the background entry after it. Entry 0 is never handed out, so it stays
    // black and nextEntry becomes 3.
    drawCell320('A', 0x07, normal, line, 0);
    EXPECT_EQ(entryColour(1), (std::array<uint8_t, 3>{42, 42, 42}));
    EXPECT_EQ(entryColour(2), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(upper(0), 1);
    EXPECT_EQ(lower(0), 1);
    EXPECT_EQ(dynamicPalette.nextEntry, 3);
    EXPECT_EQ(entryColour(0), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(RasterTest, LightShadeIsOneQuarterBlend) {
    // Foreground 14 is (63,63,21) and background 1 is (0,0,42). One quarter of foreground gives
    // (63/4, 63/4, (21+3*42)/4) = (15,15,36). Only this single entry is made, and both pixels use
    // it.
    drawCell320(0xB0, 0x1E, normal, line, 5);
    EXPECT_EQ(entryColour(1), (std::array<uint8_t, 3>{15, 15, 36}));
    EXPECT_EQ(upper(5), 1);
    EXPECT_EQ(lower(5), 1);
    EXPECT_EQ(dynamicPalette.nextEntry, 2);
}

TEST_F(RasterTest, HalfBlocksLightOnePixelEach) {
    // 0xDC lights only the lower pixel, so its pair is the reverse of 0xDF's.
    drawCell320(0xDF, 0x1E, normal, line, 0);  // upper half: foreground entry 1, background 2
    drawCell320(0xDC, 0x1E, normal, line, 1);
    EXPECT_EQ(upper(0), 1);
    EXPECT_EQ(lower(0), 2);
    EXPECT_EQ(upper(1), 2);
    EXPECT_EQ(lower(1), 1);
    EXPECT_EQ(entryColour(1), (std::array<uint8_t, 3>{63, 63, 21}));
    EXPECT_EQ(entryColour(2), (std::array<uint8_t, 3>{0, 0, 42}));
}

TEST_F(RasterTest, OnlyTheColumnsWrittenChange) {
    // Column 79 writes bytes 79 and 159. Column 80 is past the line, and segment 0 stands for no
    // line at all.
    drawCell320(0xDB, 0x0C, normal, line, 79);
    drawCell320('x', 0x0C, normal, line, 80);  // past the cells: dropped
    drawCell320('x', 0x0C, normal, 0, 3);      // no line
    for (int i = 0; i < 176; ++i) {
        if (i == 79 || i == 159) continue;
        EXPECT_EQ(pc::peekb(line, uint16_t(i)), 0xEE) << "byte " << i;
    }
}

TEST_F(RasterTest, SameCombinationReusesItsEntryOtherKindsDoNot) {
    // The same character and attribute map to the same entry, so the second cell adds none.
    drawCell320(0xB1, 0x1E, normal, line, 0);
    drawCell320(0xB1, 0x1E, normal, line, 1);
    EXPECT_EQ(dynamicPalette.nextEntry, 2);
    drawCell320(0xB2, 0x1E, normal, line, 2);  // three quarters of the same colours
    drawCell320(0xB0, 0x1E, normal, line, 3);  // one quarter
    EXPECT_EQ(dynamicPalette.nextEntry, 4);
    EXPECT_EQ(upper(0), upper(1));
    EXPECT_NE(upper(2), upper(0));
    EXPECT_NE(upper(3), upper(2));
    // A plain colour never shares a cache byte with a blend of background 0.
    EXPECT_EQ(paletteEntry(0, 14, BlendPlain), 4);
    EXPECT_NE(paletteEntry(0, 14, BlendThreeQuarters), 4);
}

TEST_F(RasterTest, BlinkBitIsDroppedUnderNormalOnly) {
    // Attribute 9Fh sets bit 7. Under normal the background is 1, which is (0,0,42). Under ice it
    // is 9, which is (21,21,63). The foreground entry is the same in both cases.
    drawCell320(0xDF, 0x9F, normal, line, 0);
    EXPECT_EQ(entryColour(upper(0)), (std::array<uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ(entryColour(lower(0)), (std::array<uint8_t, 3>{0, 0, 42}));
    drawCell320(0xDF, 0x9F, ice, line, 1);
    EXPECT_EQ(entryColour(lower(1)), (std::array<uint8_t, 3>{21, 21, 63}));
    EXPECT_EQ(upper(1), upper(0));
}

// Every blend of every pair of colours against the arithmetic written out, and the cache
// byte that holds it.
TEST_F(RasterTest, EveryBlendMatchesItsFormula) {
    // The palette is reset for each background. That background then gets 16 foregrounds times 3
    // blends plus 16 plain colours, which makes 65 entries counting the reserved entry 0.
    for (int b = 0; b < 16; ++b) {
        resetPalette();
        for (int f = 0; f < 16; ++f) {
            for (int kind = 1; kind <= 3; ++kind) {
                // Kind 1 is three quarters foreground, kind 2 half and kind 3 one quarter. The
                // result is cached at entryCache[b][f+16*kind].
                const uint8_t e = paletteEntry(uint8_t(b), uint8_t(f), uint8_t(kind));
                EXPECT_EQ(dynamicPalette.entryCache[b][f + 16 * kind], e);
                const Rgb6 fg = StandardColours[f], bg = StandardColours[b];
                const int weight = kind == 1 ? 3 : kind == 2 ? 2 : 1;  // quarters of foreground
                const std::array<uint8_t, 3> want = {uint8_t((weight * fg.red + (4 - weight) * bg.red) / 4),
                                                     uint8_t((weight * fg.green + (4 - weight) * bg.green) / 4),
                                                     uint8_t((weight * fg.blue + (4 - weight) * bg.blue) / 4)};
                EXPECT_EQ(entryColour(e), want) << "bg " << b << " fg " << f << " kind " << kind;
            }
            const uint8_t plain = paletteEntry(uint8_t(b), uint8_t(f), BlendPlain);
            // Plain colours ignore the background and are cached in row 0.
            EXPECT_EQ(dynamicPalette.entryCache[0][f], plain);
            EXPECT_EQ(entryColour(plain),
                      (std::array<uint8_t, 3>{StandardColours[f].red, StandardColours[f].green, StandardColours[f].blue}));
        }
        EXPECT_EQ(dynamicPalette.nextEntry, 1 + 16 * 3 + 16);
    }
}

TEST_F(RasterTest, PairCodesGiveTheirPixels) {
    struct Case {
        uint8_t code;
        bool blend, upperFore, lowerFore;
    };
    // Bit 1 of a code means the upper pixel is foreground and bit 0 means the lower pixel is.
    // Codes 7, 0Bh and 0Fh are blends, where one entry serves both pixels.
    const Case cases[] = {{0, false, false, false}, {1, false, false, true}, {2, false, true, false},
                          {3, false, true, true},   {7, true, false, false}, {0xB, true, false, false},
                          {0xF, true, false, false}};
    // Every one of the 256 characters must yield one of the seven codes above.
    for (int c = 0; c < 256; ++c) {
        resetPalette();
        uint8_t up = 0, down = 0;
        cellPixels320(uint8_t(c), 12, 1, up, down);
        const uint8_t code = pairCode(uint8_t(c));
        bool known = false;
        for (const Case& k : cases) {
            if (k.code != code) continue;
            known = true;
            if (k.blend) {
                EXPECT_EQ(up, 1) << c;
                EXPECT_EQ(down, 1) << c;
                EXPECT_EQ(dynamicPalette.nextEntry, 2) << c;
            } else {
                // The foreground entry is made first, so it is 1 and the background is 2, even
                // when neither pixel uses the foreground.
                EXPECT_EQ(up, k.upperFore ? 1 : 2) << c;  // foreground's entry is made first
                EXPECT_EQ(down, k.lowerFore ? 1 : 2) << c;
                EXPECT_EQ(dynamicPalette.nextEntry, 3) << c;
            }
        }
        EXPECT_TRUE(known) << "character " << c << " has pair code " << int(code);
    }
}

TEST_F(RasterTest, ControlCharactersBorrowAPrintableGlyph) {
    for (int c = 0; c < 0x20; ++c) {
        const uint8_t standIn = ControlStandIn[c];
        ASSERT_GE(standIn, 0x20) << c;
        EXPECT_EQ(pairCode(uint8_t(c)), PairCodeTable[standIn - 0x20]);
        EXPECT_EQ(cellPattern(uint8_t(c)), PatternTable[standIn - 0x20]);
    }
    EXPECT_EQ(cellPattern(0), 0x00);  // NUL, the blank cell of a fresh line, stays blank
}

TEST_F(RasterTest, FullPaletteSharesTheNearestColourAndNeverWraps) {
    std::vector<std::array<uint8_t, 3>> before;
    int made = 0;
    // This loop makes 255 entries: the 16 plain colours, then kind-1 blends until the palette is
    // full. As a result, no half blend (kind 2) exists yet.
    for (int kind = 0; kind < 4 && made < 255; ++kind)
        for (int b = 0; b < 16 && made < 255; ++b)
            for (int f = 0; f < 16 && made < 255; ++f) {
                if (kind == 0 && b > 0) continue;
                paletteEntry(uint8_t(b), uint8_t(f), uint8_t(kind));
                ++made;
            }
    // A nextEntry of 0 marks a full palette, since entry 0 is never handed out.
    ASSERT_EQ(dynamicPalette.nextEntry, 0);
    std::array<uint8_t, 768> buffer;
    std::copy(std::begin(dynamicPalette.paletteBuffer), std::end(dynamicPalette.paletteBuffer), buffer.begin());

    // Half of white over light red: (63, 42, 42); the nearest entries are searched.
    uint8_t rgb[3];
    blendColour(12, 15, BlendHalf, rgb);
    ASSERT_EQ(dynamicPalette.entryCache[12][15 + 32], 0);
    const uint8_t e = paletteEntry(12, 15, BlendHalf);
    EXPECT_NE(e, 0);
    // A brute-force search over entries 1 to 255 by squared distance. The entry returned must
    // reach the same minimum, though a tie may pick a different index.
    int best = 1 << 30;
    for (int i = 1; i < 256; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += (buffer[3 * i + c] - rgb[c]) * (buffer[3 * i + c] - rgb[c]);
        best = std::min(best, d);
    }
    int got = 0;
    for (int c = 0; c < 3; ++c) got += (buffer[3 * e + c] - rgb[c]) * (buffer[3 * e + c] - rgb[c]);
    EXPECT_EQ(got, best);
    // The shared entry is cached, so later cells with the same colours keep using it.
    EXPECT_EQ(paletteEntry(12, 15, BlendHalf), e);  // cached: the same cells stay the same colour
    EXPECT_EQ(dynamicPalette.nextEntry, 0);
    // When the palette is full, no entry is overwritten.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), dynamicPalette.paletteBuffer));
    // Earlier combinations keep their entries.
    EXPECT_EQ(paletteEntry(0, 7, BlendPlain), 8);
}

// Ansimation: mode 13h, chained; entries go to the DAC during the retrace.
class ChunkyScreenTest : public testsupport::MachineTest {
protected:
    // The whole segment is filled with the guard value 0EEh. DacAtOnce makes new entries reach the
    // DAC as well as the buffer.
    void SetUp() override {
        MachineTest::SetUp();
        testsupport::int10(0x0013);
        for (uint32_t o = 0; o < 0x10000; ++o) pc::pokeb(0xA000, uint16_t(o), 0xEE);
        resetPalette(DacAtOnce);
    }
    static uint8_t pixel(int x, int y) { return pc::inspectLinear(0xA0000 + uint32_t(y * 320 + x)); }
};

// The offset is cell row 3 at column 5, which puts the pixels at x 125 on rows 6 and 7. Bit 3 of
// port 3DAh is the vertical retrace, and it must still be set after the draw.
TEST_F(ChunkyScreenTest, CellLandsCentredAndItsEntriesReachTheDac) {
    drawCell320Screen(0xDF, 0x1E, normal, 0, uint16_t(3 * 640 + 120 + 5));
    EXPECT_TRUE(pc::inp(0x3DA) & 0x08) << "the DAC was written during a vertical retrace";
    EXPECT_EQ(pixel(125, 6), 1);
    EXPECT_EQ(pixel(125, 7), 2);
    EXPECT_EQ(dacColour(1), (std::array<uint8_t, 3>{63, 63, 21}));
    EXPECT_EQ(dacColour(2), (std::array<uint8_t, 3>{0, 0, 42}));
    // Row 204 runs past the end of the segment, so the scan stops at offset 0FFFFh.
    for (int y = 0; y < 204; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x == 125 && (y == 6 || y == 7)) continue;
            if (y * 320 + x > 0xFFFF) break;
            ASSERT_EQ(pixel(x, y), 0xEE) << x << "," << y;
        }
}

TEST_F(ChunkyScreenTest, WideDoublesEachPixel) {
    // This is cell row 1 at column 79, so x = 80+2*79 = 238 and both 238 and 239 are drawn. 0xDC
    // puts foreground 10, which is (21,63,21), below, and background 4, which is (42,0,0), above.
    // x 199 would be the normal-width pixel, and it stays untouched.
    drawCell320Screen(0xDC, 0x4A, normal, 1, uint16_t(640 + 120 + 79));
    const int x = 80 + 2 * 79;
    EXPECT_EQ(pixel(x, 2), pixel(x + 1, 2));
    EXPECT_EQ(pixel(x, 3), pixel(x + 1, 3));
    EXPECT_EQ(dacColour(pixel(x, 3)), (std::array<uint8_t, 3>{21, 63, 21}));
    EXPECT_EQ(dacColour(pixel(x, 2)), (std::array<uint8_t, 3>{42, 0, 0}));
    EXPECT_EQ(pixel(x - 1, 2), 0xEE);
    EXPECT_EQ(pixel(x + 2, 2), 0xEE);
    EXPECT_EQ(pixel(120 + 79, 2), 0xEE);
}

TEST_F(ChunkyScreenTest, GreyscaleSumsEachNewEntry) {
    // DacAtOnceGrey sends the grey level of each new entry to the DAC while the buffer keeps the
    // colour.
    resetPalette(DacAtOnceGrey);
    drawCell320Screen(0xDB, 0x0E, 3, 0, 120);
    const uint8_t g = pc::bios::greyLevel(63, 63, 21);
    EXPECT_EQ(dacColour(1), (std::array<uint8_t, 3>{g, g, g}));
    EXPECT_EQ(entryColour(1), (std::array<uint8_t, 3>{63, 63, 21}));  // the buffer keeps colour
}

TEST_F(ChunkyScreenTest, OffsetsOffThePictureDrawNothing) {
    // 0 and 119 lie left of the band. 200 is column 80, which is past the last cell in both
    // widths. The rest fall outside the rows that may be drawn.
    for (uint16_t offset : {uint16_t(0), uint16_t(119), uint16_t(200), uint16_t(201 * 320 + 130),
                            uint16_t(0xFFFF), uint16_t(0 - 640 + 130)})
        for (uint8_t wide : {uint8_t(0), uint8_t(1)}) drawCell320Screen(0xDB, 0x1F, normal, wide, offset);
    for (uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(pc::inspectLinear(0xA0000 + o), 0xEE) << o;
    // The staging row below the screen (pixel rows 200 and 201) is drawn.
    drawCell320Screen(0xDB, 0x1F, normal, 0, uint16_t(200 * 320 + 120));
    EXPECT_NE(pixel(120, 200), 0xEE);
}

// Ansimation: mode 12h, cells painted through the latches.
class PlanarCellTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        testsupport::int10(0x0012);
        // Guard pattern: every pixel colour 5 (planes 0 and 2 set).
        for (uint32_t o = 0; o < 0x10000; ++o)
            for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(o), (p == 0 || p == 2) ? 0xFF : 0x00);
    }
    // Rebuilds a pixel's colour from bit 7-(x%8) of its byte in each plane, with plane p giving
    // bit p.
    static int colour(int x, int y) {
        int c = 0;
        for (int p = 0; p < 4; ++p) c |= ((pc::vga::planeByte(p, uint16_t(y * 80 + x / 8)) >> (7 - x % 8)) & 1) << p;
        return c;
    }
    // 819 rows reach the end of the segment (65536/80 is 819.2). Every pixel outside the rectangle
    // must still have guard colour 5.
    static void expectOnlyInside(int x0, int y0, int w, int h) {
        for (int y = 0; y < 819; ++y)
            for (int x = 0; x < 640; ++x) {
                if (y * 80 + x / 8 > 0xFFFF) return;
                if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) continue;
                ASSERT_EQ(colour(x, y), 5) << x << "," << y;
            }
    }
};

TEST_F(PlanarCellTest, FullBlockAndSpaceFillTheCell) {
    // Normal cells are 2 pixels wide and 4 pixels tall from x 240. Row 2, column 5 is therefore x
    // 250 and y 8 to 11. The space next to it shows only its background, 1.
    drawCell640(0xDB, 0x1E, normal, 0, 2, 5);
    drawCell640(' ', 0x1E, normal, 0, 2, 6);
    for (int y = 8; y < 12; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(colour(240 + 10 + x, y), 14);
            EXPECT_EQ(colour(240 + 12 + x, y), 1);
        }
    expectOnlyInside(250, 8, 4, 4);
    pc::outp(0x3CE, 0x05);
    EXPECT_EQ(pc::inp(0x3CF) & 3, 0);  // write mode 0
    pc::outp(0x3CE, 0x01);
    // Register 1 of the graphics controller is enable set/reset. 0Fh there, together with write
    // mode 0, is the state the painting leaves.
    EXPECT_EQ(pc::inp(0x3CF), 0x0F);   // enable set/reset on every plane
}

TEST_F(PlanarCellTest, PatternRowsAndNormalBackground) {
    // Attribute 9Ch has foreground 12 and background 9. Under normal, bit 7 is dropped and the
    // background is 1. Under ice, the background of the unlit pixel at (241,0) is 9.
    drawCell640('A', 0x9C, normal, 0, 0, 0);  // pattern ACh: 10 / 10 / 11 / 00
    const int want[4][2] = {{12, 1}, {12, 1}, {12, 12}, {1, 1}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(colour(240 + x, y), want[y][x]) << x << "," << y;
    drawCell640('A', 0x9C, ice, 0, 0, 0);
    EXPECT_EQ(colour(241, 0), 9);
}

TEST_F(PlanarCellTest, WideLeftHalfBlockShowsStripes) {
    // Wide cells are 4 pixels wide. Row 119 is y 476 to 479, and column 79 starts at x 160+4*79 =
    // 476, the last cell of the screen. The full block to its left is all colour 15.
    drawCell640(0xDD, 0x2F, normal, 1, 119, 79);  // the last cell of the screen
    drawCell640(0xDB, 0x2F, normal, 1, 119, 78);
    const int x0 = 160 + 4 * 79;
    for (int y = 476; y < 480; ++y) {
        const int stripes[4] = {15, 2, 15, 2};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(colour(x0 + x, y), stripes[x]);
            EXPECT_EQ(colour(x0 - 4 + x, y), 15);
        }
    }
    expectOnlyInside(x0 - 4, 476, 8, 4);
}

TEST_F(PlanarCellTest, RowsAndColumnsOffThePictureDrawNothing) {
    // Rows -1, 121, 203 and 100000 and columns -1, 80 and 1000 lie outside the 120 staging row and
    // the 80 columns, so none of them may change a pixel.
    for (int row : {-1, 121, 203, 100000})
        for (int column : {0, 79}) drawCell640(0xDB, 0x1F, normal, 0, row, column);
    for (int column : {-1, 80, 1000}) drawCell640(0xDB, 0x1F, normal, 1, 5, column);
    expectOnlyInside(0, 0, 0, 0);
    // Row 120 is the staging cell row, which starts at pixel row 480 below the screen.
    drawCell640(0xDB, 0x1F, normal, 0, 120, 0);  // the staging row below the screen
    EXPECT_EQ(colour(240, 480), 15);
}

}  // namespace
