// The display start address, set during the active display and taken at the retrace.
#include "display/display_start.h"

#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/vga.h"

namespace display {

namespace {

constexpr uint16_t inputStatus1 = 0x3DA;
constexpr uint8_t displayDisabled = 0x01;
constexpr uint8_t verticalRetrace = 0x08;
constexpr uint16_t crtcIndex = 0x3D4;

// Polls the status port until (status & mask) == want, letting the clock run to the next
// change instead of spinning.
void waitStatus(uint8_t mask, uint8_t want) {
    while ((pc::inp(inputStatus1) & mask) != want) pc::idleUntil(pc::vga::nextStatusChangeNs());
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
    pc::outpw(crtcIndex, uint16_t((address & 0xFF) << 8 | 0x0D));
    pc::outpw(crtcIndex, uint16_t((address & 0xFF00) | 0x0C));
    waitStatus(verticalRetrace, verticalRetrace);
}

void waitForRetrace() {
    waitStatus(verticalRetrace, 0);
    waitStatus(verticalRetrace, verticalRetrace);
}

}  // namespace display
