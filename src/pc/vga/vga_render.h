// The VGA renderer: register state and planes to an RGB frame at the mode's native size.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/vga/vga.h"

namespace pc::vga {

// Something that shapes the picture changed: the next capture renders again.
void displayChanged();
// Renders when anything that matters changed since the last render; otherwise keeps the frame.
const Frame& renderFrame();
// Renders the DAC entries of the requested rows (or the values they stand for); keeps
// nothing, so renderFrame() is not disturbed.
const IndexFrame& renderIndexFrame(const CaptureRequest& request);
// The height and width of the frame the registers program now.
int renderedHeight();
int renderedWidth();

// The text rows the display shows now, as the CRTC scans them from the latched start
// address through its address mapping (a row partly shown counts): each cell the
// character in its low byte and the attribute in its high byte. Empty in graphics modes.
struct TextCells {
    int columns = 0;
    int rows = 0;
    std::vector<uint16_t> cells;  // rows x columns
};
TextCells shownText();

}  // namespace pc::vga
