// The timer hook that paces Ansimation and the autoscroll: channel 0 of the PC timer runs
// at the speed's divisor and interrupt 08h counts its ticks, passing every chainPeriod-th
// tick on to the handler it replaced.
#pragma once
#include <cstdint>

#include "pc/core/machine.h"

namespace reader {

// Kept with the handler; the main flow only reads tickCount.
extern volatile uint16_t tickCount;
extern uint16_t chainPeriod;
extern pc::Isr savedTimerVector;

// Needs scrollDelay (Settings) not 0: hooks interrupt 08h and programs the divisor.
void installTimerHook();
// The interrupt 08h handler.
void timerTick(pc::Regs& regs);
// Waits until tickCount changes (up to one timer period).
void waitTick();
// Puts interrupt 08h and the usual timer rate (divisor 65536) back.
void removeTimerHook();

}  // namespace reader
