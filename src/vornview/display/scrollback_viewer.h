// The scrollback viewer: a stored picture shown a page at a time, moved by the cursor
// keys, optionally rolled past once by itself first (Autoscroll).
#pragma once
#include <cstdint>

namespace display {

// Viewer state.
extern uint16_t topLine;     // the line in the top screen row
extern uint8_t scrollLocked;  // the picture fits on one page: the scrolling keys do nothing

// Shows the reader's LineStore in the view layout of Settings' resolution; frees the
// store and leaves the screen in text mode 03h.
void runScrollbackViewer();
// Rolls the picture in from below, line by line; true when a stop key ended it.
bool autoscrollPicture();
// The oldest waiting key (not taken) is Esc, Enter or Space.
bool isStopKey();
// One timer tick of pacing; false (at once) when the speed has no pacing.
bool paceTick();
// Copies `cells` 2-byte cells one per tick when paced; false (nothing copied) when not.
bool copyCellsPaced(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset,
                    uint16_t cells);

// Screen operations of the current layout.
void drawPage(uint16_t line);
void scrollOneUp(uint16_t newTop);
void scrollOneDown(uint16_t newBottom);
void autoscrollStep(uint16_t line);

}  // namespace display
