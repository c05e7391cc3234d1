// Screen operations of the two graphic thumbnail layouts. Planar640 (mode 12h) moves the
// picture with latch copies; Chunky320 (unchained 256 colours) keeps the picture twice in
// plane memory, 200 scan lines apart, and scrolls by moving the display start.
#pragma once
#include <cstdint>

namespace display {

// The view being shown: Wide doubling, the colour option (Normal drops attribute bit 7)
// and the store's line size (links at lineSize - 4 and lineSize - 2). Set once per view by
// startGraphicView before any operation below.
extern uint8_t graphicWide;
extern uint8_t graphicColourOption;
extern uint16_t graphicLineSize;
void startGraphicView(uint8_t wideFlag, uint8_t colourOption, uint16_t lineSize = 164);

// The band: first byte c0 of each scan line and bytes per scan line (20, or 40 when Wide).
uint16_t bandStart();
uint16_t bandBytes();

// Chunky320 window: first visible scan line (0-200, even) and the plane offset of the band
// byte at its top left (windowLine * 80 + c0).
extern uint8_t windowLine;
extern uint16_t windowOffset;

// Draws the 80 cells of a stored line (cell layout) into text row 0-119 of Planar640.
// Leaves write mode 0 with enable set/reset 0Fh.
void drawPlanarRow(uint16_t line, int row);

// Writes the two pixel rows of a stored line (pixel layout) into the band of the scan line
// at plane offset `offset` (c0 included) and the next one.
void drawChunkyLine(uint16_t line, uint16_t offset);

// Copies the band of `count` scan lines from scan line `from` to scan line `to` through the
// latches (write mode 1, all planes), in the order that is safe for overlapping bands.
void latchCopyBand(uint16_t from, uint16_t to, uint16_t count);

// Each layout's operations take the line (a LineBlock segment) that comes into view.
namespace planar640 {
void drawPage(uint16_t line);       // up to 120 lines from `line` in rows 0-119
void scrollOneUp(uint16_t top);     // picture down one row, `top` in row 0
void scrollOneDown(uint16_t bottom);  // picture up one row, `bottom` in row 119
void autoscrollStep(uint16_t line);   // scrollOneDown of `line`, after the viewer's pacing
}  // namespace planar640

namespace chunky320 {
void drawPage(uint16_t line);       // up to 100 lines from `line`; window at scan line 0
void scrollOneUp(uint16_t top);
void scrollOneDown(uint16_t bottom);
void autoscrollStep(uint16_t line);
// Before the first autoscrollStep: an empty window at scan line 0 (the mode set left the
// screen black and the display start at 0), so the picture rolls in from the bottom.
void beginAutoscroll();
}  // namespace chunky320

}  // namespace display
