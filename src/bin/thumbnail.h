// The binary-text thumbnail: the picture in 320 x 200 with 256 colours, each cell two
// stacked pixels, narrow pictures centred and wide ones panned sideways with Left and Right.
#pragma once
#include <cstdint>

namespace bin {

// Called with the file at its start; returns in text mode 03h with the BIOS keyboard
// buffer empty. The handle stays open.
void showBinThumbnail(uint16_t handle, uint8_t halfWidth);

}  // namespace bin
