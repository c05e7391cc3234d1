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
// value wraps at 16 bits. A |, a line end or the end of the text ends it early, with the
// value of the digits it has; a backslash before a line end continues the line, one
// before any other byte makes that byte a digit.
uint16_t readMegaNum(int digits);

// Whether a parameter ended before its last digit since the last command began.
bool ripParametersCut();

// Empties the clipboard, giving its DOS memory back; the viewer does so when a picture ends.
void releaseRipClipboard();

}  // namespace rip
