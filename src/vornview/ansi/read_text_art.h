// The text-art reader's entry point and loading pipeline: SAUCE hints, the "Working" bar,
// the timer hook, the reader's set-up, the read loop and the hand-over to the viewer.
#pragma once
#include <cstdint>

#include "vornview/store/layout_state.h"
#include "vornview/store/status_row.h"

namespace reader {

constexpr uint16_t readBlockBytes = 2048;

extern uint8_t ansimationAborted;  // a key stopped the Ansimation
// 1 (the default): a SAUCE file type of ANSiMation shows the file in Ansimation; 0 keeps
// the display mode of Settings (the PNG render reads every file into scrollback).
extern uint8_t followAnimationHint;

// Takes the open DOS handle and closes it before it returns.
void readTextArt(uint16_t handle);

// The interpreter's state, the layout geometry and, in Ansimation, the screen for a file
// whose view layout is in Settings' resolution. Returns 0, or DOS's error code when the
// store could not get its first line (nothing may be read into it then).
uint16_t setUpReader();

}  // namespace reader
