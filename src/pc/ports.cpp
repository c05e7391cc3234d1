// The I/O port map: one read and one write function per port.
#include "pc/ports.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/snapshot_parts.h"

namespace pc {
namespace {

uint8_t openBusRead(uint16_t) { return 0xFF; }
void openBusWrite(uint16_t, uint8_t) {}

// Null entries are the open bus. A reset clears only the ranges mapped since the last one,
// so the untouched parts of the tables (a mebibyte together) are never written.
std::array<PortRead, 0x10000> readers;
std::array<PortWrite, 0x10000> writers;
std::vector<std::pair<uint16_t, uint16_t>> mapped;

}  // namespace

void mapPorts(uint16_t first, uint16_t last, PortRead read, PortWrite write) {
    for (uint32_t p = first; p <= last; ++p) {
        readers[p] = read;
        writers[p] = write;
    }
    if (first <= last) mapped.emplace_back(first, last);
}

void resetPorts() {
    for (const auto& [first, last] : mapped) {
        std::fill(readers.begin() + first, readers.begin() + last + 1, nullptr);
        std::fill(writers.begin() + first, writers.begin() + last + 1, nullptr);
    }
    mapped.clear();
}

uint8_t inp(uint16_t port) {
    charge(portAccessNs);
    poll();
    PortRead read = readers[port];
    return read ? read(port) : openBusRead(port);
}

void outp(uint16_t port, uint8_t value) {
    charge(portAccessNs);
    poll();
    PortWrite write = writers[port];
    if (write)
        write(port, value);
    else
        openBusWrite(port, value);
}

uint16_t inpw(uint16_t port) {
    uint8_t low = inp(port);
    return uint16_t(low | (inp(uint16_t(port + 1)) << 8));
}

void outpw(uint16_t port, uint16_t value) {
    outp(port, uint8_t(value & 0xFF));
    outp(uint16_t(port + 1), uint8_t(value >> 8));
}

namespace {
auto portState() { return std::tie(readers, writers, mapped); }
}  // namespace

std::any savePorts() { return saveTied(portState()); }
void restorePorts(const std::any& saved) { restoreTied(portState(), saved); }

}  // namespace pc
