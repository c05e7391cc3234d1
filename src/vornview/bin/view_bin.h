// The binary-text viewer: finds the width of a file of raw character/attribute cells and
// shows it, in text mode with smooth hardware panning and scrolling or as a thumbnail.
#pragma once
#include <cstdint>

namespace bin {

// Takes the open DOS handle and closes it before it returns. The width comes from the
// SAUCE record or from the "Width of image : " prompt on the list screen's bottom row.
void viewBinFile(uint16_t handle);

// Shows the picture from the start of the file at 2 x halfWidth columns, in text mode for
// the resolutions 0 and 1 and as a thumbnail otherwise; returns in text mode 03h. The
// handle stays open.
void showBinPicture(uint16_t handle, uint8_t halfWidth);

// The half-width an answer to the width prompt gives: its leading decimal value halved,
// rounding toward minus infinity, kept to 8 bits.
uint8_t halfWidthFromAnswer(const char* answer);

}  // namespace bin
