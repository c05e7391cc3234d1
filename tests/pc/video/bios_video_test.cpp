// The video BIOS (INT 10h) against a register-file stand-in for the VGA: what each
// service leaves in the BIOS data area, the VGA registers, the DAC and the planes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/video/bios_video.h"
#include "pc/video/romfont.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

// Indexed registers, the attribute flip-flop, the DAC's index/cycle logic, and video
// memory split as the BIOS must address it: plane 2 when opened for font loading,
// otherwise the A000h graphics window and the B800h text window.
struct FakeVga {
    uint8_t misc = 0;
    // These are the index latches for the indexed port pairs. Data-port accesses mask the latched
    // index to each array's size, so an out-of-range index aliases to a lower register instead of
    // running past the array.
    uint8_t seqIndex = 0, crtcIndex = 0, gcIndex = 0, attrIndex = 0;
    // false means the next write to 3C0h is taken as an index. Any read of 3DAh sets it back to
    // false.
    bool attrExpectsData = false;
    std::array<uint8_t, 8> seq{};
    std::array<uint8_t, 0x20> crtc{};
    std::array<uint8_t, 16> gc{};
    std::array<uint8_t, 0x20> attr{};
    // Entries hold 6-bit values, because writes through 3C9h are masked with 3Fh.
    std::array<std::array<uint8_t, 3>, 256> dac{};
    // The DAC write and read indexes advance after every third component. Being uint8_t, they wrap
    // from 255 to 0, which DacBlocksThroughEmulatedMemoryWithGuards relies on.
    uint8_t dacWrite = 0, dacRead = 0, dacWriteCycle = 0, dacReadCycle = 0, pelMask = 0;
    // plane2 is 64 KB reached through A000h in font-loading state. graphics is the 64 KB window at
    // A0000h, and text is the 32 KB window at B8000h.
    std::vector<uint8_t> plane2 = std::vector<uint8_t>(0x10000, 0);
    std::vector<uint8_t> graphics = std::vector<uint8_t>(0x10000, 0);
    std::vector<uint8_t> text = std::vector<uint8_t>(0x8000, 0);

    // Bit 5 of the attribute index must be set for the display to count as on. Tests check it
    // after every palette service.
    bool displayOn() const { return attrIndex & 0x20; }
    // All five conditions must hold before A000h accesses reach plane 2: map mask plane 2 only,
    // sequential addressing, odd/even off, the A0000h 64 KB map, and read map 2. If any step of
    // the setup is missed, accesses land in graphics instead and the font checks fail.
    bool planeTwoOpen() const {
        return seq[2] == 0x04 && (seq[4] & 0x04) && (gc[5] & 0x10) == 0 && (gc[6] & 0x0C) == 0x04 && gc[4] == 2;
    }
};

// The port and memory handlers are plain functions with no context, so they share this one object.
// SetUp resets it before each test.
FakeVga fake;

uint8_t fakeRead(uint16_t port) {
    switch (port) {
    case 0x3C1: return fake.attr[fake.attrIndex & 0x1F];
    case 0x3C5: return fake.seq[fake.seqIndex & 7];
    case 0x3C6: return fake.pelMask;
    // A DAC read returns red, green and blue in turn, then moves to the next index.
    case 0x3C9: {
        uint8_t v = fake.dac[fake.dacRead][fake.dacReadCycle];
        if (++fake.dacReadCycle == 3) {
            fake.dacReadCycle = 0;
            ++fake.dacRead;
        }
        return v;
    }
    case 0x3CF: return fake.gc[fake.gcIndex & 15];
    case 0x3D5: return fake.crtc[fake.crtcIndex & 0x1F];
    // Reading 3DAh resets the attribute flip-flop and reports every status bit as 0.
    case 0x3DA: fake.attrExpectsData = false; return 0;
    // Ports in the mapped range that have no register here read as FFh.
    default: return 0xFF;
    }
}

void fakeWrite(uint16_t port, uint8_t v) {
    switch (port) {
    case 0x3C0:
        // 3C0h alternates between index and data, and the flip-flop toggles after either kind of
        // write.
        if (fake.attrExpectsData) {
            uint8_t i = fake.attrIndex & 0x1F;
            // Palette registers take writes only while the display is off.
            if (i >= 0x10 || !fake.displayOn()) fake.attr[i] = v;
        } else {
            fake.attrIndex = v;
        }
        fake.attrExpectsData = !fake.attrExpectsData;
        break;
    case 0x3C2: fake.misc = v; break;
    case 0x3C4: fake.seqIndex = v; break;
    case 0x3C5: fake.seq[fake.seqIndex & 7] = v; break;
    case 0x3C6: fake.pelMask = v; break;
    // Setting either DAC index restarts its cycle, so the next component is red.
    case 0x3C7: fake.dacRead = v; fake.dacReadCycle = 0; break;
    case 0x3C8: fake.dacWrite = v; fake.dacWriteCycle = 0; break;
    case 0x3C9:
        fake.dac[fake.dacWrite][fake.dacWriteCycle] = v & 0x3F;
        if (++fake.dacWriteCycle == 3) {
            fake.dacWriteCycle = 0;
            ++fake.dacWrite;
        }
        break;
    case 0x3CE: fake.gcIndex = v; break;
    case 0x3CF: fake.gc[fake.gcIndex & 15] = v; break;
    case 0x3D4: fake.crtcIndex = v; break;
    case 0x3D5: {
        uint8_t i = fake.crtcIndex & 0x1F;
        // Bit 7 of CRTC 11h protects registers 0-7. Register 7 still accepts its bit 4, so the
        // BIOS must clear bit 7 before loading the timing registers.
        bool locked = (fake.crtc[0x11] & 0x80) && i <= 7;
        if (!locked) fake.crtc[i] = v;
        else if (i == 7) fake.crtc[7] = uint8_t((fake.crtc[7] & ~0x10) | (v & 0x10));
        break;
    }
    default: break;
    }
}

uint8_t fakeMemoryRead(uint32_t linear) {
    // A0000h-AFFFFh goes to plane2 or graphics depending on the sequencer and graphics controller
    // state. B0000h-B7FFFh reads as FFh and drops writes.
    if (linear < 0xB0000) return fake.planeTwoOpen() ? fake.plane2[linear - 0xA0000] : fake.graphics[linear - 0xA0000];
    if (linear >= 0xB8000) return fake.text[linear - 0xB8000];
    return 0xFF;
}

void fakeMemoryWrite(uint32_t linear, uint8_t v) {
    if (linear < 0xB0000) {
        (fake.planeTwoOpen() ? fake.plane2 : fake.graphics)[linear - 0xA0000] = v;
    } else if (linear >= 0xB8000) {
        fake.text[linear - 0xB8000] = v;
    }
}

class BiosVideo : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The global FakeVga is reset first, so no register or memory state carries over from an
        // earlier test.
        fake = FakeVga{};
        // Every INT 10h access to ports 3C0h-3DFh now lands in fakeRead and fakeWrite.
        mapPorts(0x3C0, 0x3DF, fakeRead, fakeWrite);
        setVideoMemoryHandler(fakeMemoryRead, fakeMemoryWrite);
    }

    // call passes only AX-DX. Tests that need ES or BP build a Regs and call intr directly.
    static Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        return testsupport::int10(ax, bx, cx, dx);
    }
    static uint8_t bdaByte(uint16_t offset) { return peekb(bda::segment, offset); }
    static uint16_t bdaWord(uint16_t offset) { return peekw(bda::segment, offset); }
};

// Mode 03h in 400 lines, as tables in the VGA documentation give it.
const std::array<uint8_t, 25> crtcMode03 = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                            0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                            0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

TEST_F(BiosVideo, Mode03LoadsTheStandardRegisters) {
    call(0x0003);
    EXPECT_EQ(fake.misc, 0x67);
    EXPECT_EQ(fake.seq[0], 0x03);
    EXPECT_EQ(fake.seq[1], 0x00);  // 9-dot characters
    EXPECT_EQ(fake.seq[2], 0x03);
    EXPECT_EQ(fake.seq[3], 0x00);
    EXPECT_EQ(fake.seq[4], 0x02);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(fake.crtc[size_t(i)], crtcMode03[size_t(i)]) << "CRTC " << i;
    const uint8_t gc[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(fake.gc[size_t(i)], gc[i]) << "GC " << i;
    // Index 6 holds 14h, which sends colour 6 to DAC entry 14h (brown) rather than 06h.
    const uint8_t attr[21] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
                              0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(fake.attr[size_t(i)], attr[i]) << "AC " << i;
    // The display being on shows the BIOS set bit 5 again after loading the palette registers.
    EXPECT_TRUE(fake.displayOn());
    EXPECT_EQ(fake.pelMask, 0xFF);
}

TEST_F(BiosVideo, Mode03FillsTheBiosDataArea) {
    // A nonzero value goes into page 3's slot first, so the zero check below proves the mode set
    // clears all eight slots.
    pokew(bda::segment, bda::cursorPositions + 6, 0x1234);
    call(0x0003);
    EXPECT_EQ(bdaByte(bda::videoMode), 0x03);
    EXPECT_EQ(bdaWord(bda::screenColumns), 80);
    // 80 × 25 × 2 = 4000 bytes, rounded up to 1000h.
    EXPECT_EQ(bdaWord(bda::videoPageSize), 0x1000);
    EXPECT_EQ(bdaWord(bda::videoPageOffset), 0);
    for (int page = 0; page < 8; ++page) EXPECT_EQ(bdaWord(uint16_t(bda::cursorPositions + page * 2)), 0);
    EXPECT_EQ(bdaWord(bda::cursorShape), 0x0607);
    EXPECT_EQ(bdaByte(bda::activePage), 0);
    EXPECT_EQ(bdaWord(bda::crtcBase), 0x3D4);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 24);
    EXPECT_EQ(bdaWord(bda::charHeight), 16);
    EXPECT_EQ(bdaByte(bda::vgaFlags) & 0x91, 0x11);  // VGA active, 400 lines
    EXPECT_EQ(bdaByte(bda::videoControl) & 0x80, 0);
}

TEST_F(BiosVideo, Mode03ClearsTextMemoryAndLoadsThe8x16FontIntoPlane2) {
    // Filling with 5Ah makes the clear observable. Each cell must become a space (20h) with
    // attribute 07h.
    std::fill(fake.text.begin(), fake.text.end(), 0x5A);
    call(0x0003);
    for (size_t i = 0; i < fake.text.size(); i += 2) {
        ASSERT_EQ(fake.text[i], 0x20) << i;
        ASSERT_EQ(fake.text[i + 1], 0x07) << i;
    }
    for (int c = 0; c < 256; ++c) {
        // Glyphs sit at a 32-byte stride: 16 font bytes, then 16 bytes that must stay zero.
        ASSERT_EQ(std::memcmp(&fake.plane2[size_t(c) * 32], romfont::glyph(16, uint8_t(c)), 16), 0) << c;
        for (int row = 16; row < 32; ++row) ASSERT_EQ(fake.plane2[size_t(c) * 32 + size_t(row)], 0) << c;
    }
    // Memory is back in odd/even text addressing afterwards.
    EXPECT_EQ(fake.seq[2], 0x03);
    // 0Eh maps B8000h with odd/even on, so text memory is addressable again after the font load.
    EXPECT_EQ(fake.gc[6], 0x0E);
}

TEST_F(BiosVideo, Mode03LoadsTheEgaColoursIntoTheDac) {
    call(0x0003);
    auto rgb = [](int i) { return std::array<uint8_t, 3>{fake.dac[size_t(i)]}; };
    EXPECT_EQ(rgb(0x00), (std::array<uint8_t, 3>{0, 0, 0}));
    // 2Ah and 15h are two thirds and one third of 63. Entries 38h-3Fh add 15h to each component
    // for the bright colours.
    EXPECT_EQ(rgb(0x01), (std::array<uint8_t, 3>{0, 0, 0x2A}));
    EXPECT_EQ(rgb(0x07), (std::array<uint8_t, 3>{0x2A, 0x2A, 0x2A}));
    EXPECT_EQ(rgb(0x14), (std::array<uint8_t, 3>{0x2A, 0x15, 0x00}));  // brown
    EXPECT_EQ(rgb(0x38), (std::array<uint8_t, 3>{0x15, 0x15, 0x15}));
    EXPECT_EQ(rgb(0x3E), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x15}));
    EXPECT_EQ(rgb(0x3F), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x3F}));
    for (int i = 64; i < 256; ++i) EXPECT_EQ(rgb(i), (std::array<uint8_t, 3>{0, 0, 0})) << i;
}

struct ModeCase {
    uint8_t mode;
    uint8_t misc;
    uint8_t columns;
    uint8_t rowsMinus1;
    uint8_t charHeight;
    uint16_t pageSize;
    uint8_t maxScanLine;
    uint8_t attrModeControl;
};

class BiosVideoModes : public BiosVideo, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(BiosVideoModes, SetsRegistersBdaAndClearsGraphicsMemory) {
    const ModeCase& c = GetParam();
    // Filling with 77h lets the later loop confirm the mode set cleared the whole 64 KB window.
    std::fill(fake.graphics.begin(), fake.graphics.end(), 0x77);
    call(c.mode);
    EXPECT_EQ(fake.misc, c.misc);
    EXPECT_EQ(bdaByte(bda::videoMode), c.mode);
    EXPECT_EQ(bdaWord(bda::screenColumns), c.columns);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), c.rowsMinus1);
    EXPECT_EQ(bdaWord(bda::charHeight), c.charHeight);
    EXPECT_EQ(bdaWord(bda::videoPageSize), c.pageSize);
    EXPECT_EQ(fake.crtc[9], c.maxScanLine);
    EXPECT_EQ(fake.attr[0x10], c.attrModeControl);
    // 0Fh enables all four planes for the clear and the graphics modes.
    EXPECT_EQ(fake.seq[2], 0x0F);
    EXPECT_TRUE(fake.displayOn());
    for (size_t i = 0; i < fake.graphics.size(); ++i) ASSERT_EQ(fake.graphics[i], 0) << i;
    // Function 0Fh reports the mode in AL, columns in AH and the active page in BH.
    Regs r = call(0x0F00);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), c.columns);
    EXPECT_EQ(r.bh(), 0);
}

// Page sizes for the planar modes: mode 10h has 640 × 350 / 8 = 28,000 bytes per plane, rounded up
// to 8000h, and mode 12h has 38,400 bytes, rounded up to A000h.
INSTANTIATE_TEST_SUITE_P(Modes, BiosVideoModes,
                         ::testing::Values(ModeCase{0x10, 0xA3, 80, 24, 14, 0x8000, 0x40, 0x01},
                                           ModeCase{0x12, 0xE3, 80, 29, 16, 0xA000, 0x40, 0x01},
                                           ModeCase{0x13, 0x63, 40, 24, 8, 0x2000, 0x41, 0x41}));

// The default 256-colour palette puts the 16 EGA colours in 0-15, a grey ramp in 16-31 (0 up to
// 3Fh), colour groups from 32, and black in 248-255.
TEST_F(BiosVideo, Mode13LoadsTheDefault256ColourPalette) {
    call(0x0013);
    auto rgb = [](int i) { return std::array<uint8_t, 3>{fake.dac[size_t(i)]}; };
    EXPECT_EQ(rgb(6), (std::array<uint8_t, 3>{0x2A, 0x15, 0x00}));
    EXPECT_EQ(rgb(15), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x3F}));
    EXPECT_EQ(rgb(16), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(rgb(24), (std::array<uint8_t, 3>{0x1C, 0x1C, 0x1C}));
    EXPECT_EQ(rgb(31), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x3F}));
    EXPECT_EQ(rgb(32), (std::array<uint8_t, 3>{0x00, 0x00, 0x3F}));
    EXPECT_EQ(rgb(36), (std::array<uint8_t, 3>{0x3F, 0x00, 0x3F}));
    EXPECT_EQ(rgb(40), (std::array<uint8_t, 3>{0x3F, 0x00, 0x00}));
    EXPECT_EQ(rgb(44), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x00}));
    EXPECT_EQ(rgb(48), (std::array<uint8_t, 3>{0x00, 0x3F, 0x00}));
    EXPECT_EQ(rgb(52), (std::array<uint8_t, 3>{0x00, 0x3F, 0x3F}));
    EXPECT_EQ(rgb(55), (std::array<uint8_t, 3>{0x00, 0x10, 0x3F}));
    EXPECT_EQ(rgb(56), (std::array<uint8_t, 3>{0x1F, 0x1F, 0x3F}));
    EXPECT_EQ(rgb(80), (std::array<uint8_t, 3>{0x2D, 0x2D, 0x3F}));
    EXPECT_EQ(rgb(104), (std::array<uint8_t, 3>{0x00, 0x00, 0x1C}));
    EXPECT_EQ(rgb(176), (std::array<uint8_t, 3>{0x00, 0x00, 0x10}));
    EXPECT_EQ(rgb(247), (std::array<uint8_t, 3>{0x0B, 0x0C, 0x10}));
    for (int i = 248; i < 256; ++i) EXPECT_EQ(rgb(i), (std::array<uint8_t, 3>{0, 0, 0})) << i;
}

TEST_F(BiosVideo, ModeSetWithBit7KeepsMemoryAndReportsIt) {
    call(0x0003);
    fake.text[100] = 'Q';
    // Bit 7 of AL sets mode 3 without clearing memory. The BDA records this in bit 7 of
    // videoControl, and function 0Fh returns it in AL.
    call(0x0083);
    EXPECT_EQ(fake.text[100], 'Q');
    EXPECT_EQ(bdaByte(bda::videoControl) & 0x80, 0x80);
    EXPECT_EQ(call(0x0F00).al(), 0x83);
    call(0x0003);
    // A plain mode 3 clears memory again and drops bit 7.
    EXPECT_EQ(fake.text[100], 0x20);
    EXPECT_EQ(call(0x0F00).al(), 0x03);
}

TEST_F(BiosVideo, UnknownModesAndFunctionsChangeNothing) {
    call(0x0003);
    // The video part of the BIOS data area (the tick count may move meanwhile).
    auto videoBda = [] {
        // The copy takes 1Eh bytes from videoMode and 7 from screenRowsMinus1, leaving out the
        // bytes in between.
        std::vector<uint8_t> bytes(0x1E + 7);
        copyToHost(bytes.data(), FarPtr{bda::segment, bda::videoMode}, 0x1E);
        copyToHost(bytes.data() + 0x1E, FarPtr{bda::segment, bda::screenRowsMinus1}, 7);
        return bytes;
    };
    std::vector<uint8_t> bdaBefore = videoBda();
    FakeVga vgaBefore = fake;
    // These are undefined modes and functions. Each must return AX-DX exactly as passed.
    for (uint16_t ax : {0x0007, 0x0055, 0x006A, 0x5500, 0x10FF, 0x1177}) {
        Regs r = call(ax, 0x1234, 0x5678, 0x9ABC);
        EXPECT_EQ(r.ax, ax);
        EXPECT_EQ(r.bx, 0x1234);
        EXPECT_EQ(r.cx, 0x5678);
        EXPECT_EQ(r.dx, 0x9ABC);
    }
    // 12h with subfunction BL = 77h is unknown, so AX and BX must come back unchanged.
    Regs r = call(0x1200, 0x0077, 1, 2);
    EXPECT_EQ(r.ax, 0x1200);
    EXPECT_EQ(r.bx, 0x0077);
    EXPECT_EQ(videoBda(), bdaBefore);
    EXPECT_EQ(fake.crtc, vgaBefore.crtc);
    EXPECT_EQ(fake.attr, vgaBefore.attr);
    EXPECT_EQ(fake.dac, vgaBefore.dac);
    EXPECT_EQ(fake.text, vgaBefore.text);
}

TEST_F(BiosVideo, EveryCallCostsABiosCall) {
    Nanos before = now();
    call(0x0F00);
    // Even the cheapest service must advance virtual time by at least biosCallNs.
    EXPECT_GE(now() - before, biosCallNs);
}

struct CursorCase {
    uint16_t shape;
    uint8_t start, end;
};

TEST_F(BiosVideo, CursorShapeIsEmulatedFor16LineCells) {
    call(0x0003);
    const CursorCase cases[] = {
        {0x0607, 0x0D, 0x0E},  // CGA underline -> VGA underline
        {0x0D0E, 0x0D, 0x0E},  // already a 16-line underline
        {0x0007, 0x00, 0x0F},  // full block
        {0x0407, 0x08, 0x0F},  // lower half block
        {0x0102, 0x01, 0x02},  // in the top lines: kept
        {0x0706, 0x06, 0x0F},  // end before start: from the end line to the bottom
        {0x2020, 0x20, 0x00},  // bit 5: no cursor
        {0x2000, 0x20, 0x00},
    };
    for (const auto& c : cases) {
        // The BDA keeps the shape exactly as given and 03h returns it. Only CRTC 0Ah and 0Bh
        // receive the lines converted for 16-line cells.
        call(0x0100, 0, c.shape);
        EXPECT_EQ(bdaWord(bda::cursorShape), c.shape);
        EXPECT_EQ(fake.crtc[0x0A], c.start) << std::hex << c.shape;
        EXPECT_EQ(fake.crtc[0x0B], c.end) << std::hex << c.shape;
        EXPECT_EQ(call(0x0300).cx, c.shape);
    }
}

TEST_F(BiosVideo, CursorEmulationCanBeSwitchedOff) {
    call(0x0003);
    // 12h with BL = 34h and AL = 1 turns emulation off and answers AL = 12h. The BDA records the
    // state in bit 0 of videoControl.
    Regs r = call(0x1201, 0x0034);
    EXPECT_EQ(r.al(), 0x12);
    EXPECT_EQ(bdaByte(bda::videoControl) & 1, 1);
    call(0x0100, 0, 0x0607);
    EXPECT_EQ(fake.crtc[0x0A], 0x06);
    EXPECT_EQ(fake.crtc[0x0B], 0x07);
    EXPECT_EQ(call(0x1200, 0x0034).al(), 0x12);
    call(0x0100, 0, 0x0607);
    EXPECT_EQ(fake.crtc[0x0A], 0x0D);
}

TEST_F(BiosVideo, CursorPositionGoesToTheBdaAndTheCrtc) {
    call(0x0003);
    call(0x0200, 0x0000, 0, 0x050A);
    EXPECT_EQ(bdaWord(bda::cursorPositions), 0x050A);
    // The cursor address is row × 80 + column = 5 × 80 + 10 = 410 = 019Ah, so 0Eh gets 01h and 0Fh
    // gets 9Ah.
    EXPECT_EQ(fake.crtc[0x0E], (5 * 80 + 10) >> 8);
    EXPECT_EQ(fake.crtc[0x0F], (5 * 80 + 10) & 0xFF);
    Regs r = call(0x0300);
    EXPECT_EQ(r.dx, 0x050A);
    EXPECT_EQ(r.cx, 0x0607);

    // Another page: its own slot, the CRTC keeps showing page 0's cursor.
    call(0x0200, 0x0300, 0, 0x1801);
    EXPECT_EQ(bdaWord(bda::cursorPositions + 6), 0x1801);
    EXPECT_EQ(fake.crtc[0x0F], (5 * 80 + 10) & 0xFF);
    EXPECT_EQ(call(0x0300, 0x0300).dx, 0x1801);

    // Pages past 7 would reach the cursor shape and beyond: ignored.
    uint16_t shape = bdaWord(bda::cursorShape);
    // Pages 8 and FFh would index past the eight 2-byte slots, into the cursor shape that follows
    // them. Nothing must change.
    call(0x0200, 0x0800, 0, 0xFFFF);
    call(0x0200, 0xFF00, 0, 0xFFFF);
    EXPECT_EQ(bdaWord(bda::cursorShape), shape);
    EXPECT_EQ(bdaByte(bda::activePage), 0);
}

TEST_F(BiosVideo, SelectPageMovesTheDisplayStartAndCursor) {
    call(0x0003);
    // Page 2's cursor is set to row 1, column 2 before the page is selected.
    call(0x0200, 0x0200, 0, 0x0102);
    call(0x0502);
    EXPECT_EQ(bdaByte(bda::activePage), 2);
    EXPECT_EQ(bdaWord(bda::videoPageOffset), 0x2000);
    // The BDA offset counts bytes (2 × 1000h), while the CRTC start address counts words because
    // of odd/even addressing, so it holds 1000h. The cursor address adds 1 × 80 + 2 to that.
    EXPECT_EQ((fake.crtc[0x0C] << 8) | fake.crtc[0x0D], 0x1000);
    EXPECT_EQ((fake.crtc[0x0E] << 8) | fake.crtc[0x0F], 0x1000 + 80 + 2);
}

TEST_F(BiosVideo, BlinkOrIntensityTogglesAttributeModeControlBit3) {
    call(0x0003);
    // 1003h with BL = 0 clears blink bit 3 of mode control (0Ch becomes 04h). BDA modeControl bit
    // 5 mirrors the blink setting.
    call(0x1003, 0x0000);
    EXPECT_EQ(fake.attr[0x10], 0x04);
    EXPECT_TRUE(fake.displayOn());
    EXPECT_EQ(bdaByte(bda::modeControl) & 0x20, 0);
    call(0x1003, 0x0001);
    EXPECT_EQ(fake.attr[0x10], 0x0C);
    EXPECT_EQ(bdaByte(bda::modeControl) & 0x20, 0x20);
}

TEST_F(BiosVideo, PaletteRegistersThroughTheAttributeController) {
    call(0x0012);
    // BL selects palette register 5 and BH holds its value. The display must be on again
    // afterwards.
    call(0x1000, 0x2A05);
    EXPECT_EQ(fake.attr[5], 0x2A);
    EXPECT_TRUE(fake.displayOn());
    EXPECT_EQ(call(0x1007, 0x0005).bh(), 0x2A);
    // 1001h sets the overscan register (11h) from BH, and 1008h reads it back.
    call(0x1001, 0x1100);
    EXPECT_EQ(call(0x1008).bh(), 0x11);

    // All 16 and the overscan from ES:DX, and back, with guard bytes around the table.
    const uint16_t seg = 0x2000;
    fillFar(FarPtr{seg, 0}, 0xEE, 64);
    // The table sits at offset 16 with 64 bytes of EEh around it: 16 palette values, then the
    // overscan byte 40h (30h + 16).
    for (uint8_t i = 0; i < 17; ++i) pokeb(seg, uint16_t(16 + i), uint8_t(0x30 + i));
    Regs r;
    r.ax = 0x1002;
    r.es = seg;
    r.dx = 16;
    intr(0x10, r);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fake.attr[size_t(i)], 0x30 + i);
    EXPECT_EQ(fake.attr[0x11], 0x40);
    fillFar(FarPtr{seg, 0}, 0xEE, 64);
    r.ax = 0x1009;
    intr(0x10, r);
    for (uint8_t i = 0; i < 17; ++i) EXPECT_EQ(peekb(seg, uint16_t(16 + i)), 0x30 + i);
    // 1009h must write exactly the 17 bytes from offset 16 to 32, leaving bytes 15, 33 and 34 as
    // EEh.
    for (uint16_t i : {15, 33, 34}) EXPECT_EQ(peekb(seg, i), 0xEE) << i;
}

TEST_F(BiosVideo, DacRegistersOneAtATime) {
    call(0x0003);
    // 1010h takes the index in BX, red in DH, green in CH and blue in CL. 1015h returns them in
    // the same registers.
    call(0x1010, 0x0021, 0x2233, 0x1100);
    EXPECT_EQ(fake.dac[0x21], (std::array<uint8_t, 3>{0x11, 0x22, 0x33}));
    Regs r = call(0x1015, 0x0021);
    EXPECT_EQ(r.dh(), 0x11);
    EXPECT_EQ(r.ch(), 0x22);
    EXPECT_EQ(r.cl(), 0x33);
}

TEST_F(BiosVideo, DacBlocksThroughEmulatedMemoryWithGuards) {
    call(0x0013);
    const uint16_t seg = 0x3000;
    fillFar(FarPtr{seg, 0}, 0xEE, 0x400);
    for (uint16_t i = 0; i < 30; ++i) pokeb(seg, uint16_t(0x100 + i), uint8_t(i + 1));
    Regs r;
    r.ax = 0x1012;
    // Entries 250-255 take the first six triples. The 8-bit DAC index then wraps, and entries 0-3
    // take the remaining four.
    r.bx = 250;  // runs past 255 into 0..3
    r.cx = 10;
    r.es = seg;
    r.dx = 0x100;
    intr(0x10, r);
    for (int i = 0; i < 10; ++i) {
        std::array<uint8_t, 3> expected{uint8_t(3 * i + 1), uint8_t(3 * i + 2), uint8_t(3 * i + 3)};
        EXPECT_EQ(fake.dac[size_t((250 + i) & 0xFF)], expected) << i;
    }
    // Entry 4 keeps mode 13h's default red, so the write stopped after 10 entries.
    EXPECT_EQ(fake.dac[4], (std::array<uint8_t, 3>{0x2A, 0x00, 0x00}));  // untouched default

    fillFar(FarPtr{seg, 0}, 0xEE, 0x400);
    r.ax = 0x1017;
    r.bx = 250;
    r.cx = 10;
    r.dx = 0x200;
    intr(0x10, r);
    // Exactly 30 bytes are read back, with the guard bytes on both sides left as EEh.
    for (uint16_t i = 0; i < 30; ++i) EXPECT_EQ(peekb(seg, uint16_t(0x200 + i)), i + 1) << i;
    EXPECT_EQ(peekb(seg, 0x1FF), 0xEE);
    EXPECT_EQ(peekb(seg, 0x200 + 30), 0xEE);
}

TEST_F(BiosVideo, DacTablesWrapInsideTheirSegment) {
    call(0x0013);
    const uint16_t seg = 0x3000;
    fillFar(FarPtr{seg, 0}, 0xEE, 16);
    fillFar(FarPtr{seg + 0x1000, 0}, 0xEE, 16);  // the next 64 KB
    Regs r;
    r.ax = 0x1017;
    r.bx = 0;
    r.cx = 2;
    r.es = seg;
    // Two entries are 6 bytes from FFFEh. Entry 0 uses FFFEh, FFFFh and 0000h, and entry 1 uses
    // 0001h-0003h, so byte 0003h is entry 1's blue 2Ah.
    r.dx = 0xFFFE;
    intr(0x10, r);
    EXPECT_EQ(peekb(seg, 0xFFFE), 0);
    EXPECT_EQ(peekb(seg, 0xFFFF), 0);
    EXPECT_EQ(peekb(seg, 0x0000), 0);  // wrapped to the segment's start
    EXPECT_EQ(peekb(seg, 0x0003), 0x2A);
    EXPECT_EQ(peekb(seg, 0x0004), 0xEE);
    // The first byte of the next 64 KB is untouched, so the offset wrapped within ES instead of
    // carrying into the next segment.
    EXPECT_EQ(peekb(uint16_t(seg + 0x1000), 0), 0xEE);

    // A huge count is bounded: 256 entries read, nothing past them.
    fillFar(FarPtr{seg, 0}, 0xEE, 0x400);
    // CX = FFFFh is cut to 256 entries, or 768 bytes. Entry 255 is black, so byte 767 reads 0 and
    // byte 768 keeps its guard.
    r.cx = 0xFFFF;
    r.dx = 0;
    Nanos before = now();
    intr(0x10, r);
    EXPECT_EQ(peekb(seg, 767), 0);
    EXPECT_EQ(peekb(seg, 768), 0xEE);
    EXPECT_LT(now() - before, 10 * nsPerMs);
}

// The readable formula: 0.30 R + 0.59 G + 0.11 B, rounded to nearest (halves up).
uint8_t expectedGrey(int r, int g, int b) {
    // floor(x + 0.5) rounds halves up. For example, blue 42 alone gives 4.62, which rounds to 5.
    return uint8_t(std::floor((30.0 * r + 59.0 * g + 11.0 * b) / 100.0 + 0.5));
}

TEST(GreyLevel, MatchesTheFormulaForEverySixBitColour) {
    // This checks all 64³ = 262,144 six-bit colours.
    for (int r = 0; r < 64; ++r)
        for (int g = 0; g < 64; ++g)
            for (int b = 0; b < 64; ++b)
                ASSERT_EQ(bios::greyLevel(uint8_t(r), uint8_t(g), uint8_t(b)), expectedGrey(r, g, b)) << r << "," << g << "," << b;
}

TEST_F(BiosVideo, SumToGreyConvertsEveryEntryOfTheRange) {
    call(0x0013);
    const uint16_t seg = 0x3000;
    // Four batches of 256 colours spread over the whole cube, then summed by the BIOS.
    for (int batch = 0; batch < 4; ++batch) {
        std::vector<uint8_t> table(768);
        for (int i = 0; i < 256; ++i) {
            int n = batch * 256 + i;
            // Different multipliers and per-batch offsets spread the four batches over the colour
            // cube. 1012h loads each batch and 101Bh then greys all 256 entries.
            table[size_t(i) * 3] = uint8_t((n * 37) % 64);
            table[size_t(i) * 3 + 1] = uint8_t((n * 11 + batch) % 64);
            table[size_t(i) * 3 + 2] = uint8_t((n * 5 + 3 * batch) % 64);
        }
        copyFromHost(FarPtr{seg, 0}, table.data(), 768);
        Regs r;
        r.ax = 0x1012;
        r.bx = 0;
        r.cx = 256;
        r.es = seg;
        r.dx = 0;
        intr(0x10, r);
        call(0x101B, 0, 256);
        for (int i = 0; i < 256; ++i) {
            uint8_t grey = expectedGrey(table[size_t(i) * 3], table[size_t(i) * 3 + 1], table[size_t(i) * 3 + 2]);
            ASSERT_EQ(fake.dac[size_t(i)], (std::array<uint8_t, 3>{grey, grey, grey})) << batch << ":" << i;
        }
    }
    // Only the given range changes.
    call(0x0013);
    // BX = 40 and CX = 2 convert entries 40 and 41 only. Entries 39 and 42 keep their default
    // colours.
    call(0x101B, 40, 2);
    EXPECT_EQ(fake.dac[39], (std::array<uint8_t, 3>{0x3F, 0x00, 0x10}));
    EXPECT_EQ(fake.dac[40][0], fake.dac[40][1]);
    EXPECT_EQ(fake.dac[42], (std::array<uint8_t, 3>{0x3F, 0x1F, 0x00}));
}

TEST_F(BiosVideo, GreySummingMakesModeSetsAndDacWritesGrey) {
    // 12h with BL = 33h and AL = 0 turns grey summing on, and bit 1 of BDA vgaFlags records it.
    // Mode sets and single DAC writes are greyed from then on.
    EXPECT_EQ(call(0x1200, 0x0033).al(), 0x12);
    EXPECT_EQ(bdaByte(bda::vgaFlags) & 0x02, 0x02);
    call(0x0003);
    EXPECT_EQ(fake.dac[0x01], (std::array<uint8_t, 3>{5, 5, 5}));  // blue 2Ah: 0.11 x 42 = 4.62
    EXPECT_EQ(fake.dac[0x3C], (std::array<uint8_t, 3>{expectedGrey(63, 21, 21), expectedGrey(63, 21, 21),
                                                      expectedGrey(63, 21, 21)}));
    call(0x1010, 0x0005, 0x3F00, 0x0000);  // pure green
    // Pure green gives 0.59 × 63 = 37.17, which rounds to 37.
    EXPECT_EQ(fake.dac[5], (std::array<uint8_t, 3>{37, 37, 37}));

    // AL = 1 turns summing off, so the next mode set loads colours again.
    EXPECT_EQ(call(0x1201, 0x0033).al(), 0x12);
    call(0x0003);
    EXPECT_EQ(fake.dac[0x01], (std::array<uint8_t, 3>{0, 0, 0x2A}));
}

TEST_F(BiosVideo, PaletteLoadingCanBeSwitchedOff) {
    call(0x0003);
    // DAC entry 1 is set to red 3, green 1, blue 2.
    call(0x1010, 0x0001, 0x0102, 0x0300);
    // 12h with BL = 31h and AL = 1 stops mode sets from loading the default palette, so the entry
    // survives the next mode 3.
    EXPECT_EQ(call(0x1201, 0x0031).al(), 0x12);
    call(0x0003);
    EXPECT_EQ(fake.dac[1], (std::array<uint8_t, 3>{3, 1, 2}));
    call(0x1200, 0x0031);
    call(0x0003);
    EXPECT_EQ(fake.dac[1], (std::array<uint8_t, 3>{0, 0, 0x2A}));
}

struct ScanLineCase {
    uint8_t al;
    uint8_t misc;
    uint8_t maxScanLine;
    uint8_t charHeight;
    uint8_t verticalDisplayEnd;
};

TEST_F(BiosVideo, ScanLineSelectAppliesToTheNextTextModeSet) {
    const ScanLineCase cases[] = {
        {0, 0x63, 0xC7, 8, 0x8F},
        {1, 0xA7, 0x4D, 14, 0x5D},
        {2, 0x67, 0x4F, 16, 0x8F},
    };
    for (const auto& c : cases) {
        // AL 0, 1 and 2 choose 200, 350 or 400 lines for the next text mode set. Each case checks
        // the resulting clock, cell height, display end and loaded font height.
        EXPECT_EQ(call(uint16_t(0x1200 | c.al), 0x0030).al(), 0x12);
        call(0x0003);
        EXPECT_EQ(fake.misc, c.misc) << int(c.al);
        EXPECT_EQ(fake.crtc[9], c.maxScanLine) << int(c.al);
        EXPECT_EQ(fake.crtc[0x12], c.verticalDisplayEnd) << int(c.al);
        EXPECT_EQ(bdaWord(bda::charHeight), c.charHeight) << int(c.al);
        EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 24);
        EXPECT_EQ(std::memcmp(&fake.plane2[0x41 * 32], romfont::glyph(c.charHeight, 'A'), c.charHeight), 0);
    }
    // An unknown selection is refused and changes nothing.
    uint8_t flags = bdaByte(bda::vgaFlags);
    // The unsupported AL = 3 returns AL = 3 instead of 12h.
    EXPECT_EQ(call(0x1203, 0x0030).al(), 0x03);
    EXPECT_EQ(bdaByte(bda::vgaFlags), flags);
}

TEST_F(BiosVideo, Rom8x8FontAfter400LineSelectGives50Rows) {
    call(0x1202, 0x0030);
    call(0x0003);
    // 1112h loads the 8x8 font and recalculates the layout: 400 / 8 = 50 rows, and the page size
    // is 80 × 50 × 2 + 256 = 8256.
    call(0x1112, 0x0000);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 49);
    EXPECT_EQ(bdaWord(bda::charHeight), 8);
    EXPECT_EQ(bdaWord(bda::videoPageSize), 80 * 50 * 2 + 256);
    EXPECT_EQ(fake.crtc[9], 0x47);
    EXPECT_EQ(fake.crtc[0x12], 0x8F);  // 400 lines still displayed
    EXPECT_EQ(fake.crtc[0x14], 0x08);  // below the 8-line cell: no underline
    EXPECT_EQ(fake.crtc[0x0A], 0x06);
    EXPECT_EQ(fake.crtc[0x0B], 0x07);
    EXPECT_EQ(bdaWord(bda::cursorShape), 0x0607);
    for (int c = 0; c < 256; ++c)
        ASSERT_EQ(std::memcmp(&fake.plane2[size_t(c) * 32], romfont::glyph(8, uint8_t(c)), 8), 0) << c;
    // The rest of each 32-byte cell keeps the 8x16 glyph it had.
    EXPECT_EQ(fake.plane2[0x41 * 32 + 8], romfont::glyph(16, 'A')[8]);
    EXPECT_EQ(fake.seq[4], 0x02);
    EXPECT_EQ(fake.gc[6], 0x0E);
    // 1130h returns the current cell height in CX and the rows minus 1 in DL.
    Regs r = call(0x1130, 0x0000);
    EXPECT_EQ(r.cx, 8);
    EXPECT_EQ(r.dl(), 49);
}

TEST_F(BiosVideo, Rom8x8FontIn350LinesGives43Rows) {
    call(0x1201, 0x0030);
    call(0x0003);
    call(0x1112, 0x0000);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 42);
    // 350 / 8 = 43.75 gives 43 rows, and the display end is reduced to 43 × 8 − 1 = 343.
    EXPECT_EQ(fake.crtc[0x12], uint8_t(43 * 8 - 1));
}

TEST_F(BiosVideo, Rom8x16FontIntoAnotherBlockKeepsBlock0) {
    call(0x0003);
    // AL = 04h loads the 8x16 font into the block given in BL, here block 1 at 4000h, without
    // touching block 0.
    call(0x1104, 0x0001);
    EXPECT_EQ(std::memcmp(&fake.plane2[0x4000 + 0x41 * 32], romfont::glyph(16, 'A'), 16), 0);
    call(0x1102, 0x0004);  // block 4 lives at 2000h
    EXPECT_EQ(std::memcmp(&fake.plane2[0x2000 + 0x41 * 32], romfont::glyph(8, 'A'), 8), 0);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 24);  // no recalculation without bit 4
    // 1103h writes BL straight to sequencer register 03h, the character map select.
    call(0x1103, 0x0005);
    EXPECT_EQ(fake.seq[3], 0x05);
}

TEST_F(BiosVideo, UserFontFromEsBpIntoPlane2) {
    call(0x0003);
    const uint16_t seg = 0x2000;
    for (uint16_t i = 0; i < 48; ++i) pokeb(seg, uint16_t(0x100 + i), uint8_t(0xA0 + i));
    Regs r;
    r.ax = 0x1110;
    r.bx = 0x1000;  // 16 bytes per character, block 0
    r.cx = 3;
    r.dx = 0x41;
    r.es = seg;
    r.bp = 0x100;
    // BH gives the bytes per character, BL the block, CX the count, DX the first character, and
    // ES:BP the table. AL = 10h recalculates the layout, but the height of 16 matches mode 3, so
    // rows and CRTC 09h stay as they were.
    intr(0x10, r);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 16; ++row)
            ASSERT_EQ(fake.plane2[size_t(0x41 + c) * 32 + size_t(row)], 0xA0 + c * 16 + row);
    // Neighbours keep the ROM font; the rest of each cell is untouched.
    EXPECT_EQ(std::memcmp(&fake.plane2[0x40 * 32], romfont::glyph(16, 0x40), 16), 0);
    EXPECT_EQ(std::memcmp(&fake.plane2[0x44 * 32], romfont::glyph(16, 0x44), 16), 0);
    EXPECT_EQ(fake.plane2[0x41 * 32 + 16], 0);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 24);
    EXPECT_EQ(fake.crtc[9], 0x4F);
    EXPECT_EQ(fake.seq[2], 0x03);
    EXPECT_EQ(fake.gc[5], 0x10);
}

TEST_F(BiosVideo, UserFontWithRecalculationSetsRowsFromItsHeight) {
    call(0x0003);
    Regs r;
    r.ax = 0x1110;
    r.bx = 0x0800;
    r.cx = 256;
    r.dx = 0;
    r.es = 0xC000;
    r.bp = bios::romFont8x8Offset;
    // The 8x8 font is taken from the video ROM through ES:BP, and BH = 8 leads the recalculation
    // to 400 / 8 = 50 rows.
    intr(0x10, r);
    EXPECT_EQ(bdaByte(bda::screenRowsMinus1), 49);
    EXPECT_EQ(fake.crtc[9], 0x47);
}

TEST_F(BiosVideo, UserFontWithBadCountsAndPointersStaysBounded) {
    call(0x0003);
    Regs r;
    r.ax = 0x1100;
    r.bx = 0x2000;  // 32 bytes per character
    r.cx = 0xFFFF;
    r.dx = 0xFFFF;
    r.es = 0x9FFF;
    r.bp = 0xFFF0;
    Nanos before = now();
    intr(0x10, r);
    // Huge counts and a pointer near the top of a segment must still finish within 200 ms, with
    // plane 2 closed again (map mask 03h).
    EXPECT_LT(now() - before, 200 * nsPerMs);
    EXPECT_EQ(fake.seq[2], 0x03);

    // Zero bytes per character does nothing.
    FakeVga snapshot = fake;
    // BH = 0 means zero bytes per character, so plane 2 must be left byte-for-byte unchanged.
    r.bx = 0x0000;
    r.cx = 10;
    intr(0x10, r);
    EXPECT_EQ(fake.plane2, snapshot.plane2);
}

TEST_F(BiosVideo, FontInformationPointsAtTheRomFonts) {
    call(0x0003);
    struct {
        uint8_t bh;
        uint16_t offset;
        const uint8_t* font;
        size_t size;
    } cases[] = {
        {0x02, bios::romFont8x14Offset, romfont::font8x14, sizeof romfont::font8x14},
        {0x03, bios::romFont8x8Offset, romfont::font8x8, sizeof romfont::font8x8},
        {0x04, uint16_t(bios::romFont8x8Offset + 1024), romfont::font8x8 + 1024, 1024},
        {0x06, bios::romFont8x16Offset, romfont::font8x16, sizeof romfont::font8x16},
    };
    for (const auto& c : cases) {
        // BH selects the font pointer. CX and DL report the current mode's 16-line cells and 25
        // rows in every case.
        Regs r = call(0x1130, uint16_t(c.bh << 8));
        EXPECT_EQ(r.es, bios::videoRomSegment);
        EXPECT_EQ(r.bp, c.offset);
        EXPECT_EQ(r.cx, 16);
        EXPECT_EQ(r.dl(), 24);
        std::vector<uint8_t> bytes(c.size);
        copyToHost(bytes.data(), FarPtr{r.es, r.bp}, uint32_t(c.size));
        EXPECT_EQ(std::memcmp(bytes.data(), c.font, c.size), 0) << int(c.bh);
    }
}

TEST_F(BiosVideo, EgaInformationAndDisplayCombination) {
    // 12h with BL = 10h returns BH = 0 for colour and the other EGA fields checked below.
    Regs r = call(0x1200, 0x0010);
    EXPECT_EQ(r.bh(), 0x00);
    EXPECT_EQ(r.bl(), 0x03);
    EXPECT_EQ(r.ch(), 0x0F);
    EXPECT_EQ(r.cl(), 0x09);
    r = call(0x1A00);
    // AL = 1Ah is the success return of 1A00h, and BL holds the active display code 08h.
    EXPECT_EQ(r.al(), 0x1A);
    EXPECT_EQ(r.bl(), 0x08);
}

}  // namespace
