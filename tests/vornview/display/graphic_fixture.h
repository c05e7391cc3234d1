// A fixture for the graphic thumbnail tests: a booted PC, corpus pictures as LineBlock
// chains in either layout, and readers of the planes and frames.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphic_cells.h"
#include "pc/vga/vga.h"
#include "support/test_machine.h"
#include "vornview/display/graphic.h"
#include "vornview/display/unchained256.h"
#include "vornview/store/raster.h"

namespace graphictest {

class GraphicTest : public testsupport::MachineTest {
protected:
    // Cell layout, as the store holds 640 x 480 pictures.
    std::unique_ptr<Picture> cellPicture(const std::vector<CellLine>& cells) {
        auto picture = std::make_unique<Picture>();
        for (const CellLine& line : cells) picture->append(line.data());
        return picture;
    }
    // Pixel layout, each cell through the rasteriser as the reader stores 320 x 200 lines.
    std::unique_ptr<Picture> pixelPicture(const std::vector<CellLine>& cells, uint8_t colourOption) {
        reader::resetPalette();
        auto picture = std::make_unique<Picture>();
        const uint8_t blank[160] = {};
        for (const CellLine& line : cells) {
            uint16_t segment = picture->append(blank);
            for (int k = 0; k < 80; ++k)
                reader::drawCell320(line[2 * k], line[2 * k + 1], colourOption, segment, uint16_t(k));
        }
        return picture;
    }
    void planarView(uint8_t wide, uint8_t colourOption) {
        testsupport::int10(0x0012);
        display::startGraphicView(wide, colourOption);
    }
    void chunkyView(uint8_t wide, uint8_t colourOption) {
        display::setUnchained256();
        display::loadPaletteDac(reader::dynamicPalette.paletteBuffer);
        display::startGraphicView(wide, colourOption);
    }
    static std::vector<uint32_t> planeSnapshot() {
        std::vector<uint32_t> all(0x10000);
        for (uint32_t o = 0; o < 0x10000; ++o)
            for (int p = 0; p < 4; ++p) all[o] |= uint32_t(pc::vga::planeByte(p, uint16_t(o))) << (8 * p);
        return all;
    }
    static std::vector<uint32_t> framePixels() { return pc::vga::captureFrame().pixels; }
};

}  // namespace graphictest
