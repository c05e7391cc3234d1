// The resolutions and colour options on the screen: the view layouts a load uses, their
// geometry, and the VGA set-up of each layout.
#pragma once
#include <cstdint>

namespace display {

// The layout codes the `resolution` setting holds while one file is loaded and shown.
enum ViewLayout : uint8_t { Text25 = 0, Text50 = 1, Chunky320 = 2, Planar640 = 3 };
constexpr int viewLayoutCount = 4;

struct LayoutGeometry {
    uint16_t rowsPerPage;   // text lines on one screen
    uint16_t bytesPerCell;  // bytes one cell advances the cursor offset
    uint16_t rowBytes;      // step from one text row to the next in video memory (Ansimation)
    uint16_t homeOffset;    // cursor offset of row 0, column 0 in Ansimation
    uint16_t videoSegment;  // where Ansimation draws
};

extern const LayoutGeometry layoutTable[viewLayoutCount];

// A ResolutionCode (0-5) as a view layout and its wide flag: 2 and 3 are Chunky320,
// 4 and 5 Planar640, the odd graphic codes wide. Codes beyond 5 are taken as 80 x 25.
uint8_t viewLayoutOf(uint8_t resolution, uint8_t& wide);

// The 50-line or wide partner of a resolution (0 -> 1, 2 -> 3, 4 -> 5; the others stay).
uint8_t partnerResolution(uint8_t resolution);

// Sets the video mode of a layout for the scrollback viewer, with blink off for the
// colour options that show bit 7 as a bright background, and hides the cursor.
void setViewMode(uint8_t layout, uint8_t colourOption);
// The text-mode part of it, shared with the reader's Ansimation set-up.
void setTextViewMode(uint8_t layout, uint8_t colourOption);
// INT 10h AH=01h with CX=2020h: no cursor.
void hideCursor();

}  // namespace display
