// VGA video memory through the host: latches, write modes 0-3, read modes 0-1, map mask,
// chain-4, odd/even and the memory map windows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc/vga/vga_memory.h"
#include "pc/vga/vga_state.h"
#include "vga_fixture.h"

using namespace pc;
using vga::planeByte;
using vga::setPlaneByte;
using vgatest::writeIndexed;

namespace {

// Each test starts from mode 12h loaded through the shared table, so its windows, map mask and
// mode registers are the defaults the cases below change one register at a time.
class VgaMemory : public VgaTest {
protected:
    void SetUp() override {
        VgaTest::SetUp();
        vgatest::loadMode(vgatest::mode12);
    }
    // Fills the same offset in planes 0-3 with setPlaneByte, which the reset test counts as a
    // write path of its own, separate from host writes; it prepares memory and latch sources
    // without going through the host write path.
    static void setPlanes(uint16_t offset, std::array<uint8_t, 4> bytes) {
        for (int p = 0; p < 4; ++p) setPlaneByte(p, offset, bytes[p]);
    }
    static std::array<uint8_t, 4> planesAt(uint16_t offset) {
        return {planeByte(0, offset), planeByte(1, offset), planeByte(2, offset), planeByte(3, offset)};
    }
    // Graphics controller registers sit behind index port 3CEh and sequencer registers behind
    // 3C4h; both helpers write the index, then the value, through writeIndexed.
    static void gc(uint8_t index, uint8_t value) { writeIndexed(0x3CE, index, value); }
    static void seq(uint8_t index, uint8_t value) { writeIndexed(0x3C4, index, value); }

    // Random plane cells (bytes 0, 1 and 3 of each), the same for the same seed.
    static std::vector<uint32_t> randomCells(uint32_t& seed) {
        // A linear congruential step whose bits 16-23 give each byte; the seed is a reference, so
        // each call continues the caller's sequence and later cells differ.
        auto next = [&seed] { return uint32_t((seed = seed * 1103515245u + 12345u) >> 16) & 0xFF; };
        std::vector<uint32_t> cells(0x10000);
        // A cell holds plane p's byte at bits 8p to 8p+7 (the layout expectChangesMarked reads
        // back), so plane 2 stays zero in every random cell.
        for (uint32_t& cell : cells) cell = next() << 24 | next() << 8 | next();
        return cells;
    }
    // The planes set to cells and the latches loaded by one read, before each way of writing.
    static void startFrom(const std::vector<uint32_t>& cells, uint16_t segment) {
        // All 0x10000 cells are replaced, so the byte path and the run path start from the same
        // planes.
        vga::setPlaneCells(0, cells.data(), 0x10000);
        // A host read at 7000h loads the latches, so both paths start with the same latches
        // whatever the last test left; the tested ranges stay below 7000h.
        peekb(segment, 0x7000);
    }
    static std::vector<uint32_t> planeCells() {
        std::vector<uint32_t> cells(0x10000);
        vga::copyPlaneCells(0, cells.data(), 0x10000);
        return cells;
    }
    // Every plane byte that changed from before to after lies in the range marked for the renderer.
    static void expectChangesMarked(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                                    const std::string& what) {
        for (uint32_t offset = 0; offset < 0x10000; ++offset) {
            for (int p = 0; p < 4; ++p) {
                // Only one direction is checked: every changed byte must be marked, but bytes
                // marked without a change pass.
                if ((before[offset] ^ after[offset]) >> (8 * p) & 0xFF) {
                    ASSERT_TRUE(vga::card.memory.changedIn(p, offset, offset)) << what << ", " << offset;
                }
            }
        }
    }
};

using Planes = std::array<uint8_t, 4>;

// Write mode 1 stores the latches, not the host byte, so 99h never reaches the planes and the
// latches come from the read of 0010h.
TEST_F(VgaMemory, WriteMode1CopiesTheLatchesOfTheLastRead) {
    setPlanes(0x0010, {0x11, 0x22, 0x33, 0x44});
    setPlanes(0x0200, {0xAA, 0xAA, 0xAA, 0xAA});
    gc(0x05, 0x01);
    gc(0x08, 0x0F);  // the bit mask does not apply to write mode 1
    peekb(0xA000, 0x0010);
    pokeb(0xA000, 0x0200, 0x99);
    EXPECT_EQ(planesAt(0x0200), (Planes{0x11, 0x22, 0x33, 0x44}));
    // Map mask 05h lets only planes 0 and 2 take the latch bytes; planes 1 and 3 keep the zeros
    // set just before.
    seq(0x02, 0x05);  // the map mask does
    setPlanes(0x0300, {0, 0, 0, 0});
    pokeb(0xA000, 0x0300, 0);
    EXPECT_EQ(planesAt(0x0300), (Planes{0x11, 0, 0x33, 0}));
}

// One write-mode-0 case: setReset, enable, rotate and bitMask go to graphics controller registers
// 00h, 01h, 03h and 08h, mapMask to sequencer 02h; latch is what the planes hold when the read
// loads the latches, expected is the planes after the write.
struct Mode0Case {
    const char* name;
    uint8_t setReset, enable, rotate, bitMask, mapMask, host;
    Planes latch, expected;
};

class VgaWriteMode0 : public VgaMemory, public ::testing::WithParamInterface<Mode0Case> {};

// The latches are loaded before any register changes, so in each case the bit mask falls back to
// the values in latch. Example, "bit mask keeps latch bits": set/reset gives FFh on every plane,
// mask F0h takes the high nibble from it, plane 0's latch 0Ch keeps the low nibble, giving FCh.
TEST_P(VgaWriteMode0, CombinesHostDataSetResetLatchesAndBitMask) {
    const Mode0Case c = GetParam();
    setPlanes(0x0400, c.latch);
    peekb(0xA000, 0x0400);
    gc(0x00, c.setReset);
    gc(0x01, c.enable);
    gc(0x03, c.rotate);
    gc(0x08, c.bitMask);
    seq(0x02, c.mapMask);
    pokeb(0xA000, 0x0400, c.host);
    EXPECT_EQ(planesAt(0x0400), c.expected) << c.name;
}

// The rotate register's low three bits rotate the host byte right (01h by 3 is 20h), and values
// 08h, 10h and 18h select AND, OR and XOR with the latches. In the last case set/reset FFh XOR
// latch 81h gives 00h in the mask bits 81h.
INSTANTIATE_TEST_SUITE_P(
    Cases, VgaWriteMode0,
    ::testing::Values(
        Mode0Case{"host byte to all planes", 0, 0, 0, 0xFF, 0x0F, 0x5A, {0, 0, 0, 0}, {0x5A, 0x5A, 0x5A, 0x5A}},
        Mode0Case{"set/reset on all planes", 0x05, 0x0F, 0, 0xFF, 0x0F, 0x5A, {0, 0, 0, 0}, {0xFF, 0, 0xFF, 0}},
        Mode0Case{"set/reset on planes 0-1 only", 0x0F, 0x03, 0, 0xFF, 0x0F, 0x5A, {0, 0, 0, 0},
                  {0xFF, 0xFF, 0x5A, 0x5A}},
        Mode0Case{"bit mask keeps latch bits", 0x0F, 0x0F, 0, 0xF0, 0x0F, 0, {0x0C, 0x03, 0x00, 0x3C},
                  {0xFC, 0xF3, 0xF0, 0xFC}},
        Mode0Case{"map mask limits the planes", 0, 0, 0, 0xFF, 0x09, 0x77, {1, 2, 3, 4}, {0x77, 2, 3, 0x77}},
        Mode0Case{"rotate right by 3", 0, 0, 0x03, 0xFF, 0x0F, 0x01, {0, 0, 0, 0}, {0x20, 0x20, 0x20, 0x20}},
        Mode0Case{"AND with latches", 0, 0, 0x08, 0xFF, 0x0F, 0x0F, {0xFF, 0x3C, 0xF0, 0x00}, {0x0F, 0x0C, 0x00, 0x00}},
        Mode0Case{"OR with latches", 0, 0, 0x10, 0xFF, 0x0F, 0x0F, {0xF0, 0x3C, 0x00, 0x80}, {0xFF, 0x3F, 0x0F, 0x8F}},
        Mode0Case{"XOR with latches", 0, 0, 0x18, 0xFF, 0x0F, 0x0F, {0xFF, 0x3C, 0x00, 0x0F}, {0xF0, 0x33, 0x0F, 0x00}},
        Mode0Case{"XOR under a bit mask", 0x0F, 0x0F, 0x18, 0x81, 0x0F, 0, {0xFF, 0x00, 0x81, 0x7E},
                  {0x7E, 0x81, 0x00, 0xFF}}));

// Host bits 0-3 (5: planes 0 and 2) become FFh or 00h per plane, and mask 18h takes only bits 3-4
// from that. Plane 0 with latch 00h gives 18h; plane 1 with latch FFh keeps FFh outside the mask,
// giving E7h.
TEST_F(VgaMemory, WriteMode2SpreadsHostBitsOverPlanesUnderTheBitMask) {
    setPlanes(0x0500, {0x00, 0xFF, 0x00, 0xFF});
    peekb(0xA000, 0x0500);
    gc(0x05, 0x02);
    gc(0x08, 0x18);
    gc(0x01, 0x0F);  // enable set/reset plays no part in write mode 2
    pokeb(0xA000, 0x0500, 0xF5);  // colour 5: planes 0 and 2
    EXPECT_EQ(planesAt(0x0500), (Planes{0x18, 0xE7, 0x18, 0xE7}));
}

// Set/reset gives FFh on planes 0-1 and 00h on 2-3, used only in bits C0h; elsewhere the latches
// stay, so plane 2's FFh becomes 3Fh.
TEST_F(VgaMemory, WriteMode3MasksSetResetWithTheRotatedHostByte) {
    setPlanes(0x0600, {0x00, 0x00, 0xFF, 0xFF});
    peekb(0xA000, 0x0600);
    gc(0x05, 0x03);
    gc(0x00, 0x03);  // colour 3: planes 0 and 1
    gc(0x01, 0x00);  // enable set/reset plays no part in write mode 3
    gc(0x08, 0xF0);
    gc(0x03, 0x04);  // rotate by 4
    pokeb(0xA000, 0x0600, 0x3C);  // rotated: C3h, masked: C0h
    EXPECT_EQ(planesAt(0x0600), (Planes{0xC0, 0xC0, 0x3F, 0x3F}));
}

// Read map select picks which plane a mode-0 read returns: plane p holds 10h times (p+1) here.
TEST_F(VgaMemory, ReadMode0ReturnsTheSelectedPlaneAndLoadsTheLatches) {
    setPlanes(0x0700, {0x10, 0x20, 0x30, 0x40});
    for (uint8_t p = 0; p < 4; ++p) {
        gc(0x04, p);
        EXPECT_EQ(peekb(0xA000, 0x0700), 0x10 * (p + 1));
    }
}

// Read mode 1 sets a result bit for each pixel whose colour equals the compare colour on the
// planes set in colour don't care. With 05h only planes 0 and 2 count: pixels 5 (bit 2) and 0Fh
// (bit 1) match, giving 06h.
TEST_F(VgaMemory, ReadMode1ComparesColoursOfThePlanesThatCount) {
    // Pixels (bit 7 first): colours 0, 1, 2, 3, 4, 5, 0Fh, 0Eh.
    setPlanes(0x0800, {0x56, 0x33, 0x0F, 0x03});
    gc(0x05, 0x08);
    gc(0x02, 0x05);
    gc(0x07, 0x0F);
    EXPECT_EQ(peekb(0xA000, 0x0800), 0x04) << "only colour 5";
    gc(0x07, 0x05);  // planes 1 and 3 ignored: colours 5, 7, 0Dh, 0Fh match
    EXPECT_EQ(peekb(0xA000, 0x0800), 0x06);
    gc(0x07, 0x00);
    EXPECT_EQ(peekb(0xA000, 0x0800), 0xFF) << "nothing compared: everything matches";
}

// A bulk read (copyToHost) gives the bytes reads one by one give, leaves the same latches
// (copied out with write mode 1) and costs the same time: planar read modes 0 and 1, and the
// odd/even and chain-4 layouts.
TEST_F(VgaMemory, ReadRunsGiveWhatByteReadsGive) {
    // modeRegister lets the latch probe switch to write mode 1 and then put back exactly the mode
    // the setup chose.
    struct Setup {
        const char* name;
        void (*apply)();
        uint16_t segment;
        uint8_t modeRegister;  // graphics controller register 05h as the setup leaves it
    };
    const Setup setups[] = {
        {"read map 2", [] { gc(0x04, 0x02); }, 0xA000, 0x00},
        {"colour compare", [] { gc(0x05, 0x08), gc(0x02, 0x05), gc(0x07, 0x0D); }, 0xA000, 0x08},
        {"odd/even", [] { vgatest::loadMode(vgatest::mode03); }, 0xB800, 0x10},
        {"chain-4", [] { vgatest::loadMode(vgatest::mode13); }, 0xA000, 0x40},
    };
    // One seed runs through all setups, so each setup sees different plane contents.
    uint32_t seed = 7;
    for (const Setup& setup : setups) {
        // Mode 12h is reloaded before the planes are filled, so every setup starts from the same
        // register state before its own changes.
        vgatest::loadMode(vgatest::mode12);
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            for (int p = 0; p < 4; ++p) setPlaneByte(p, uint16_t(offset), uint8_t((seed = seed * 1103515245u + 12345u) >> 16));
        setup.apply();
        for (uint16_t count : {1, 80, 700}) {
            // Each start is odd (0321h plus count), so runs also begin on unaligned, odd
            // addresses.
            const uint16_t from = uint16_t(0x0321 + count);
            // Copies the current latches into the planes at 7000h with a write-mode-1 write and
            // reads them back; the write goes through the current map mask and addressing, but it
            // is the same for both probes, so their results compare.
            auto latches = [&] {
                gc(0x05, uint8_t((setup.modeRegister & ~3) | 1));
                pokeb(setup.segment, 0x7000, 0);
                gc(0x05, setup.modeRegister);
                return planesAt(0x7000);
            };
            std::vector<uint8_t> single(count), run(count);
            // Time is read from the emulated clock, and the run must charge exactly the
            // nanoseconds of the single reads.
            Nanos start = now();
            for (uint16_t i = 0; i < count; ++i) single[i] = peekb(setup.segment, uint16_t(from + i));
            const Nanos singleTime = now() - start;
            const Planes singleLatches = latches();
            start = now();
            copyToHost(run.data(), {setup.segment, from}, count);
            const Nanos runTime = now() - start;
            EXPECT_EQ(run, single) << setup.name << ", " << count;
            EXPECT_EQ(runTime, singleTime) << setup.name << ", " << count;
            EXPECT_EQ(latches(), singleLatches) << setup.name << ", " << count;
        }
    }
}

TEST_F(VgaMemory, WriteRunsStoreWhatByteWritesStore) {
    struct Setup {
        const char* name;
        void (*apply)();
        uint16_t segment;
        // The size of the host window from segment on: the odd/even setup answers only 32K at
        // B800h.
        uint32_t windowBytes;
    };
    const Setup setups[] = {
        {"planar", [] {}, 0xA000, 0x10000},
        {"set/reset, AND, bit mask", [] { gc(0x00, 0x05), gc(0x01, 0x03), gc(0x03, 0x08), gc(0x08, 0x3C); }, 0xA000,
         0x10000},
        {"write mode 2", [] { gc(0x05, 0x02); }, 0xA000, 0x10000},
        {"one plane", [] { seq(0x02, 0x04); }, 0xA000, 0x10000},
        {"odd/even", [] { vgatest::loadMode(vgatest::mode03); }, 0xB800, 0x8000},
        {"chain-4", [] { vgatest::loadMode(vgatest::mode13); }, 0xA000, 0x10000},
    };
    uint32_t seed = 11;
    auto random = [&seed] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
    for (const Setup& setup : setups) {
        vgatest::loadMode(vgatest::mode12);
        setup.apply();
        // Random bytes, a repeated pair (a screen of blanks) and one value (a fill).
        for (int kind = 0; kind < 3; ++kind) {
            for (uint16_t count : {1, 3, 80, 701, 4000}) {
                // The last start ends the run on the window's last byte, e.g. 8000h - 4000 =
                // 7060h, ending at 7FFFh.
                for (uint16_t from : {uint16_t(0x0321), uint16_t(0x0400), uint16_t(setup.windowBytes - count)}) {
                    std::vector<uint8_t> bytes(count);
                    const uint8_t a = random(), b = random();
                    // Kind 1 puts a at even and b at odd positions; kind 2 is all a, matching the
                    // fillFar value used below.
                    for (uint16_t i = 0; i < count; ++i) bytes[i] = kind == 0 ? random() : kind == 1 && (i & 1) ? b : a;
                    // New start cells for each run, drawn from the same seed that gives the bytes.
                    const std::vector<uint32_t> start = randomCells(seed);
                    const std::string what = std::string(setup.name) + ", kind " + std::to_string(kind) + ", " +
                                             std::to_string(count) + " at " + std::to_string(from);
                    startFrom(start, setup.segment);
                    Nanos begin = now();
                    for (uint16_t i = 0; i < count; ++i) pokeb(setup.segment, uint16_t(from + i), bytes[i]);
                    const Nanos singleTime = now() - begin;
                    const std::vector<uint32_t> single = planeCells();

                    startFrom(start, setup.segment);
                    // Dirty marks are cleared only before the run, so expectChangesMarked checks
                    // the marks the run itself made.
                    vga::card.memory.clearDirty();
                    begin = now();
                    if (kind == 2)
                        fillFar({setup.segment, from}, a, count);
                    else
                        copyFromHost({setup.segment, from}, bytes.data(), count);
                    const Nanos runTime = now() - begin;
                    const std::vector<uint32_t> run = planeCells();
                    ASSERT_EQ(run, single) << what;
                    EXPECT_EQ(runTime, singleTime) << what;
                    expectChangesMarked(start, run, what);
                }
            }
        }
    }
}

TEST_F(VgaMemory, CopyRunsCopyWhatByteCopiesCopy) {
    struct Setup {
        const char* name;
        void (*apply)();
        uint16_t segment;
    };
    const Setup setups[] = {
        {"latched copy", [] { gc(0x05, 0x01); }, 0xA000},
        {"latched copy, planes 0 and 2", [] { gc(0x05, 0x01), seq(0x02, 0x05); }, 0xA000},
        {"planar, read map 2", [] { gc(0x04, 0x02); }, 0xA000},
        {"chain-4", [] { vgatest::loadMode(vgatest::mode13); }, 0xA000},
        {"chain-4, bit mask", [] { vgatest::loadMode(vgatest::mode13), gc(0x08, 0x0F); }, 0xA000},
        {"odd/even text", [] { vgatest::loadMode(vgatest::mode03), seq(0x02, 0x03); }, 0xB800},
        {"odd/even, all planes", [] { vgatest::loadMode(vgatest::mode03), seq(0x02, 0x0F); }, 0xB800},
    };
    // to and from are offsets in the setup's segment; count is the number of bytes copied.
    struct Span {
        uint16_t to, from, count;
    };
    // Up (a scroll), down into itself (a forward overlap repeats bytes), apart, unaligned.
    const Span spans[] = {{0x0100, 0x0240, 640}, {0x0104, 0x0100, 64}, {0x2000, 0x0100, 400}, {0x0101, 0x0302, 77}};
    uint32_t seed = 5;
    for (const Setup& setup : setups) {
        vgatest::loadMode(vgatest::mode12);
        setup.apply();
        for (const Span& span : spans) {
            const std::string what = std::string(setup.name) + ", " + std::to_string(span.from) + " to " +
                                     std::to_string(span.to) + ", " + std::to_string(span.count);
            const std::vector<uint32_t> start = randomCells(seed);
            startFrom(start, setup.segment);
            Nanos begin = now();
            // Each byte is read, then written, so in write mode 1 each write stores the latches of
            // the read just before it; copyFar must give this forward byte order, overlaps
            // included.
            for (uint16_t i = 0; i < span.count; ++i)
                pokeb(setup.segment, uint16_t(span.to + i), peekb(setup.segment, uint16_t(span.from + i)));
            const Nanos singleTime = now() - begin;
            // The latches left by the last read must match after the bulk copy too.
            const uint32_t singleLatch = vga::card.memory.latch;
            const std::vector<uint32_t> single = planeCells();

            startFrom(start, setup.segment);
            vga::card.memory.clearDirty();
            begin = now();
            copyFar({setup.segment, span.to}, {setup.segment, span.from}, span.count);
            const Nanos runTime = now() - begin;
            const std::vector<uint32_t> run = planeCells();
            ASSERT_EQ(run, single) << what;
            EXPECT_EQ(runTime, singleTime) << what;
            EXPECT_EQ(vga::card.memory.latch, singleLatch) << what;
            expectChangesMarked(start, run, what);
        }
    }
}

// Under chain-4 the low two address bits pick the plane and the plane offset is the address with
// those bits cleared: address 6 lands in plane 2 at offset 4.
TEST_F(VgaMemory, Chain4AddressBitsSelectThePlane) {
    vgatest::loadMode(vgatest::mode13);
    for (uint16_t a = 0; a < 8; ++a) pokeb(0xA000, a, uint8_t(0xA0 + a));
    for (uint16_t a = 0; a < 8; ++a) {
        EXPECT_EQ(planeByte(a & 3, uint16_t(a & ~3)), 0xA0 + a) << a;
        EXPECT_EQ(peekb(0xA000, a), 0xA0 + a);
    }
    // Plane 1 offset 1 would only be reached by address 5 without the bits cleared.
    EXPECT_EQ(planeByte(1, 1), 0) << "the bytes between stay untouched";
}

// Odd/even uses address bit 0 to choose the plane pair and clears it for the offset: address 1
// lands in plane 1 at offset 0, address 3 in plane 1 at offset 2.
TEST_F(VgaMemory, OddEvenSendsEvenAddressesToPlanes0And2AndOddTo1And3) {
    vgatest::loadMode(vgatest::mode03);
    pokeb(0xB800, 0, 'A');
    pokeb(0xB800, 1, 0x1E);
    pokeb(0xB800, 2, 'B');
    pokeb(0xB800, 3, 0x4F);
    EXPECT_EQ(planeByte(0, 0), 'A');
    EXPECT_EQ(planeByte(1, 0), 0x1E);
    EXPECT_EQ(planeByte(0, 2), 'B');
    EXPECT_EQ(planeByte(1, 2), 0x4F);
    EXPECT_EQ(planeByte(0, 1), 0);
    EXPECT_EQ(planeByte(2, 0), 0) << "map mask 03h keeps the font plane out";
    // A word read at 2 joins plane 0's 'B' (42h) as the low byte with plane 1's 4Fh as the high
    // byte.
    EXPECT_EQ(peekw(0xB800, 2), 0x4F42);
    // The font loader's set-up: sequential planes, plane 2 only, A000h 64K.
    writeIndexed(0x3C4, 0x02, 0x04);
    writeIndexed(0x3C4, 0x04, 0x07);
    writeIndexed(0x3CE, 0x05, 0x00);
    writeIndexed(0x3CE, 0x06, 0x04);
    writeIndexed(0x3CE, 0x04, 0x02);
    pokeb(0xA000, 0x0411, 0x7E);
    EXPECT_EQ(planeByte(2, 0x0411), 0x7E);
    EXPECT_EQ(peekb(0xA000, 0x0411), 0x7E);
}

// map is memory map select (graphics controller 06h bits 2-3), linear a host address, offset the
// plane-0 offset it should reach.
struct WindowCase {
    uint8_t map;
    uint32_t linear;
    int32_t offset;  // -1: outside the window
};

class VgaWindows : public VgaMemory, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(VgaWindows, MemoryMapSelectDecidesWhereThePlanesAnswer) {
    const WindowCase c = GetParam();
    // Map 0 answers A0000h-BFFFFh with the offset wrapping at 64K (B8010h reaches 8010h), map 1
    // A0000h for 64K, map 2 B0000h and map 3 B8000h for 32K each.
    writeIndexed(0x3CE, 0x06, uint8_t(0x01 | c.map << 2));
    // Only plane 0 takes the write, so plane 0 alone shows where the byte went.
    writeIndexed(0x3C4, 0x02, 0x01);
    writeLinear(c.linear, 0x5C);
    if (c.offset < 0) {
        // Outside the window a read gives FFh and the write must have reached no offset of plane
        // 0.
        EXPECT_EQ(readLinear(c.linear), 0xFF);
        for (uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(planeByte(0, uint16_t(o)), 0) << o;
    } else {
        EXPECT_EQ(planeByte(0, uint16_t(c.offset)), 0x5C);
        EXPECT_EQ(readLinear(c.linear), 0x5C);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, VgaWindows,
                         ::testing::Values(WindowCase{0, 0xA0000, 0}, WindowCase{0, 0xAFFFF, 0xFFFF},
                                           WindowCase{0, 0xB8010, 0x8010}, WindowCase{1, 0xA1234, 0x1234},
                                           WindowCase{1, 0xB0000, -1}, WindowCase{1, 0xB8000, -1},
                                           WindowCase{2, 0xB0020, 0x20}, WindowCase{2, 0xB7FFF, 0x7FFF},
                                           WindowCase{2, 0xA0000, -1}, WindowCase{2, 0xB8000, -1},
                                           WindowCase{3, 0xB8020, 0x20}, WindowCase{3, 0xBFFFF, 0x7FFF},
                                           WindowCase{3, 0xB7FFF, -1}, WindowCase{3, 0xA0000, -1}));

// With mode 12h defaults a host write of 00h clears all four planes at 1234h, and every other
// offset keeps A5h.
TEST_F(VgaMemory, AWriteChangesOnlyItsOwnByte) {
    for (uint32_t o = 0; o < 0x10000; ++o) setPlanes(uint16_t(o), {0xA5, 0xA5, 0xA5, 0xA5});
    pokeb(0xA000, 0x1234, 0x00);
    for (uint32_t o = 0; o < 0x10000; ++o) {
        Planes expected = o == 0x1234 ? Planes{0, 0, 0, 0} : Planes{0xA5, 0xA5, 0xA5, 0xA5};
        ASSERT_EQ(planesAt(uint16_t(o)), expected) << o;
    }
}

// inspectVideo follows the read map (plane 2 gives 77h) and the window, but the latches still hold
// the read of 0010h, as write mode 1 then shows.
TEST_F(VgaMemory, InspectingReadsLikeTheHostButLeavesTheLatches) {
    setPlanes(0x0010, {0x11, 0x22, 0x33, 0x44});
    setPlanes(0x0020, {0x55, 0x66, 0x77, 0x88});
    gc(0x04, 0x02);
    peekb(0xA000, 0x0010);
    EXPECT_EQ(vga::inspectVideo(0xA0020), 0x77);
    EXPECT_EQ(vga::inspectVideo(0xB0000), 0xFF) << "outside the 64K window of mode 12h";
    gc(0x05, 0x01);
    pokeb(0xA000, 0x0030, 0);
    EXPECT_EQ(planesAt(0x0030), (Planes{0x11, 0x22, 0x33, 0x44})) << "latches of the real read";
}

// Clearing bit 1 of the miscellaneous output register (E1h) hides the memory: reads give FFh and
// the write of 00h is dropped, so 42h reappears once E3h sets the bit again.
TEST_F(VgaMemory, RamDisableHidesTheMemory) {
    pokeb(0xA000, 0, 0x42);
    outp(0x3C2, 0xE1);
    EXPECT_EQ(peekb(0xA000, 0), 0xFF);
    pokeb(0xA000, 0, 0x00);
    outp(0x3C2, 0xE3);
    EXPECT_EQ(peekb(0xA000, 0), 0x42);
}

// A reset leaves every plane byte zero, whichever way the bytes were written (a reset with
// nothing written in between skips the clearing).
TEST_F(VgaMemory, ResetClearsWhatEveryWritePathWrote) {
    struct WritePath {
        const char* name;
        void (*write)();
    };
    // The same host run written twice shows no new path: the three paths are a host byte, a host
    // run from a buffer, and a direct plane byte.
    const WritePath paths[] = {
        {"host byte", [] { pokeb(0xA000, 0xFFFF, 0x5A); }},
        {"host run", [] {
             const uint8_t bytes[4] = {1, 2, 3, 4};
             vga::hostWriteRun(0xA4000, bytes, 1, 4);
         }},
        {"plane byte", [] { setPlaneByte(3, 0x8000, 0x77); }},
    };
    // Counts the offsets where any plane byte is nonzero.
    auto written = [] {
        uint32_t count = 0;
        for (uint32_t o = 0; o < 0x10000; ++o) count += planesAt(uint16_t(o)) != Planes{0, 0, 0, 0};
        return count;
    };
    for (const WritePath& path : paths) {
        // Reset before loading the mode, so each path starts from zeroed planes and its count
        // comes only from its own write.
        vga::reset();
        vgatest::loadMode(vgatest::mode12);
        path.write();
        ASSERT_GT(written(), 0u) << path.name;
        vga::reset();
        EXPECT_EQ(written(), 0u) << path.name;
        vga::reset();
        EXPECT_EQ(written(), 0u) << path.name;
    }
}

}  // namespace
