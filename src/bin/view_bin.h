// The binary-text viewer's entry point: shows an open file of character/attribute cells.
#pragma once
#include <cstdint>

namespace bin {

// Takes the open DOS handle and closes it before it returns.
void viewBinFile(uint16_t handle);

}  // namespace bin
