// The keyboard block as a whole: its reset and the BIOS handlers it installs.
#include "pc/keyboard/keyboard.h"

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/keyboard/keyboard_internal.h"

namespace pc::keyboard {

void reset() {
    resetController();
    resetBiosState();
}

void installBios() {
    setVector(0x09, keyboardInterrupt);
    setVector(0x16, keyboardService);
}

bool numLock() { return (peekb(bda::segment, bda::shiftFlags) & shift::numLock) != 0; }

}  // namespace pc::keyboard
