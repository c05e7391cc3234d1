// The I/O port map: one read and one write function per port.
#include "pc/core/ports.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/core/machine.h"
#include "pc/core/snapshot_parts.h"

namespace pc {
namespace {

uint8_t openBusRead(uint16_t) { return 0xFF; }
void openBusWrite(uint16_t, uint8_t) {}

// Null entries are the open bus. A reset clears only the ranges mapped since the last one,
// so the untouched parts of the tables (a mebibyte together) are never written.
std::array<PortRead, 0x10000> readers;
std::array<PortWrite, 0x10000> writers;

// Every mapping since the last reset, in order: replayed, they give the tables again.
struct Mapping {
    uint16_t first, last;
    PortRead read;
    PortWrite write;
};
std::vector<Mapping> mapped;

void fillTables(uint16_t first, uint16_t last, PortRead read, PortWrite write) {
    for (uint32_t p = first; p <= last; ++p) {
        readers[p] = read;
        writers[p] = write;
    }
}

// The write itself, without its bus cycle.
void deliverWrite(uint16_t port, uint8_t value) {
    PortWrite write = writers[port];
    if (write)
        write(port, value);
    else
        openBusWrite(port, value);
}

}  // namespace

void mapPorts(uint16_t first, uint16_t last, PortRead read, PortWrite write) {
    fillTables(first, last, read, write);
    if (first <= last) mapped.push_back({first, last, read, write});
}

void resetPorts() {
    for (const Mapping& m : mapped) fillTables(m.first, m.last, nullptr, nullptr);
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
    deliverWrite(port, value);
}

uint16_t inpw(uint16_t port) {
    uint8_t low = inp(port);
    return uint16_t(low | (inp(uint16_t(port + 1)) << 8));
}

// One OUT DX,AX: two bus cycles, but one instruction, so no interrupt comes between the
// bytes (an interrupt handler's own index write cannot slip in before the data byte).
void outpw(uint16_t port, uint16_t value) {
    charge(2 * portAccessNs);
    poll();
    deliverWrite(port, uint8_t(value & 0xFF));
    deliverWrite(uint16_t(port + 1), uint8_t(value >> 8));
}

// The mappings are the state: a restore clears the current ones and replays the saved,
// a few ranges instead of copying both tables.
std::any savePorts() { return mapped; }

void restorePorts(const std::any& saved) {
    const auto& mappings = std::any_cast<const std::vector<Mapping>&>(saved);
    resetPorts();
    for (const Mapping& m : mappings) mapPorts(m.first, m.last, m.read, m.write);
}

}  // namespace pc
