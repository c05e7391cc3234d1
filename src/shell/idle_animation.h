// The idle animation's bookkeeping and its trigger, run by the main loop while it
// waits for a key.
#pragma once
#include <cstdint>

namespace shell {

extern uint16_t lastTick;       // copy of the BIOS tick count's low word
extern uint16_t idleTicks;      // tick changes seen since the last key
extern uint8_t spriteIndex;     // 0..2, never reset
extern uint8_t animationDrawn;  // the animation painted over the list screen

// One pass of the trigger, after the main loop counted the ticks: flies a sprite when
// idleTicks has reached idleDelay. Returns 1 when a key is waiting, else 0.
int idleAnimationTrigger();

}  // namespace shell
