// The idle animation's trigger. The sprites do not fly yet: the trigger never draws
// and never reports a key.
#include "shell/idle_animation.h"

namespace shell {

uint16_t lastTick = 0;
uint16_t idleTicks = 0;
uint8_t spriteIndex = 0;
uint8_t animationDrawn = 0;

int idleAnimationTrigger() { return 0; }

}  // namespace shell
