// setDisplayStart: the address reaches the CRTC during the active display, the call returns
// in the retrace that takes it, and the timer is held back while it waits.
#include <gtest/gtest.h>

#include <vector>

#include "pc/core/machine.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/timer/pit.h"
#include "pc/vga/vga.h"
#include "support/test_machine.h"
#include "vornview/display/display_start.h"

namespace {

std::vector<pc::Nanos> tickTimes;
void countTick(pc::Regs&) {
    tickTimes.push_back(pc::now());
    pc::outp(pc::pic::commandPort, pc::pic::endOfInterrupt);
}

uint8_t crtc(uint8_t index) {
    pc::outp(0x3D4, index);
    return pc::inp(0x3D5);
}

void waitRetraceEnd() {
    while (!(pc::inp(0x3DA) & 0x08)) pc::idleUntil(pc::vga::nextStatusChangeNs());
    while (pc::inp(0x3DA) & 0x08) pc::idleUntil(pc::vga::nextStatusChangeNs());
}

class DisplayStartTest : public testsupport::MachineTest {};

TEST_F(DisplayStartTest, ReturnsInTheRetraceThatTakesTheAddress) {
    testsupport::int10(0x0013);
    const uint64_t frames = pc::vga::frameCount();
    waitRetraceEnd();
    const pc::Nanos start = pc::now();
    display::setDisplayStart(0x3E80);
    EXPECT_EQ(crtc(0x0C), 0x3E);
    EXPECT_EQ(crtc(0x0D), 0x80);
    EXPECT_TRUE(pc::inp(0x3DA) & 0x08);
    EXPECT_TRUE(pc::interruptsEnabled());
    EXPECT_EQ(pc::vga::frameCount(), frames + 2);  // the retrace just left, then the next one
    const pc::Nanos frameNs = pc::nsPerSecond / 70;
    EXPECT_LT(pc::now() - start, frameNs + frameNs / 50);

    // Called again during that retrace: it waits for the active display first, so the new
    // address is taken one frame later and never half-way.
    display::setDisplayStart(0x0050);
    EXPECT_EQ(pc::vga::frameCount(), frames + 3);
}

TEST_F(DisplayStartTest, TimerInterruptsWaitUntilItReturns) {
    testsupport::int10(0x0013);
    tickTimes.clear();
    pc::Isr saved = pc::getVector(0x08);
    pc::setVector(0x08, countTick);
    pc::outp(pc::pit::controlPort, pc::pit::channel0SquareWave);  // about 2.4 kHz
    pc::outp(pc::pit::channel0Port, 0xF4);
    pc::outp(pc::pit::channel0Port, 0x01);
    waitRetraceEnd();
    const pc::Nanos start = pc::now();
    tickTimes.clear();
    display::setDisplayStart(160);
    const pc::Nanos end = pc::now();
    pc::idleUntil(end + 1'000'000);
    pc::setVector(0x08, saved);
    ASSERT_FALSE(tickTimes.empty());
    for (pc::Nanos t : tickTimes) EXPECT_TRUE(t < start || t >= end) << "a tick was taken at " << t - start;
}

TEST_F(DisplayStartTest, AStopDuringTheWaitLeavesInterruptsEnabled) {
    testsupport::int10(0x0013);
    pc::requestStop();
    EXPECT_THROW(display::setDisplayStart(80), pc::ProgramStop);
    pc::clearStopRequest();
    EXPECT_TRUE(pc::interruptsEnabled());
}

}  // namespace
