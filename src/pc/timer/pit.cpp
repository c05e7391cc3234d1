// PIT channel 0. Only the rate matters to the programs: a control word 36h (channel 0,
// low byte then high byte, mode 3) followed by the divisor; each period raises IRQ 0.
// Tick k after a reprogramming falls at start + k * divisor / 1,193,182 s, computed
// exactly so the rate does not drift over long runs.
#include "pc/timer/pit.h"

#include "pc/core/machine.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/core/snapshot_parts.h"

namespace pc::pit {
namespace {

uint32_t currentDivisor = 65536;
uint16_t pendingLow = 0;
bool expectHigh = false;
Nanos periodStart = 0;
uint64_t ticksSinceStart = 0;
EventId tickEvent = 0;

Nanos tickTime(uint64_t k) {
    unsigned __int128 ns = (unsigned __int128)k * currentDivisor * nsPerSecond / inputHz;
    return periodStart + Nanos(ns);
}

void scheduleNextTick() {
    tickEvent = schedule(tickTime(ticksSinceStart + 1), [] {
        ++ticksSinceStart;
        pic::raiseIrq(0);
        scheduleNextTick();
    });
}

void program(uint32_t divisor) {
    cancel(tickEvent);
    currentDivisor = divisor == 0 ? 65536 : divisor;
    periodStart = now();
    ticksSinceStart = 0;
    scheduleNextTick();
}

uint8_t readPort(uint16_t) { return 0xFF; }  // counter latches are not used by the programs

void writePort(uint16_t port, uint8_t value) {
    if (port == controlPort) {
        // Only channel 0 with low/high byte access is modelled; other channels are ignored.
        if ((value & selectMask) == selectChannel0 && (value & accessMask) == accessLowHigh) expectHigh = false;
        return;
    }
    if (port != channel0Port) return;
    if (!expectHigh) {
        pendingLow = value;
        expectHigh = true;
    } else {
        expectHigh = false;
        program(uint32_t(pendingLow | (value << 8)));
    }
}

}  // namespace

void reset() {
    expectHigh = false;
    tickEvent = 0;
    mapPorts(channel0Port, controlPort, readPort, writePort);
    program(0);
}

uint32_t divisor() { return currentDivisor; }

namespace {
auto pitState() { return std::tie(currentDivisor, pendingLow, expectHigh, periodStart, ticksSinceStart, tickEvent); }
}  // namespace

std::any saveState() { return saveTied(pitState()); }
void restoreState(const std::any& saved) { restoreTied(pitState(), saved); }

}  // namespace pc::pit
