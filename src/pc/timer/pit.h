// The 8253/8254 timer, channel 0: ports 40h and 43h, input clock 1,193,182 Hz,
// raising IRQ 0 at input clock / divisor (divisor 0 counts 65536).
#pragma once
#include <cstdint>

namespace pc::pit {

constexpr uint32_t inputHz = 1'193'182;

// Ports: each counter's count, and the control word register.
constexpr uint16_t channel0Port = 0x40;
constexpr uint16_t channel1Port = 0x41;
constexpr uint16_t channel2Port = 0x42;
constexpr uint16_t controlPort = 0x43;

// Control word fields: the counter it programs, how its count is written, the mode;
// bit 0 clear counts in binary.
constexpr uint8_t selectMask = 0xC0, selectChannel0 = 0x00;
constexpr uint8_t accessMask = 0x30, accessLowHigh = 0x30;  // low byte, then high byte
constexpr uint8_t modeSquareWave = 0x06;                     // mode 3
// What the programs write before a divisor for channel 0: 36h.
constexpr uint8_t channel0SquareWave = selectChannel0 | accessLowHigh | modeSquareWave;

void reset();
// The divisor now in force for channel 0 (65536 for a programmed 0).
uint32_t divisor();

}  // namespace pc::pit
