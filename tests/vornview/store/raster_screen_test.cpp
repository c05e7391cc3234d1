// Ansimation's graphic scroll and erase steps: what moves, what takes the colour, and that
// nothing outside the picture's band or the used video memory changes.
#include <gtest/gtest.h>

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"
#include "support/test_machine.h"
#include "vornview/store/raster_screen.h"

namespace {

using namespace reader;

// The value depends on both the offset and the offset shifted down by 8 bits, so a byte copied
// from another row or column almost never matches. For example, offset 0 gives 1 and offset 320
// gives 72.
uint8_t chunkyPattern(uint32_t o) { return uint8_t(o * 13 + (o >> 8) * 7 + 1); }

// The parameter is the wide flag. The whole 64 KiB segment is filled, including the bytes past the
// 64000 visible pixels.
class ChunkyStepTest : public testsupport::MachineTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        testsupport::int10(0x0013);
        for (uint32_t o = 0; o < 0x10000; ++o) pc::pokeb(0xA000, uint16_t(o), chunkyPattern(o));
    }
    // Reads video memory at its linear address, without going through the VGA.
    static uint8_t at(uint32_t o) { return pc::inspectLinear(0xA0000 + o); }
};

TEST_P(ChunkyStepTest, ScrollMovesTheBandUpTwoRows) {
    const uint8_t wide = GetParam();
    // The picture band is 80 pixels wide when normal (x 120 to 199) and 160 pixels wide when wide
    // (x 80 to 239).
    const uint32_t left = wide ? 80 : 120, right = wide ? 240 : 200;
    scrollUpScreen320(wide);
    for (uint32_t o = 0; o < 0x10000; ++o) {
        const uint32_t y = o / 320, x = o % 320;
        uint8_t want = chunkyPattern(o);
        // Rows 0-199 take the rows two below (the staging rows 200-201 included), which are
        // then cleared.
        if (x >= left && x < right && y <= 201) want = y <= 199 ? chunkyPattern(o + 640) : 0;
        ASSERT_EQ(at(o), want) << x << "," << y;
    }
}

TEST_P(ChunkyStepTest, EraseToEndOfLineStaysInTheCursorRow) {
    const uint8_t wide = GetParam();
    // Offsets count 640 bytes per cell row plus 120 plus the column, so 7*640+120+70 is cell row 7
    // (pixel rows 14 and 15) at column 70. That is x 190 when normal and x 80+2*70 = 220 when
    // wide.
    eraseToEndOfLine320Screen(wide, uint16_t(7 * 640 + 120 + 70), 0x42);
    eraseToEndOfLine320Screen(wide, uint16_t(7 * 640 + 100), 0x43);   // left of the picture
    eraseToEndOfLine320Screen(wide, uint16_t(0xFFFF), 0x44);          // below the staging row
    // The erase runs from the cursor's column to the right edge of the band.
    const uint32_t from = wide ? 80 + 140 : 190, to = wide ? 240 : 200;
    for (uint32_t o = 0; o < 0x10000; ++o) {
        const uint32_t y = o / 320, x = o % 320;
        const bool erased = (y == 14 || y == 15) && x >= from && x < to;
        ASSERT_EQ(at(o), erased ? 0x42 : chunkyPattern(o)) << x << "," << y;
    }
}

// clearScreen320 fills the 320 x 200 page of 64000 bytes and leaves the last 1536 bytes of the
// segment as they were.
TEST_P(ChunkyStepTest, ClearFillsThePageOnly) {
    clearScreen320(0x17);
    for (uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(at(o), o < 64000 ? 0x17 : chunkyPattern(o)) << o;
}

INSTANTIATE_TEST_SUITE_P(NormalAndWide, ChunkyStepTest, ::testing::Values(uint8_t(0), uint8_t(1)));

class LineEraseTest : public testsupport::MachineTest {};

// A stored line holds 11 paragraphs, or 176 bytes: the upper pixel row at bytes 0 to 79 and the
// lower pixel row at bytes 80 to 159. Erasing from column 75 therefore clears bytes 75 to 79 and
// 155 to 159. A start at column 80 is past the cells and changes nothing.
TEST_F(LineEraseTest, StoredLineErasesBothRowsFromTheColumn) {
    uint16_t line = 0, largest = 0;
    ASSERT_EQ(pc::dos::allocate(11, line, largest), 0);
    pc::fillFar({line, 0}, 0xEE, 176);
    eraseToEndOfLine320(line, 75, 3);
    eraseToEndOfLine320(line, 80, 4);
    for (int i = 0; i < 176; ++i) {
        const bool erased = (i >= 75 && i < 80) || (i >= 155 && i < 160);
        EXPECT_EQ(pc::peekb(line, uint16_t(i)), erased ? 3 : 0xEE) << i;
    }
}

// Mode 12h has 80 bytes per pixel row in each of its four planes.
class PlanarStepTest : public testsupport::MachineTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        testsupport::int10(0x0012);
        for (uint32_t o = 0; o < 0x10000; ++o)
            for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(o), pattern(p, o));
    }
    // The term p*61 makes the four planes differ at every offset, so a byte copied between planes
    // would show.
    static uint8_t pattern(int p, uint32_t o) { return uint8_t(o * 5 + (o >> 7) + p * 61); }
};

TEST_P(PlanarStepTest, ScrollMovesTheBandUpFourRowsInEveryPlane) {
    const uint8_t wide = GetParam();
    // The band in bytes is 30 to 49 when normal (x 240 to 399) and 20 to 59 when wide (x 160 to
    // 479).
    const uint32_t first = wide ? 20 : 30, end = wide ? 60 : 50;
    scrollUpScreen640(wide);
    for (uint32_t o = 0; o < 0x10000; ++o) {
        const uint32_t y = o / 80, b = o % 80;
        const bool inBand = b >= first && b < end;
        // The staging rows 480-483 move up and are then cleared to colour 0.
        const bool cleared = inBand && y >= 480 && y <= 483;
        // Four pixel rows of 80 bytes make the source 320 bytes further on.
        const bool moved = inBand && y < 480;
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(pc::vga::planeByte(p, uint16_t(o)), cleared ? 0 : pattern(p, moved ? o + 320 : o))
                << p << ":" << b << "," << y;
    }
    // Index 5 of the graphics controller is the mode register. Its low two bits must be back at
    // write mode 0 after the scroll.
    pc::outp(0x3CE, 0x05);
    EXPECT_EQ(pc::inp(0x3CF) & 3, 0);
}

TEST_P(PlanarStepTest, ClearPaintsEveryRowOfTheScreen) {
    clearScreen640(uint8_t(GetParam() ? 0x0B : 0x04));
    const uint8_t colour = GetParam() ? 0x0B : 0x04;
    // 480 rows of 80 bytes make 38400 bytes. Each plane is all ones where its bit of the colour is
    // set. For example, colour 0Bh fills planes 0, 1 and 3 and leaves plane 2 empty.
    for (uint32_t o = 0; o < 0x10000; ++o)
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(pc::vga::planeByte(p, uint16_t(o)), o < 38400 ? ((colour >> p) & 1 ? 0xFF : 0x00) : pattern(p, o))
                << p << ":" << o;
}

INSTANTIATE_TEST_SUITE_P(NormalAndWide, PlanarStepTest, ::testing::Values(uint8_t(0), uint8_t(1)));

}  // namespace
