// The RIP viewer's entry point: draws an open RIPscrip file in EGA graphics.
#pragma once
#include <cstdint>

namespace rip {

// Takes the open DOS handle, draws the file, waits for a key, leaves graphics and closes
// the handle before it returns.
void viewRipFile(uint16_t handle);

}  // namespace rip
