// Stand-in for the RIP viewer: it closes the handle and returns.
#include "rip/view_rip.h"

#include "pc/dos.h"

namespace rip {

void viewRipFile(uint16_t handle) { pc::dos::close(handle); }

}  // namespace rip
