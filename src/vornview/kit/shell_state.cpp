// Shared browser state, the key reader every screen uses, and the keyboard buffer helpers.
#include "vornview/kit/shell_state.h"

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"

namespace shell {

uint16_t noEgaVga = 0;

uint16_t readKey() {
    pc::Regs regs;
    regs.setAh(0x00);
    pc::intr(0x16, regs);
    return regs.ax;
}

bool keyboardBufferEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

void emptyKeyboardBuffer() {
    pc::pokew(pc::bda::segment, pc::bda::keyboardHead, pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
}

}  // namespace shell
