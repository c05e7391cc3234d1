// BIOS interrupt 16h: 00h waits for a key word and takes it, 01h tells whether one is
// waiting (zero flag clear, AX = the word, left in the buffer), 02h gives the shift flags.
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/keyboard/keyboard_internal.h"

namespace pc::keyboard {
namespace {

// The BIOS enables interrupts while it waits (STI); IRET gives the caller's flag back.
struct InterruptsOnWhileWaiting {
    bool wasEnabled = interruptsEnabled();
    InterruptsOnWhileWaiting() { enable(); }
    ~InterruptsOnWhileWaiting() {
        if (!wasEnabled) disable();
    }
};

}  // namespace

void keyboardService(Regs& regs) {
    switch (regs.ah()) {
        case 0x00: {
            InterruptsOnWhileWaiting sti;
            std::optional<uint16_t> word;
            while (!(word = takeKey())) idle();
            regs.ax = *word;
            break;
        }
        case 0x01: {
            std::optional<uint16_t> word = peekKey();
            regs.zero = !word;
            if (word) regs.ax = *word;
            break;
        }
        case 0x02:
            regs.setAl(peekb(bda::segment, bda::shiftFlags));
            break;
        default:
            break;  // services the programs do not use
    }
}

}  // namespace pc::keyboard
