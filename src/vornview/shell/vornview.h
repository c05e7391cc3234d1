// The browser's DOS entry point.
#pragma once

namespace shell {

int vornviewMain(int argc, char** argv);

// Registers the linked EGA/VGA driver and the ten stroked fonts with the graphics
// library, as start-up does; also for tools and tests that run a viewer on its own.
void registerGraphics();

}  // namespace shell
