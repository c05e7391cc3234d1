// The CRTC display start address, changed in step with the vertical retrace.
#pragma once
#include <cstdint>

namespace display {

// Sets the start address (in bytes of one plane) while the display is active, so the CRTC
// takes it at the next vertical retrace, and returns once that retrace has begun.
// Interrupts stay disabled from the wait for the active display to the retrace (up to a
// frame) and are enabled on return.
void setDisplayStart(uint16_t address);

// Returns as the next vertical retrace begins: a frame has just been shown and the next
// one is a whole frame away.
void waitForRetrace();

}  // namespace display
