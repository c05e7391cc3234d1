// The four planes set and copied as one word per offset, as whole-memory checks use them.
#include <gtest/gtest.h>

#include <vector>

#include "vga_fixture.h"

using namespace pc;

namespace {

class VgaPlanes : public VgaTest {};

std::vector<uint32_t> pattern() {
    std::vector<uint32_t> cells(0x10000);
    for (uint32_t o = 0; o < cells.size(); ++o) cells[o] = o * 0x9E3779B1u;
    return cells;
}

TEST_F(VgaPlanes, WordNHoldsOffsetNOfPlanePInByteP) {
    const std::vector<uint32_t> cells = pattern();
    vga::setPlanes(cells);
    for (uint32_t o : {0u, 1u, 0x1234u, 0xFFFFu})
        for (int p = 0; p < 4; ++p) EXPECT_EQ(vga::planeByte(p, uint16_t(o)), uint8_t(cells[o] >> (8 * p))) << o;
    std::vector<uint32_t> copy;
    vga::copyPlanes(copy);
    EXPECT_EQ(copy, cells);
    // A vector of another size changes nothing.
    vga::setPlanes(std::vector<uint32_t>(16, 0));
    vga::copyPlanes(copy);
    EXPECT_EQ(copy, cells);
}

TEST_F(VgaPlanes, PlanesSetShowInTheNextFrame) {
    vgatest::loadMode(vgatest::mode12);
    // Every DAC entry but 0 white.
    outp(0x3C8, 1);
    for (int i = 0; i < 255 * 3; ++i) outp(0x3C9, 63);
    waitFrames(2);
    std::vector<uint32_t> cells(0x10000, 0);
    vga::setPlanes(cells);
    const std::vector<uint32_t> black = vga::captureFrame().pixels;
    cells[51 * 80 + 16] = 0xFFFFFFFF;  // eight white pixels on row 51
    vga::setPlanes(cells);
    EXPECT_NE(vga::captureFrame().pixels, black);
}

}  // namespace
