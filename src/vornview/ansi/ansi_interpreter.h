// The ANSI interpreter: code page 437 text with ANSI escape sequences into cells of the
// line store (Scrollback) or straight onto the screen (Ansimation), block by block.
#pragma once
#include <cstdint>

#include "vornview/store/layout_state.h"

namespace reader {

constexpr int paramTextSize = 30;

// Interpreter state: module-level, kept between the blocks of one file.
extern uint16_t cursorColumn;
extern uint16_t cursorOffset;
extern uint16_t cellValue;  // attribute high, last character low
extern uint8_t boldAdd;
// Where a sequence stands: none, after ESC, collecting the parameters after ESC "[".
enum EscapeState : uint8_t { Ground, AfterEscape, CollectingParameters };
extern EscapeState escapeState;
// The parameter bytes, followed by zero bytes that readNumber may look at.
extern uint8_t paramText[paramTextSize + 8];
extern uint16_t paramLength;
extern uint8_t paramsPending;
extern uint16_t savedOffset;
extern uint16_t savedColumn;
extern uint16_t savedLine;
extern uint8_t savedValid;  // an "s" of this picture is there to restore

// ANSI colour number to PC colour number.
extern const uint8_t ColourMap[8];

// Puts the state into its start values (cursor home, attribute 07h, no sequence).
void resetInterpreter();

// Interprets `count` bytes; 1 to go on reading, 0 to stop (end-of-file byte, or a key in
// Ansimation, which sets ansimationAborted).
int interpretBlock(const uint8_t* bytes, uint16_t count);

// One parameter value at `position` in paramText; moves the position past it and its ";".
uint16_t readNumber(uint16_t& position);

}  // namespace reader
