// The RIP viewer's entry point: draws an open RIPscrip file in EGA graphics.
#pragma once
#include <cstdint>

namespace rip {

// Takes the open DOS handle and closes it before it returns.
void viewRipFile(uint16_t handle);

}  // namespace rip
