// The 8253/8254 timer, channel 0: ports 40h and 43h, input clock 1,193,182 Hz,
// raising IRQ 0 at input clock / divisor (divisor 0 counts 65536).
#pragma once
#include <cstdint>

namespace pc::pit {

constexpr uint32_t inputHz = 1'193'182;

void reset();
// The divisor now in force for channel 0 (65536 for a programmed 0).
uint32_t divisor();

}  // namespace pc::pit
