// State of the browser that several of its modules read.
#pragma once
#include <cstdint>

namespace shell {

// 1 when the video BIOS does not answer the EGA information call; the shell's font is
// then not loaded.
extern uint16_t noEgaVga;

// Waits for a key and returns the BIOS key word (scan code high, character low).
uint16_t readKey();

}  // namespace shell
