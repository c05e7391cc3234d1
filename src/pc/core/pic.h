// The 8259 interrupt controller: IRQ 0-7 on vectors 08h-0Fh, priority by number,
// in-service bits cleared by the end-of-interrupt command 20h at port 20h.
#pragma once
#include <cstdint>

namespace pc::pic {

// Ports: writes to the command port take OCW2 (end of interrupt), reads return the request
// register; the mask port holds the interrupt mask.
constexpr uint16_t commandPort = 0x20;
constexpr uint16_t maskPort = 0x21;
// End-of-interrupt commands: non-specific (the highest-priority IRQ in service), and
// specific (60h plus the IRQ number).
constexpr uint8_t endOfInterrupt = 0x20;
constexpr uint8_t specificEndOfInterrupt = 0x60;

void reset();
// A device raises its line; the request waits until it can be delivered.
void raiseIrq(int irq);
// Called by poll(): delivers the highest-priority request that is not masked and not
// blocked by a request of equal or higher priority in service.
void deliverPending();
bool hasDeliverable();
// The in-service bits, for tests.
uint8_t inService();

}  // namespace pc::pic
