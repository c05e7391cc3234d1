// I/O ports: each block of hardware maps the ports it decodes; every access costs one
// ISA bus cycle of virtual time and is a poll point.
#pragma once
#include <cstdint>

namespace pc {

using PortRead = uint8_t (*)(uint16_t port);
using PortWrite = void (*)(uint16_t port, uint8_t value);

// Maps ports first..last to a device; unmapped ports read FFh and ignore writes.
void mapPorts(uint16_t first, uint16_t last, PortRead read, PortWrite write);
void resetPorts();

uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);
// Word access: low byte to the port, high byte to the next one (the VGA index/data idiom).
// A word write is one instruction: two bus cycles, one poll point before both bytes.
uint16_t inpw(uint16_t port);
void outpw(uint16_t port, uint16_t value);

}  // namespace pc
