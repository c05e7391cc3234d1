// The text-art reader's entry point: reads an open ANSI file and shows it.
#pragma once
#include <cstdint>

namespace reader {

// Takes the open DOS handle and closes it before it returns.
void readTextArt(uint16_t handle);

}  // namespace reader
