// VGA port semantics: index/data pairs, the attribute flip-flop, the DAC cycles, the CRTC
// protect bit and mono/colour address decoding.
#include <gtest/gtest.h>

#include "pc/vga/vga_dac.h"
#include "vga_fixture.h"

using namespace pc;
using vgatest::writeIndexed;

namespace {

class VgaPorts : public VgaTest {};

uint8_t readIndexed(uint16_t port, uint8_t index) {
    outp(port, index);
    return inp(uint16_t(port + 1));
}

TEST_F(VgaPorts, AttributeFlipFlopAlternatesAndReading3DAResetsIt) {
    inp(0x3DA);
    outp(0x3C0, 0x31);  // index 11h (overscan), display owns the palette
    outp(0x3C0, 0x05);  // data
    EXPECT_EQ(inp(0x3C1), 0x05);
    outp(0x3C0, 0x33);  // the flip-flop is back at index
    EXPECT_EQ(inp(0x3C0), 0x33);
    // Half-way: an index has been written, the next write would be data.
    outp(0x3C0, 0x31);
    inp(0x3DA);         // resets to index
    outp(0x3C0, 0x33);  // so this is an index, not overscan data
    outp(0x3C0, 0x06);
    EXPECT_EQ(inp(0x3C0), 0x33);
    EXPECT_EQ(inp(0x3C1), 0x06);
    outp(0x3C0, 0x31);
    EXPECT_EQ(inp(0x3C1), 0x05) << "overscan kept its value";
}

TEST_F(VgaPorts, ReadingAttributeDataDoesNotToggleTheFlipFlop) {
    inp(0x3DA);
    outp(0x3C0, 0x30);
    inp(0x3C1);
    inp(0x3C1);
    outp(0x3C0, 0x0D);  // still data for 10h
    outp(0x3C0, 0x30);
    EXPECT_EQ(inp(0x3C1), 0x0D);
}

TEST_F(VgaPorts, PaletteRegistersAreWritableOnlyWhileTheHostOwnsThem) {
    inp(0x3DA);
    outp(0x3C0, 0x03);  // palette address source clear: host owns the palette
    outp(0x3C0, 0x2A);
    outp(0x3C0, 0x23);  // display owns it: writes are ignored
    outp(0x3C0, 0x11);
    outp(0x3C0, 0x23);
    EXPECT_EQ(inp(0x3C1), 0x2A);
}

TEST_F(VgaPorts, DacWriteCyclesAutoIncrementAndWrapAtTheEnd) {
    outp(0x3C8, 0xFE);
    const uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0xFF};
    for (uint8_t b : bytes) outp(0x3C9, b);
    EXPECT_EQ(inp(0x3C8), 0x01) << "write index after three colours from FEh";
    outp(0x3C7, 0xFE);
    EXPECT_EQ(inp(0x3C7), 0x03) << "DAC state: read mode";
    const uint8_t expected[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0x3F};  // six bits kept
    for (uint8_t e : expected) EXPECT_EQ(inp(0x3C9), e);
    outp(0x3C8, 0x10);
    EXPECT_EQ(inp(0x3C7), 0x00) << "DAC state: write mode";
}

TEST_F(VgaPorts, DacColourIsStoredOnlyWithItsThirdComponent) {
    vgatest::setDac(5, 10, 20, 30);
    outp(0x3C8, 5);
    outp(0x3C9, 1);
    outp(0x3C9, 2);  // two of three: entry 5 unchanged
    outp(0x3C7, 5);
    EXPECT_EQ(inp(0x3C9), 10);
    EXPECT_EQ(inp(0x3C9), 20);
    EXPECT_EQ(inp(0x3C9), 30);
    outp(0x3C8, 6);  // a new write index restarts the cycle
    outp(0x3C9, 7);
    outp(0x3C9, 8);
    outp(0x3C9, 9);
    outp(0x3C7, 5);
    for (uint8_t e : {10, 20, 30, 7, 8, 9}) EXPECT_EQ(inp(0x3C9), e);
}

TEST_F(VgaPorts, DacReadAndWriteIndexesAreSeparate) {
    for (int i = 0; i < 4; ++i) vgatest::setDac(uint8_t(i), uint8_t(i), uint8_t(i + 10), uint8_t(i + 20));
    outp(0x3C7, 1);
    outp(0x3C8, 3);
    EXPECT_EQ(inp(0x3C9), 1);  // red of entry 1
    outp(0x3C9, 40);           // red of entry 3
    EXPECT_EQ(inp(0x3C9), 11);
    outp(0x3C9, 41);
    EXPECT_EQ(inp(0x3C9), 21);
    outp(0x3C9, 42);
    EXPECT_EQ(inp(0x3C9), 2) << "read index moved on to entry 2";
    EXPECT_EQ(inp(0x3C8), 4) << "write index moved on to entry 4";
    outp(0x3C7, 3);
    for (uint8_t e : {40, 41, 42}) EXPECT_EQ(inp(0x3C9), e);
}

TEST_F(VgaPorts, DacComponentsWidenToEightBitsForEveryValue) {
    for (int v = 0; v < 64; ++v) {
        uint32_t expected = uint32_t(v * 255 + 31) / 63;  // nearest 8-bit level
        EXPECT_NEAR(double(vga::dacTo8Bit(uint8_t(v))), double(expected), 1.0) << v;
        EXPECT_EQ(vga::dacTo8Bit(uint8_t(v)) >> 2, uint32_t(v)) << "top six bits are the value";
    }
    EXPECT_EQ(vga::dacTo8Bit(0), 0u);
    EXPECT_EQ(vga::dacTo8Bit(63), 255u);
}

TEST_F(VgaPorts, PelMaskReadsBack) {
    outp(0x3C6, 0x0F);
    EXPECT_EQ(inp(0x3C6), 0x0F);
}

TEST_F(VgaPorts, CrtcProtectBitLocksRegisters0To7ExceptLineCompareBit8) {
    writeIndexed(0x3D4, 0x11, 0x00);
    for (uint8_t i = 0; i <= 7; ++i) writeIndexed(0x3D4, i, 0x11);
    writeIndexed(0x3D4, 0x11, 0x80);
    for (uint8_t i = 0; i <= 7; ++i) writeIndexed(0x3D4, i, 0xEE);
    for (uint8_t i = 0; i <= 6; ++i) EXPECT_EQ(readIndexed(0x3D4, i), 0x11) << int(i);
    EXPECT_EQ(readIndexed(0x3D4, 0x07), 0x01) << "only bit 4 of the overflow took the new value (0)";
    writeIndexed(0x3D4, 0x07, 0x10);
    EXPECT_EQ(readIndexed(0x3D4, 0x07), 0x11);
    writeIndexed(0x3D4, 0x08, 0x05);
    EXPECT_EQ(readIndexed(0x3D4, 0x08), 0x05) << "registers from 08h stay writable";
    writeIndexed(0x3D4, 0x11, 0x0E);  // the protect bit itself is not protected
    writeIndexed(0x3D4, 0x00, 0x5F);
    EXPECT_EQ(readIndexed(0x3D4, 0x00), 0x5F);
}

TEST_F(VgaPorts, IndexedRegistersReadBackAndUnknownIndexesReadFF) {
    for (uint8_t i = 0; i < 5; ++i) {
        writeIndexed(0x3C4, i, uint8_t(0x40 + i));
        EXPECT_EQ(readIndexed(0x3C4, i), 0x40 + i);
    }
    for (uint8_t i = 0; i < 9; ++i) {
        writeIndexed(0x3CE, i, uint8_t(0x50 + i));
        EXPECT_EQ(readIndexed(0x3CE, i), 0x50 + i);
    }
    writeIndexed(0x3D4, 0x11, 0x00);
    for (uint8_t i = 0; i < 0x19; ++i) {
        writeIndexed(0x3D4, i, uint8_t(0x60 + i));
        EXPECT_EQ(readIndexed(0x3D4, i), uint8_t(0x60 + i));
    }
    EXPECT_EQ(readIndexed(0x3C4, 0x07), 0xFF);
    EXPECT_EQ(readIndexed(0x3CE, 0x09), 0xFF);
    EXPECT_EQ(readIndexed(0x3D4, 0x19), 0xFF);
    outp(0x3C2, 0x67);
    EXPECT_EQ(inp(0x3CC), 0x67);
}

TEST_F(VgaPorts, MonoAddressingMovesCrtcAndStatusTo3Bx) {
    outp(0x3C2, 0x66);  // I/O address select clear
    writeIndexed(0x3B4, 0x0E, 0x12);
    EXPECT_EQ(readIndexed(0x3B4, 0x0E), 0x12);
    EXPECT_EQ(inp(0x3D4), 0xFF);
    EXPECT_EQ(inp(0x3D5), 0xFF);
    EXPECT_EQ(inp(0x3DA), 0xFF);
    outp(0x3C0, 0x31);  // index; next write is data
    inp(0x3BA);         // the mono status port resets the flip-flop
    outp(0x3C0, 0x32);
    EXPECT_EQ(inp(0x3C0), 0x32);
    outp(0x3C2, 0x67);
    EXPECT_EQ(readIndexed(0x3D4, 0x0E), 0x12);
    EXPECT_EQ(inp(0x3B5), 0xFF);
}

TEST_F(VgaPorts, WordWritesSetIndexAndData) {
    outpw(0x3C4, 0x0A02);
    EXPECT_EQ(readIndexed(0x3C4, 0x02), 0x0A);
    outpw(0x3CE, 0xC308);
    EXPECT_EQ(readIndexed(0x3CE, 0x08), 0xC3);
}

}  // namespace
