// The display start address, set during the active display and taken at the retrace.
#include "vornview/display/display_start.h"

#include "pc/core/machine.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"

namespace display {

namespace {

using namespace pc::vgaport;
using namespace pc::vgareg;

// Polls the status port until (status & mask) == want, letting the clock run to the next
// change instead of spinning.
void waitStatus(uint8_t mask, uint8_t want) {
    while ((pc::inp(inputStatus1) & mask) != want) pc::idleUntil(pc::vga::nextStatusChangeNs(mask));
}

// STI on the way out, also when the front end stops the program during a wait.
struct InterruptsOffWhileWaiting {
    InterruptsOffWhileWaiting() { pc::disable(); }
    ~InterruptsOffWhileWaiting() { pc::enable(); }
};

}  // namespace

void setDisplayStart(uint16_t address) {
    InterruptsOffWhileWaiting cli;
    waitStatus(displayDisabled, 0);
    pc::outpw(crtcIndex, indexedWord(crtc::startAddressLow, uint8_t(address & 0xFF)));
    pc::outpw(crtcIndex, indexedWord(crtc::startAddressHigh, uint8_t(address >> 8)));
    waitStatus(verticalRetrace, verticalRetrace);
}

void waitForRetrace() {
    waitStatus(verticalRetrace, 0);
    waitStatus(verticalRetrace, verticalRetrace);
}

}  // namespace display
