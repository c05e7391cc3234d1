// The binary-text viewer's text display: the whole picture in text video memory, moved by
// the CRTC start address, preset row scan and pixel panning at every vertical retrace,
// steered by arrow keys that a hook on interrupt 09h reports as held or released.
#pragma once
#include <cstdint>

#include "pc/core/machine.h"

namespace bin {

// Text-display state; all of it is 0 again when a view ends, so each view starts from rest.
extern uint8_t heldLeft, heldRight, heldUp, heldDown;  // 1 while the arrow key is held
extern uint8_t quitRequested;                          // 1 once Esc or Enter was pressed
extern int16_t panVelocity;     // pixels per frame, positive to the right; no limit
extern uint8_t panTick, scrollTick;  // speeds change on every second call only
extern int16_t scrollVelocity;  // steps per frame, within -50 to 50
extern uint16_t textRows;       // 25 or 50
extern uint16_t rowSteps;       // steps per text row: 14 (25 rows) or 7 (50 rows)

enum StorageMode : uint8_t { NoStorage = 0, SingleBlock = 1, LineChain = 2 };

// Per-view values, set when a view starts and kept after it for whoever looks.
struct BinView {
    uint16_t lineLength = 0;  // bytes of one picture row: 4 x half-width
    uint16_t width = 0;       // cells of one picture row: 2 x half-width
    uint16_t lineCount = 0;   // complete rows loaded (single block: bytes read / lineLength)
    int32_t maxPan = 0;       // (width - 80) x 8 pixels; 0 or less when nothing to pan
    // 32 bits: a narrow, tall picture (half-width 1) has more steps than 16 bits hold.
    int32_t maxScroll = 0;    // (lineCount - textRows) x rowSteps, or 0
    uint8_t storage = NoStorage;
    uint8_t colourOption = 0;
    uint16_t blockSegment = 0;  // the single block, 0 when none
    int32_t x = 0;            // horizontal position in pixels
    int32_t y = 0;            // vertical position in steps
    uint16_t topRow = 0;      // line chain: the number of the row at the top of the screen
};
extern BinView binView;

// The interrupt 09h vector found when the text display started, and the hook's busy byte.
extern pc::Isr savedKeyVector;
extern uint8_t keyHookBusy;

// Interrupt 09h while the text display runs: arrow presses and releases set and clear the
// held flags, Esc and Enter request the end; every key then goes on to the saved handler.
void binKeyHook(pc::Regs& regs);

// Writes the display start (in cells), the preset row scan and the pixel panning during
// display time and returns when the vertical retrace that latches them begins.
void setDisplayStartPanned(uint16_t start, uint8_t presetRow, uint8_t pan);

// The text display of showBinPicture for the resolutions 0 (25 rows) and 1 (50 rows).
void showBinText(uint16_t handle, uint8_t halfWidth);

}  // namespace bin
