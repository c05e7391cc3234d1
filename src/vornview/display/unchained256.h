// The 256-colour mode with four separately addressed planes (80 bytes a scan line per
// plane, 819 scan lines of room), and loading its DAC from a palette buffer.
#pragma once
#include <cstdint>

namespace display {

// Mode 13h, DAC blacked out, chain-4 and odd/even off, byte addressing, all four planes
// cleared. Leaves the map mask at 0Fh.
void setUnchained256();

// Waits for the start and then the end of a vertical retrace and writes the 768 bytes of
// red, green, blue (entry 0 first) to the DAC in one run.
void loadPaletteDac(const uint8_t* paletteBuffer);

// The video BIOS sums `count` DAC entries from `first` to grey (INT 10h AX=101Bh).
void sumDacToGrey(uint16_t first, uint16_t count);

}  // namespace display
