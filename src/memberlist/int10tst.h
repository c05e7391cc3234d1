// INT10TST: the intro's main program (four scenes of palette, picture and scroller, then
// the closing screen), its glyph table and its scroller texts.
#pragma once
#include <cstdint>

#include "pc/core/memory.h"

namespace intro {

// Program-wide variables, used as the scenes use them (see main).
extern uint16_t x;         // palette entry while a palette loads; glyph column while drawing
extern uint16_t y;         // glyph row while drawing; screen row while the band shifts
extern uint16_t z;         // last value read from the input status register
extern uint8_t kb;         // non-zero when a key was waiting at the last test
extern int8_t cur_char;    // the character being drawn
extern uint16_t counter;   // position of cur_char in the scene's text
extern pc::FarPtr FontChar[256];  // glyph of each character code, null when it has none

// The scroller texts as compiled in, zero-terminated; texts 3 and 4 are lower case and
// are upper-cased in place before they are shown.
extern const char scrText[], gsText[], codText[], sitText[];

// Binds the 62 characters that have glyphs; every other entry becomes null.
void init_font();
// BIOS video mode 13h: 320 x 200 with 256 colours.
void InitVga320();
// The intro from the first scene to the closing screen.
int main();

// The state the loader leaves the program's variables in: all zero, no text upper-cased.
void resetProgramState();

}  // namespace intro
