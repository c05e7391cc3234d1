// The I/O port map: one read and one write function per port.
#include "pc/ports.h"

#include <array>

#include "pc/machine.h"

namespace pc {
namespace {

uint8_t openBusRead(uint16_t) { return 0xFF; }
void openBusWrite(uint16_t, uint8_t) {}

std::array<PortRead, 0x10000> readers;
std::array<PortWrite, 0x10000> writers;

}  // namespace

void mapPorts(uint16_t first, uint16_t last, PortRead read, PortWrite write) {
    for (uint32_t p = first; p <= last; ++p) {
        readers[p] = read ? read : openBusRead;
        writers[p] = write ? write : openBusWrite;
    }
}

void resetPorts() {
    readers.fill(openBusRead);
    writers.fill(openBusWrite);
}

uint8_t inp(uint16_t port) {
    charge(portAccessNs);
    poll();
    return readers[port](port);
}

void outp(uint16_t port, uint8_t value) {
    charge(portAccessNs);
    poll();
    writers[port](port, value);
}

uint16_t inpw(uint16_t port) {
    uint8_t low = inp(port);
    return uint16_t(low | (inp(uint16_t(port + 1)) << 8));
}

void outpw(uint16_t port, uint16_t value) {
    outp(port, uint8_t(value & 0xFF));
    outp(uint16_t(port + 1), uint8_t(value >> 8));
}

}  // namespace pc
