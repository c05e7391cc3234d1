// State of the browser that several of its modules read, and the keyboard helpers every
// screen and viewer shares.
#pragma once
#include <cstdint>

namespace shell {

// 1 when the video BIOS does not answer the EGA information call; the shell's font is
// then not loaded.
extern uint16_t noEgaVga;

// Waits for a key and returns the BIOS key word (scan code high, character low).
uint16_t readKey();

// Whether no key waits in the BIOS keyboard buffer: its head equals its tail at 0040:001A
// and 0040:001C, read straight from the BIOS data area.
bool keyboardBufferEmpty();
// Drops every key waiting in the BIOS keyboard buffer by moving its head to its tail.
void emptyKeyboardBuffer();

}  // namespace shell
