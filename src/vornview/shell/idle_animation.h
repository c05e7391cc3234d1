// The idle animation: three text-art sprites that fly across the list screen while the
// main loop waits for a key, with the bookkeeping and the trigger the loop runs.
#pragma once
#include <cstdint>

namespace shell {

extern uint16_t lastTick;       // copy of the BIOS tick count's low word
extern uint16_t idleTicks;      // tick changes seen since the last key
extern uint8_t spriteIndex;     // 0..2, never reset
extern uint8_t animationDrawn;  // the animation painted over the list screen

// A block of text cells (character, attribute), row after row, framed by blank cells
// with attribute 0Fh that erase what the sprite leaves behind as it moves.
struct CellBlock {
    uint8_t width, height;  // cells
    const uint8_t* cells;   // width x height x 2 bytes
};

// The sprites, generated from assets/shell/sprite*.art: 45 x 18, 37 x 21, 51 x 15 cells.
extern const CellBlock sprite0, sprite1, sprite2;
constexpr int spriteCount = 3;
extern const CellBlock* const sprites[spriteCount];

// One pass of the trigger, called when the main loop has just counted a tick change:
// flies a sprite when idleTicks has reached idleDelay. Returns 1 when a key is waiting,
// else 0.
int idleAnimationTrigger();

// Flies sprite `sprite` from column x, row y (0-based, its top left cell) one cell per
// timer tick; direction 1 or 0 (meaning -1), orientation 0 along its row, 1 along its
// column. Returns 1 when it has left the screen, 2 when a key is waiting.
int flySprite(int x, int y, int sprite, int direction, int orientation);

}  // namespace shell
