// The 8259 interrupt controller, master only: what the programs and the BIOS use of it.
#include "pc/core/pic.h"

#include "pc/core/machine.h"
#include "pc/core/ports.h"
#include "pc/core/snapshot_parts.h"

namespace pc::pic {
namespace {

uint8_t requested = 0;   // IRR
uint8_t servicing = 0;   // ISR
uint8_t masked = 0;      // IMR
bool delivering = false;

int nextDeliverable() {
    if (!(requested & ~masked)) return -1;  // the common case at every poll: nothing raised
    for (int irq = 0; irq < 8; ++irq) {
        uint8_t bit = uint8_t(1 << irq);
        if (servicing & bit) return -1;  // equal or higher priority still in service
        if ((requested & bit) && !(masked & bit)) return irq;
    }
    return -1;
}

uint8_t readPort(uint16_t port) {
    return port == maskPort ? masked : requested;
}

void writePort(uint16_t port, uint8_t value) {
    if (port == maskPort) {
        masked = value;
        return;
    }
    if (value == endOfInterrupt) {  // non-specific EOI: clears the highest-priority in-service bit
        for (int irq = 0; irq < 8; ++irq) {
            if (servicing & (1 << irq)) {
                servicing = uint8_t(servicing & ~(1 << irq));
                break;
            }
        }
    } else if ((value & 0xF8) == specificEndOfInterrupt) {  // specific EOI
        servicing = uint8_t(servicing & ~(1 << (value & 7)));
    }
}

}  // namespace

void reset() {
    requested = servicing = masked = 0;
    delivering = false;
    mapPorts(commandPort, maskPort, readPort, writePort);
}

void raiseIrq(int irq) { requested = uint8_t(requested | (1 << irq)); }

bool hasDeliverable() { return !delivering && nextDeliverable() >= 0; }

namespace {

// Runs the handler of one raised interrupt. Apart from deliverPending() so that a poll
// with nothing raised does not set up the handler's frame (costly in sanitizer builds).
__attribute__((noinline)) void deliver(int irq) {
    requested = uint8_t(requested & ~(1 << irq));
    servicing = uint8_t(servicing | (1 << irq));
    delivering = true;
    bool wasEnabled = interruptsEnabled();
    disable();
    Regs scratch;
    struct Leave {
        bool wasEnabled;
        ~Leave() {
            delivering = false;
            if (wasEnabled) enable();
        }
    } leave{wasEnabled};
    getVector(uint8_t(0x08 + irq))(scratch);
}

}  // namespace

void deliverPending() {
    // The CPU clears the interrupt flag on entry: no nesting until the handler returns.
    while (!delivering) {
        int irq = nextDeliverable();
        if (irq < 0) return;
        deliver(irq);
    }
}

uint8_t inService() { return servicing; }

namespace {
auto picState() { return std::tie(requested, servicing, masked, delivering); }
}  // namespace

std::any saveState() { return saveTied(picState()); }
void restoreState(const std::any& saved) { restoreTied(picState(), saved); }

}  // namespace pc::pic
