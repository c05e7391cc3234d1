// 95_EXIT: the closing text screen, 4 rows of 80 cells (character, attribute).
#pragma once
#include <cstdint>

namespace intro {

extern const uint8_t END_SCR[640];

}  // namespace intro
