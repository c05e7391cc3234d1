// The timer hook: a host handler in vector 08h, set through DOS, and channel 0 of the
// timer reprogrammed through ports 43h and 40h with interrupts off.
#include "vornview/store/timer_hook.h"

#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"
#include "pc/timer/pit.h"
#include "vornview/kit/settings.h"

namespace reader {

volatile uint16_t tickCount = 0;
uint16_t chainPeriod = 1;
pc::Isr savedTimerVector = nullptr;

namespace {

void programChannel0(uint16_t divisor) {
    pc::disable();
    pc::outp(pc::pit::controlPort, pc::pit::channel0SquareWave);
    pc::outp(pc::pit::channel0Port, uint8_t(divisor & 0xFF));
    pc::outp(pc::pit::channel0Port, uint8_t(divisor >> 8));
    pc::enable();
}

}  // namespace

void installTimerHook() {
    uint16_t delay = shell::settings.scrollDelay;
    if (delay == 0) return;
    chainPeriod = uint16_t(65535 / delay + 1);
    tickCount = 0;
    savedTimerVector = pc::dos::getVector(0x08);
    pc::dos::setVector(0x08, timerTick);
    programChannel0(delay);
}

void timerTick(pc::Regs& regs) {
    uint16_t count = uint16_t(tickCount + 1);
    if (count == chainPeriod) {
        tickCount = 0;
        // The previous handler keeps the BIOS clock going and acknowledges the interrupt.
        if (savedTimerVector) savedTimerVector(regs);
        else pc::outp(pc::pic::commandPort, pc::pic::endOfInterrupt);
        return;
    }
    tickCount = count;
    pc::outp(pc::pic::commandPort, pc::pic::endOfInterrupt);
}

void waitTick() {
    // Without the hook nothing counts: waiting would never end.
    if (!savedTimerVector) return;
    uint16_t start = tickCount;
    while (tickCount == start) pc::idle();
}

void removeTimerHook() {
    if (savedTimerVector) pc::dos::setVector(0x08, savedTimerVector);
    savedTimerVector = nullptr;
    programChannel0(0);
}

}  // namespace reader
