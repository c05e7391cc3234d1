// The shell's own 8 x 16 text font (generated from assets/shell/shell_font.txt).
#pragma once
#include <cstdint>

namespace shell {

// 256 glyphs of 16 bytes, top row first, bit 7 the leftmost pixel. E0h-E6h are bars
// 1-7 pixels wide from the left, E7h a full block, FBh the check mark.
extern const uint8_t shellFont[4096];

}  // namespace shell
