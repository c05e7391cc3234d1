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
    vga::setPlaneCells(0, cells.data(), 0x10000);
    for (uint32_t o : {0u, 1u, 0x1234u, 0xFFFFu})
        for (int p = 0; p < 4; ++p) EXPECT_EQ(vga::planeByte(p, uint16_t(o)), uint8_t(cells[o] >> (8 * p))) << o;
    std::vector<uint32_t> copy(0x10000);
    vga::copyPlaneCells(0, copy.data(), 0x10000);
    EXPECT_EQ(copy, cells);
    // Words past the end of the planes are neither read nor written.
    const std::vector<uint32_t> zeros(16, 0);
    vga::setPlaneCells(0xFFF8, zeros.data(), 16);
    std::vector<uint32_t> tail(16);
    vga::copyPlaneCells(0xFFF0, tail.data(), 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(tail[i], i < 8 ? cells[0xFFF0 + i] : 0u) << i;
    std::vector<uint32_t> untouched(4, 0xDEADBEEF);
    vga::copyPlaneCells(0x10000, untouched.data(), 4);
    EXPECT_EQ(untouched, std::vector<uint32_t>(4, 0xDEADBEEF));
}

TEST_F(VgaPlanes, PlanesSetShowInTheNextFrame) {
    vgatest::loadMode(vgatest::mode12);
    // Every DAC entry but 0 white.
    outp(0x3C8, 1);
    for (int i = 0; i < 255 * 3; ++i) outp(0x3C9, 63);
    waitFrames(2);
    std::vector<uint32_t> cells(0x10000, 0);
    vga::setPlaneCells(0, cells.data(), 0x10000);
    const std::vector<uint32_t> black = vga::captureFrame().pixels;
    const uint32_t white = 0xFFFFFFFF;  // eight white pixels on row 51
    vga::setPlaneCells(51 * 80 + 16, &white, 1);
    EXPECT_NE(vga::captureFrame().pixels, black);
}

}  // namespace
