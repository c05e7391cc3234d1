// Screen-wide steps of Ansimation in the graphic layouts: the scroll by one text row, the
// erase commands, each kept inside the picture's band and the video memory it uses.
#pragma once
#include <cstdint>

namespace reader {

// 320 x 200 (mode 13h, chained): within the picture's columns (x 120-199, Wide 80-239)
// pixel rows 2-201 move up two rows and the staging rows 200 and 201 become entry 0.
void scrollUpScreen320(uint8_t wideFlag);
// Erase display: the whole 320 x 200 page takes the entry.
void clearScreen320(uint8_t entry);
// Erase to end of line on the screen: the cells of the cursor's text row from its column on,
// both pixel rows, take the entry. cursorOffset as for drawCell320Screen.
void eraseToEndOfLine320Screen(uint8_t wideFlag, uint16_t cursorOffset, uint8_t entry);
// Erase to end of line in a stored pixel-layout line: columns from `column` to 79, both rows.
void eraseToEndOfLine320(uint16_t line, uint16_t column, uint8_t entry);

// 640 x 480 (mode 12h): within the picture's bytes (30-49, Wide 20-59) pixel rows 4-483 move
// up four rows through the latches, all four planes at once; rows 480-483 become colour 0.
void scrollUpScreen640(uint8_t wideFlag);
// Erase display: all 480 pixel rows take the colour (0-15) through set/reset.
void clearScreen640(uint8_t colour);

}  // namespace reader
