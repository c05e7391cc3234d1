// The binary-text thumbnail: the picture in 320 x 200 with 256 colours, each cell two
// stacked pixels, narrow pictures centred and wide ones panned sideways with Left and Right.
#pragma once
#include <cstdint>

namespace bin {

// Per-view values, set when a thumbnail starts and kept after it for whoever looks.
struct ThumbnailView {
    uint16_t lineLength = 0;     // bytes of one file row: 4 x half-width
    uint16_t width = 0;          // cells of one row: 2 x half-width
    uint16_t lineCount = 0;      // complete rows read
    uint16_t scanLineBytes = 0;  // bytes of one plane per scan line: 80, or 2 x (half-width / 4 + 1)
    uint16_t displayStart = 0;   // horizontal view position in steps of 4 pixels
};
extern ThumbnailView thumbnailView;

// Called with the file at its start; returns in text mode 03h with the BIOS keyboard
// buffer empty. The handle stays open.
void showBinThumbnail(uint16_t handle, uint8_t halfWidth);

}  // namespace bin
