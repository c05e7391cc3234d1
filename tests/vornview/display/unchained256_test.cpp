// The unchained 256-colour set-up and the DAC load of a palette buffer.
#include <gtest/gtest.h>

#include <array>

#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/video/bios_video.h"
#include "support/test_machine.h"
#include "vornview/display/unchained256.h"

namespace {

uint8_t indexed(uint16_t port, uint8_t index) {
    // The index goes to the port and the data is read from port + 1.
    pc::outp(port, index);
    return pc::inp(uint16_t(port + 1));
}

std::array<uint8_t, 3> dacColour(uint8_t e) {
    // Writing the entry to 0x3C7 selects it for reading, and three reads of 0x3C9 give red, green
    // and blue.
    pc::outp(0x3C7, e);
    std::array<uint8_t, 3> rgb{};
    for (auto& c : rgb) c = pc::inp(0x3C9);
    return rgb;
}

class Unchained256Test : public testsupport::MachineTest {};

TEST_F(Unchained256Test, FourPlanesClearedAndBlack) {
    for (uint32_t o = 0; o < 0x10000; ++o)
        for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(o), uint8_t(o * 7 + p));
    display::setUnchained256();
    EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 0x13);
    // Sequencer memory mode 0x06 has chain-4 off. CRTC underline 0 and mode control 0xE3 address
    // the planes by byte.
    EXPECT_EQ(indexed(0x3C4, 0x04), 0x06);
    EXPECT_EQ(indexed(0x3D4, 0x14), 0x00);
    EXPECT_EQ(indexed(0x3D4, 0x17), 0xE3);
    // The map mask must enable all four planes after set-up.
    EXPECT_EQ(indexed(0x3C4, 0x02) & 0x0F, 0x0F);
    for (uint32_t o = 0; o < 0x10000; ++o)
        for (int p = 0; p < 4; ++p) ASSERT_EQ(pc::vga::planeByte(p, uint16_t(o)), 0) << p << ":" << o;
    for (int e = 0; e < 256; ++e) ASSERT_EQ(dacColour(uint8_t(e)), (std::array<uint8_t, 3>{0, 0, 0})) << e;
}

TEST_F(Unchained256Test, PixelIsPlaneXMod4AtByteXDiv4) {
    display::setUnchained256();
    uint8_t palette[768] = {};
    palette[3 * 9] = 63;  // entry 9 bright red
    display::loadPaletteDac(palette);
    // The low byte selects map mask index 2, and the high byte 0x04 enables only plane 2.
    pc::outpw(0x3C4, 0x0402);  // plane 2
    pc::pokeb(0xA000, uint16_t(7 * 80 + 31), 9);
    pc::idleUntil(pc::now() + 30 * pc::nsPerMs);
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint32_t want = (x == 4 * 31 + 2 && y == 7) ? 0xFF0000u : 0u;
            // Only red is compared: entry 9 has red 63, which shows as 0xFF, and every other pixel
            // uses entry 0, which is black.
            ASSERT_EQ(frame.pixels[size_t(y) * 320 + x] & 0xFF0000u, want) << x << "," << y;
        }
}

TEST_F(Unchained256Test, DacTakesTheBufferAfterARetrace) {
    display::setUnchained256();
    uint8_t palette[768];
    // Masking with 63 keeps every component within the DAC's 6 bits.
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t((i * 5) & 63);
    display::loadPaletteDac(palette);
    // Bit 3 of input status 1 is vertical retrace, and it must be clear once the load returns.
    EXPECT_FALSE(pc::inp(0x3DA) & 0x08);
    for (int e = 0; e < 256; ++e)
        ASSERT_EQ(dacColour(uint8_t(e)), (std::array<uint8_t, 3>{palette[3 * e], palette[3 * e + 1], palette[3 * e + 2]}));
    // Converts all 256 entries to grey, and entry 200 must become the BIOS grey level of its
    // colour.
    display::sumDacToGrey(0, 256);
    const uint8_t g = pc::bios::greyLevel(palette[3 * 200], palette[3 * 200 + 1], palette[3 * 200 + 2]);
    EXPECT_EQ(dacColour(200), (std::array<uint8_t, 3>{g, g, g}));
}

}  // namespace
