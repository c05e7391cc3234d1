// The clock, scheduler, interrupt delivery and timer in virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/timer/pit.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

class MachineCore : public testsupport::MachineTest {};

// Event 2 was scheduled for the same time as event 1 and runs after it. The cancelled event never
// runs, and idleUntil runs everything due up to base+400.
TEST_F(MachineCore, EventsRunInTimeOrderAndEqualTimesKeepScheduleOrder) {
    std::vector<int> order;
    Nanos base = now();
    schedule(base + 300, [&] { order.push_back(3); });
    schedule(base + 100, [&] { order.push_back(1); });
    schedule(base + 100, [&] { order.push_back(2); });
    EventId dropped = schedule(base + 200, [&] { order.push_back(99); });
    cancel(dropped);
    idleUntil(base + 400);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

uint32_t irqCount = 0;
// Without the end of interrupt, IRQ 0 would stay in service and no further ticks would arrive, as
// the test at 648 shows.
void countingTimer(Regs&) {
    ++irqCount;
    outp(pic::commandPort, pic::endOfInterrupt);
}

struct RateCase {
    uint16_t divisor;
    double expectedHz;
};

class PitRate : public MachineCore, public ::testing::WithParamInterface<RateCase> {};

// The divisor goes in low byte first, then high. The rate is 1193182 / divisor, with 0 meaning
// 65536: 65536 gives 18.2065 Hz and 1193 gives 1000.15 Hz. Counting over 10 virtual seconds, the
// result must be within 0.2 Hz.
TEST_P(PitRate, InterruptRateFollowsDivisor) {
    const RateCase c = GetParam();
    setVector(0x08, countingTimer);
    outp(pit::controlPort, pit::channel0SquareWave);
    outp(pit::channel0Port, uint8_t(c.divisor & 0xFF));
    outp(pit::channel0Port, uint8_t(c.divisor >> 8));
    irqCount = 0;
    Nanos start = now();
    idleUntil(start + 10 * nsPerSecond);
    EXPECT_NEAR(irqCount / 10.0, c.expectedHz, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Divisors, PitRate,
                         ::testing::Values(RateCase{0, 18.2065}, RateCase{0x8000, 36.413}, RateCase{1193, 1000.15},
                                           RateCase{11932, 99.998}));

TEST_F(MachineCore, TickCountAdvancesWhileIdlingWithoutBurningHostTime) {
    uint16_t first = peekw(bda::segment, bda::tickCount);
    // A poll loop on the tick count: 182 ticks are ten seconds of virtual time.
    int polls = 0;
    // The 16-bit subtraction keeps the count right if the tick word wraps.
    while (uint16_t(peekw(bda::segment, bda::tickCount) - first) < 182) {
        idle();
        ++polls;
    }
    EXPECT_NEAR(double(now()) / nsPerSecond, 10.0, 0.1);
    EXPECT_LT(polls, 182 * 20);  // jumps from event to event, no spinning
}

// While interrupts are disabled, the due tick waits. enable and poll deliver it once. Without an
// end of interrupt, later ticks wait as well. After the EOI, the next tick (about 55 ms away)
// arrives within 100 ms.
TEST_F(MachineCore, InterruptsWaitWhileDisabledAndUntilEndOfInterrupt) {
    static int calls;
    calls = 0;
    setVector(0x08, [](Regs&) { ++calls; });  // never acknowledges
    disable();
    idleUntil(now() + nsPerSecond);
    EXPECT_EQ(calls, 0);
    enable();
    poll();
    EXPECT_EQ(calls, 1);
    idleUntil(now() + nsPerSecond);
    EXPECT_EQ(calls, 1);  // IRQ 0 still in service
    outp(pic::commandPort, pic::endOfInterrupt);
    idleUntil(now() + nsPerSecond / 10);
    EXPECT_EQ(calls, 2);
}

// A port access costs portAccessNs and a byte of video memory costs videoByteNs, while ordinary
// memory at 1000h costs nothing.
TEST_F(MachineCore, PortAndVideoAccessesCostVirtualTime) {
    Nanos t = now();
    inp(0x3DA);
    EXPECT_EQ(now() - t, portAccessNs);
    t = now();
    pokeb(0xB800, 0, 'A');
    EXPECT_EQ(now() - t, videoByteNs);
    t = now();
    pokeb(0x1000, 0, 'A');
    EXPECT_EQ(now(), t);
}

std::vector<std::string> busLog;
void logWrite(uint16_t port, uint8_t value) { busLog.push_back(std::to_string(port) + "=" + std::to_string(value)); }

// OUT DX,AX is one instruction: an interrupt due after its first byte waits for both.
TEST_F(MachineCore, AWordWriteTakesTwoBusCyclesAndNoEventBetweenItsBytes) {
    // The log shows the event before either byte, then the low byte 01h to port 300h (768) and the
    // high byte 02h to port 301h (769) together. The whole write costs two port accesses.
    busLog.clear();
    mapPorts(0x300, 0x301, nullptr, logWrite);
    Nanos t = now();
    schedule(t + portAccessNs + portAccessNs / 2, [] { busLog.push_back("event"); });
    outpw(0x300, 0x0201);
    EXPECT_EQ(now() - t, 2 * portAccessNs);
    EXPECT_EQ(busLog, (std::vector<std::string>{"event", "768=1", "769=2"}));
}

// A forward byte-by-byte copy from offset 0 to 1 spreads ABh over all 9 bytes instead of shifting
// them.
TEST_F(MachineCore, FarCopyOverlappingForwardRepeatsLikeRepMovsb) {
    pokeb(0x2000, 0, 0xAB);
    copyFar({0x2000, 1}, {0x2000, 0}, 8);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(peekb(0x2000, uint16_t(i)), 0xAB) << i;
}

TEST_F(MachineCore, StopRequestEndsTheProgramAtTheNextPollPoint) {
    requestStop();
    EXPECT_THROW(poll(), ProgramStop);
}

// Mapping pages for writing is a hint: a block keeps what it holds, whether its pages were
// never touched (zeros) or written already, with ends that are not on page boundaries.
TEST(MemoryHint, MappingForWritingKeepsWhatABlockHolds) {
    // The size is not a multiple of 4096, and the offsets 1 and 5 keep the ends off page
    // boundaries; the call with length 0 must change nothing. make_unique value-initializes the
    // array to zeros.
    constexpr size_t size = 5 * 4096 + 123;
    auto fresh = std::make_unique<uint8_t[]>(size);
    mapForWriting(fresh.get() + 1, size - 2);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(fresh[i], 0) << i;

    std::vector<uint8_t> written(size);
    for (size_t i = 0; i < size; ++i) written[i] = uint8_t(i * 7 + 1);
    mapForWriting(written.data() + 5, size - 10);
    mapForWriting(written.data(), 0);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(written[i], uint8_t(i * 7 + 1)) << i;
}

}  // namespace
