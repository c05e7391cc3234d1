// The RIPscrip command interpreter: scans one block of file text, decodes the commands'
// MegaNum and text parameters in place and draws each command through BGI.
#pragma once
#include <cstdint>

namespace rip {

constexpr int ripBlockBytes = 2048;

// Where the parameter readers are in the block; kept from one command to the next.
extern const char* ripParsePos;
// The colour of the X command, set only by c; kept across pictures.
extern uint16_t pixelColour;

// Interprets one zero-terminated block of at most ripBlockBytes bytes. Returns 0 at the
// end of its text, 1 when Esc or Enter held down stopped it (or no terminator came).
int runRipBlock(const char* text);

// Makes text the block the readers work in (at most ripBlockBytes bytes, zero-terminated)
// and puts ripParsePos at its start; runRipBlock does this itself.
void setRipBlock(const char* text);

// Reads a parameter of 1, 2 or 4 base-36 digits at ripParsePos and moves past it; the
// value wraps at 16 bits. Backslashes with the two bytes after them are skipped.
uint16_t readMegaNum(int digits);

// Whether a reader ran into the end of the block's text since the last command began.
bool ripParametersCut();

}  // namespace rip
