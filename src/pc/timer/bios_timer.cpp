// BIOS interrupt 08h: one more tick in the 32-bit count at 0040:006C, wrapping at
// midnight (1800B0h ticks) with the flag at 0040:0070, then end of interrupt.
#include "pc/timer/bios_timer.h"

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"

namespace pc::bios {
namespace {

constexpr uint32_t ticksPerDay = 0x1800B0;

void timerInterrupt(Regs&) {
    uint32_t ticks = peekw(bda::segment, bda::tickCount) | (uint32_t(peekw(bda::segment, bda::tickCount + 2)) << 16);
    if (++ticks >= ticksPerDay) {
        ticks = 0;
        pokeb(bda::segment, bda::midnightFlag, 1);
    }
    pokew(bda::segment, bda::tickCount, uint16_t(ticks));
    pokew(bda::segment, bda::tickCount + 2, uint16_t(ticks >> 16));
    outp(pic::commandPort, pic::endOfInterrupt);
}

}  // namespace

void installTimer() { setVector(0x08, timerInterrupt); }

}  // namespace pc::bios
