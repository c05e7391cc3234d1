// The VGA renderer: register state and planes to an RGB frame at the mode's native size.
#pragma once
#include "pc/vga.h"

namespace pc::vga {

// Something that shapes the picture changed: the next capture renders again.
void displayChanged();
// Renders when anything that matters changed since the last render; otherwise keeps the frame.
const Frame& renderFrame();

}  // namespace pc::vga
