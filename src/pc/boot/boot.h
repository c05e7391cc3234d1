// Putting the whole PC into its power-on state before a program runs.
#pragma once
#include "pc/dos/dos.h"

namespace pc {

struct BootConfig {
    dos::Config dos;
    uint8_t videoMode = 0x03;
};

// Resets every block, installs the BIOS and DOS handlers and sets the video mode.
void boot(const BootConfig& config = {});

}  // namespace pc
