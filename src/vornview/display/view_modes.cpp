// The table of view layouts and the mode set-up of each, through the video BIOS.
#include "vornview/display/view_modes.h"

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/core/segments.h"
#include "vornview/display/unchained256.h"
#include "vornview/store/palette.h"

namespace display {

const LayoutGeometry layoutTable[viewLayoutCount] = {
    {25, 2, 160, 0, pc::textSegment},        // Text25
    {50, 2, 160, 0, pc::textSegment},        // Text50
    {100, 1, 640, 120, pc::graphicsSegment}, // Chunky320: two 320-byte scan lines per text row, centred
    {120, 2, 160, 0, pc::graphicsSegment},   // Planar640: offsets count cells as text memory would
};

uint8_t viewLayoutOf(uint8_t resolution, uint8_t& wide) {
    static const uint8_t layouts[6] = {Text25, Text50, Chunky320, Chunky320, Planar640, Planar640};
    static const uint8_t wides[6] = {0, 0, 0, 1, 0, 1};
    if (resolution > 5) resolution = 0;
    wide = wides[resolution];
    return layouts[resolution];
}

uint8_t partnerResolution(uint8_t resolution) {
    return resolution == 0 || resolution == 2 || resolution == 4 ? uint8_t(resolution + 1) : resolution;
}

void hideCursor() { pc::videoBios(0x0100, 0, 0x2020); }

void setTextViewMode(uint8_t layout, uint8_t colourOption) {
    if (layout == Text50) pc::videoBios(0x1202, 0x0030);  // 400 scan lines for the next text mode set
    pc::videoBios(0x0003);
    if (layout == Text50) pc::videoBios(0x1112, 0x0000);  // ROM 8x8 font into block 0: 50 rows
    if (colourOption != 0) pc::videoBios(0x1003, 0x0000);  // blink off: bit 7 gives bright backgrounds
}

void setViewMode(uint8_t layout, uint8_t colourOption) {
    switch (layout) {
    case Text25:
    case Text50: setTextViewMode(layout, colourOption); break;
    case Chunky320:
        // The picture's own palette; under Grayscale the DAC is summed to grey after it.
        setUnchained256();
        loadPaletteDac(reader::dynamicPalette.paletteBuffer);
        if (colourOption == 3) sumDacToGrey(0, 256);
        break;
    case Planar640: pc::videoBios(0x0012); break;
    default: pc::videoBios(0x0003); break;
    }
    hideCursor();
}

}  // namespace display
