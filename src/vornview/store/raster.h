// The graphic cell rasteriser: a character cell turned into the few pixels of a thumbnail,
// in 320 x 200 through the dynamic palette and in 640 x 480 through the planar latches.
#pragma once
#include <cstdint>

#include "vornview/store/palette.h"
#include "vornview/store/raster_tables.h"

namespace reader {

// The palette entries of a cell's upper and lower pixel in 320 x 200, from its character
// and colours (0-15): for codes 0-3 the foreground's plain entry is made first, then the
// background's; a blend gives both pixels one entry.
void cellPixels320(uint8_t character, uint8_t foreground, uint8_t background, uint8_t& upper, uint8_t& lower);

// The entry that 320 x 200 erase commands fill with: the attribute's background, plain.
uint8_t backgroundEntry320(uint8_t attribute, uint8_t colourOption);

// Scrollback: the cell goes into the stored line (pixel layout) at column 0-79: its upper
// pixel to payload byte column, its lower pixel to byte 80 + column.
void drawCell320(uint8_t character, uint8_t attribute, uint8_t colourOption, uint16_t line, uint16_t column);

// Ansimation in mode 13h (chained, 320 bytes a pixel row): the cell whose upper pixel is at
// cursorOffset, that is x = 120 + column, y = 2 row; Wide puts it at x = 80 + 2 column and
// the next pixel.
void drawCell320Screen(uint8_t character, uint8_t attribute, uint8_t colourOption, uint8_t wideFlag,
                       uint16_t cursorOffset);

// Ansimation in mode 12h: the cell of text row 0-120 and column 0-79 as 2 x 4 pixels (4 x 4
// Wide) at pixel rows 4 row to 4 row + 3. Leaves write mode 0 with enable set/reset 0Fh.
void drawCell640(uint8_t character, uint8_t attribute, uint8_t colourOption, uint8_t wideFlag, int row, int column);

}  // namespace reader
