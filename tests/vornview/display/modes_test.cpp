// The view layouts and their mode set-up.
#include <gtest/gtest.h>

#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"
#include "vornview/display/view_modes.h"

namespace {

using namespace display;

TEST(ViewLayoutTest, ResolutionCodesMapToLayoutsAndWideFlags) {
    struct Case {
        uint8_t resolution, layout, wide, partner;
    };
    // Even codes are plain and odd codes Wide, and the partner of each pair is its odd code.
    const Case cases[] = {{0, Text25, 0, 1},    {1, Text50, 0, 1},    {2, Chunky320, 0, 3},
                          {3, Chunky320, 1, 3}, {4, Planar640, 0, 5}, {5, Planar640, 1, 5}};
    for (const Case& c : cases) {
        // wide starts at 9 so the check proves that viewLayoutOf writes it.
        uint8_t wide = 9;
        EXPECT_EQ(viewLayoutOf(c.resolution, wide), c.layout) << int(c.resolution);
        EXPECT_EQ(wide, c.wide) << int(c.resolution);
        EXPECT_EQ(partnerResolution(c.resolution), c.partner) << int(c.resolution);
    }
    // Each row gives rows per page, bytes per cell, row bytes and home offset for layouts 0 to 3
    // in turn.
    const uint16_t geometry[4][4] = {{25, 2, 160, 0}, {50, 2, 160, 0}, {100, 1, 640, 120}, {120, 2, 160, 0}};
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(layoutTable[l].rowsPerPage, geometry[l][0]);
        EXPECT_EQ(layoutTable[l].bytesPerCell, geometry[l][1]);
        EXPECT_EQ(layoutTable[l].rowBytes, geometry[l][2]);
        EXPECT_EQ(layoutTable[l].homeOffset, geometry[l][3]);
    }
}

class ModesTest : public testsupport::MachineTest {};

TEST_F(ModesTest, TextLayoutsSetRowsBlinkAndCursor) {
    struct Case {
        uint8_t layout, colourOption;
        uint8_t rows, charHeight, blink;
    };
    const Case cases[] = {{Text25, 0, 25, 16, 1}, {Text25, 1, 25, 16, 0}, {Text25, 2, 25, 16, 0},
                          {Text25, 3, 25, 16, 0}, {Text50, 0, 50, 8, 1},  {Text50, 1, 50, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout) * 10 + c.colourOption);
        setViewMode(c.layout, c.colourOption);
        // Both text layouts use BIOS mode 3. The rows come from the BIOS data area's
        // rows-minus-one byte.
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 3);
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::screenRowsMinus1) + 1, c.rows);
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::charHeight), c.charHeight);
        // Bit 5 of the mode control byte is blink. It is on only with colour option 0.
        EXPECT_EQ((pc::peekb(pc::bda::segment, pc::bda::modeControl) >> 5) & 1, c.blink);
        // Every text case leaves the cursor shape at 0x2020.
        EXPECT_EQ(pc::peekw(pc::bda::segment, pc::bda::cursorShape), 0x2020);
    }
}

TEST_F(ModesTest, GraphicLayoutsSetTheirBiosModes) {
    setViewMode(Planar640, 0);
    // These are the standard BIOS modes 0x12 (640 x 480, 16 colours) and 0x13 (320 x 200, 256
    // colours).
    EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 0x12);
    setViewMode(Chunky320, 1);
    EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 0x13);
}

}  // namespace
