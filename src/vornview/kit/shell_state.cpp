// Shared browser state and the key reader every screen uses.
#include "vornview/kit/shell_state.h"

#include "pc/core/machine.h"

namespace shell {

uint16_t noEgaVga = 0;

uint16_t readKey() {
    pc::Regs regs;
    regs.setAh(0x00);
    pc::intr(0x16, regs);
    return regs.ax;
}

}  // namespace shell
