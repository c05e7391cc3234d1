// Row 25 of the shell's text screen while a file loads: "Working [" and its bar, and
// blanking the row again; shared by the text-art and binary-text viewers.
#pragma once
#include <cstdint>

namespace reader {

constexpr uint16_t fullBar = 112;  // the bar in eighths of a cell: 14 cells

// Row 25 of the shell's screen: "Working [" and the empty bar.
void printWorkingLine();
// The bar at 0 to 112 eighths of a cell, in the shell font's bar glyphs.
void drawWorkingBar(uint16_t eighths);
// Blanks text row 25 (character 0, black on black) unless keep is 1.
void clearStatusRow(uint8_t keep);

}  // namespace reader
