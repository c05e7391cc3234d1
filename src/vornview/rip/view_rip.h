// The RIP viewer's entry point: draws an open RIPscrip file in EGA graphics.
#pragma once
#include <cstdint>

namespace rip {

// Takes the open DOS handle, draws the file, waits for a key, leaves graphics and closes
// the handle before it returns.
void viewRipFile(uint16_t handle);

// Registers the linked EGA/VGA driver and the ten stroked fonts with the graphics
// library, as start-up does; also for tools and tests that run the viewer on its own.
void registerGraphics();

}  // namespace rip
