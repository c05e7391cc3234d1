// The video BIOS's ROM fonts of code page 437, generated at build time from Debian's
// console fonts (tools/fontgen): 256 glyphs each, one byte per scan line, bit 7 leftmost.
#pragma once
#include <cstdint>

namespace pc::romfont {

extern const uint8_t font8x16[256 * 16];  // 400-line text modes, mode 12h
extern const uint8_t font8x14[256 * 14];  // 350-line text modes, mode 10h
extern const uint8_t font8x8[256 * 8];    // 200-line text, 50-row text, mode 13h

// The glyph of a character in the font of the given height (8, 14 or 16; others give 16).
const uint8_t* glyph(int height, uint8_t character);

}  // namespace pc::romfont
