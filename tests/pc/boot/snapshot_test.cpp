// The snapshot of the whole PC: a restore after a program has changed every block gives
// the machine a fresh boot gives, and the same run from there gives the same results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/boot/snapshot.h"
#include "pc/conio/conio.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "pc/timer/pit.h"
#include "pc/vga/vga.h"
#include "support/test_machine.h"

namespace {

// What a program can see of the machine, read without changing it; the open handles are
// probed last, by the handle the next open gets.
struct Observed {
    pc::Nanos clock = 0;
    pc::Nanos nextEvent = 0;
    std::vector<pc::Isr> vectors;
    std::vector<uint8_t> memory;  // the whole mebibyte, video windows as the VGA shows them
    std::vector<uint8_t> planes;
    std::vector<uint32_t> frame;
    uint32_t divisor = 0;
    std::vector<pc::dos::arena::Block> arena;
    size_t heapFree = 0;
    std::string directory;
    uint16_t nextHandle = 0;
};

Observed observe() {
    Observed o;
    o.clock = pc::now();
    o.nextEvent = pc::nextEventTime();
    for (int v = 0; v < 256; ++v) o.vectors.push_back(pc::getVector(uint8_t(v)));
    for (uint32_t a = 0; a < pc::memorySize; ++a) o.memory.push_back(pc::inspectLinear(a));
    for (int p = 0; p < 4; ++p)
        for (uint32_t offset = 0; offset < 0x10000; ++offset) o.planes.push_back(pc::vga::planeByte(p, uint16_t(offset)));
    o.frame = pc::vga::captureFrame().pixels;
    o.divisor = pc::pit::divisor();
    o.arena = pc::dos::arena::blocks();
    o.heapFree = pc::dos::heapFreeBytes();
    char directory[80] = {};
    pc::dos::currentDirectory(0, directory);
    o.directory = directory;
    uint16_t handle = 0;
    if (pc::dos::open("C:\\ART\\PIC.ANS", 0, handle) == pc::dos::ok) pc::dos::close(handle);
    o.nextHandle = handle;
    return o;
}

void expectSame(const Observed& a, const Observed& b) {
    EXPECT_EQ(a.clock, b.clock);
    EXPECT_EQ(a.nextEvent, b.nextEvent);
    EXPECT_TRUE(a.vectors == b.vectors);
    EXPECT_TRUE(a.memory == b.memory);
    EXPECT_TRUE(a.planes == b.planes);
    EXPECT_TRUE(a.frame == b.frame);
    EXPECT_EQ(a.divisor, b.divisor);
    ASSERT_EQ(a.arena.size(), b.arena.size());
    for (size_t i = 0; i < a.arena.size(); ++i) {
        EXPECT_EQ(a.arena[i].segment, b.arena[i].segment);
        EXPECT_EQ(a.arena[i].paragraphs, b.arena[i].paragraphs);
        EXPECT_EQ(a.arena[i].owner, b.arena[i].owner);
    }
    EXPECT_EQ(a.heapFree, b.heapFree);
    EXPECT_EQ(a.directory, b.directory);
    EXPECT_EQ(a.nextHandle, b.nextHandle);
}

void quietTimer(pc::Regs&) { pc::outp(pc::pic::commandPort, pc::pic::endOfInterrupt); }

// A program that touches every block and leaves things behind: mode 13h with pixels and a
// palette, a DOS block, a heap block and an open file, hooked vectors, a fast timer, keys
// in the BIOS buffer, another directory and a text attribute.
void messUp() {
    testsupport::int10(0x0013);
    for (uint16_t x = 0; x < 2000; ++x) pc::pokeb(0xA000, x, uint8_t(x));
    pc::outp(0x3C8, 1);
    for (int i = 0; i < 3; ++i) pc::outp(0x3C9, 63);
    uint16_t segment = 0, largest = 0;
    pc::dos::allocate(0x100, segment, largest);
    pc::dos::heapAlloc(100);
    uint16_t handle = 0;
    pc::dos::open("C:\\ART\\PIC.ANS", 0, handle);
    uint8_t bytes[4];
    uint16_t got = 0;
    pc::dos::read(handle, bytes, 4, got);
    pc::setVector(0x08, quietTimer);
    pc::outp(pc::pit::controlPort, pc::pit::channel0SquareWave);
    pc::outp(pc::pit::channel0Port, 0x00);
    pc::outp(pc::pit::channel0Port, 0x10);
    pc::keyboard::press(*pc::keyboard::keyByName("A"));
    pc::keyboard::release(*pc::keyboard::keyByName("A"));
    pc::keyboard::press(*pc::keyboard::keyByName("Esc"));
    pc::dos::changeDirectory("C:\\ART");
    pc::textattr(0x1E);
    pc::idleUntil(pc::now() + 300 * pc::nsPerMs);
}

class Snapshot : public testsupport::MachineTest {
protected:
    void SetUp() override {
        folder.write("ART/PIC.ANS", "picture");
        MachineTest::SetUp();
    }
};

TEST_F(Snapshot, RestoreAfterAProgramGivesTheFreshlyBootedMachine) {
    const pc::Snapshot booted = pc::takeSnapshot();
    const Observed fresh = observe();
    pc::restoreSnapshot(booted);  // the probe's open and close cost time

    messUp();
    const Observed messed = observe();
    ASSERT_NE(messed.nextHandle, fresh.nextHandle);  // the file is still open
    ASSERT_NE(messed.divisor, fresh.divisor);
    ASSERT_NE(pc::peekw(pc::bda::segment, pc::bda::keyboardHead), pc::peekw(pc::bda::segment, pc::bda::keyboardTail));

    pc::restoreSnapshot(booted);
    expectSame(observe(), fresh);
}

TEST_F(Snapshot, TheSameRunFromARestoreGivesTheSameMachine) {
    const pc::Snapshot booted = pc::takeSnapshot();
    messUp();
    const Observed first = observe();
    for (int run = 0; run < 2; ++run) {
        pc::restoreSnapshot(booted);
        messUp();
        expectSame(observe(), first);
    }
}

TEST_F(Snapshot, OpenFilesOfTheSnapshotComeBackAtTheirPositions) {
    uint16_t handle = 0;
    ASSERT_EQ(pc::dos::open("C:\\ART\\PIC.ANS", 0, handle), pc::dos::ok);
    char text[8] = {};
    uint16_t got = 0;
    pc::dos::read(handle, text, 3, got);
    const pc::Snapshot saved = pc::takeSnapshot();
    pc::dos::close(handle);
    pc::restoreSnapshot(saved);
    ASSERT_EQ(pc::dos::read(handle, text, 4, got), pc::dos::ok);
    EXPECT_EQ(std::string(text, got), "ture");
}

}  // namespace
