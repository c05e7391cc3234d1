// The idle animation: the trigger that starts a pass after idleDelay ticks without a key
// and flySprite, which moves a sprite one cell per tick, synchronised to the retrace.
#include "vornview/shell/idle_animation.h"

#include <algorithm>

#include "pc/conio/conio.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_ports.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"

namespace shell {

uint16_t lastTick = 0;
uint16_t idleTicks = 0;
uint8_t spriteIndex = 0;
uint8_t animationDrawn = 0;

const CellBlock* const sprites[spriteCount] = {&sprite0, &sprite1, &sprite2};

namespace {

using pc::textSegment;
using namespace pc::vgaport;
constexpr int screenColumns = 80, screenRows = 25;

uint16_t tickCount() { return pc::peekw(pc::bda::segment, pc::bda::tickCount); }

// Start and then end of a vertical retrace, so the copy lands while the beam is back at the top.
void waitRetrace() {
    while (!(pc::inp(inputStatus1) & verticalRetrace)) pc::idle();
    while (pc::inp(inputStatus1) & verticalRetrace) pc::idle();
}

// Copies the part of the sprite at (x, y) that lies on the screen, row by row.
void drawClipped(const CellBlock& sprite, int x, int y) {
    int w = sprite.width, h = sprite.height;
    int sourceColumn = std::max(0, -x), sourceRow = std::max(0, -y);
    int column = std::max(0, x), row = std::max(0, y);
    int width = w - sourceColumn - std::max(0, x + w - screenColumns);
    int height = h - sourceRow - std::max(0, y + h - screenRows);
    if (width <= 0 || height <= 0) return;
    for (int r = 0; r < height; ++r) {
        const uint8_t* source = sprite.cells + ((sourceRow + r) * w + sourceColumn) * 2;
        uint16_t offset = uint16_t(((row + r) * screenColumns + column) * 2);
        pc::copyFromHost({textSegment, offset}, source, uint32_t(width * 2));
    }
}

}  // namespace

int idleAnimationTrigger() {
    if (idleTicks != settings.idleDelay) return 0;
    spriteIndex = uint8_t(spriteIndex + 1 == spriteCount ? 0 : spriteIndex + 1);
    idleTicks = uint16_t(settings.idleDelay - 1);  // the next pass starts at the next tick
    animationDrawn = 1;
    pc::srand(tickCount());
    int column, row, orientation, t;
    if (pc::rand() % 2 == 1) {  // vertical pass, from the top or the bottom edge
        column = pc::rand() % screenColumns;
        t = pc::rand() % 2;
        row = (screenRows - 1) * t;
        orientation = 1;
    } else {  // horizontal pass, from the left or the right edge
        row = pc::rand() % screenRows;
        t = pc::rand() % 2;
        column = (screenColumns - 1) * t;
        orientation = 0;
    }
    return flySprite(column, row, spriteIndex, 1 - t, orientation) == 2 ? 1 : 0;
}

int flySprite(int x, int y, int sprite, int direction, int orientation) {
    const CellBlock& s = *sprites[sprite];
    int w = s.width, h = s.height;
    int d = direction == 0 ? -1 : 1;
    int drift = pc::rand() % 2 == 0 ? -1 : 1;
    // From the low edges only the sprite's last column or row would lie on the screen.
    if (orientation == 0 && x == 0) x = -(w - 1);
    if (orientation == 1 && y == 0) y = -(h - 1);
    int period = (pc::rand() % 10) * d;  // 0: the step count never returns to 0, no drift
    int count = 0;
    for (;;) {
        uint16_t tick = tickCount();
        while (tickCount() == tick) {
            if (!keyboardBufferEmpty()) return 2;
            pc::idle();
        }
        if (orientation == 0) {
            x += d;
            count += d;
            if (count == period) {
                count = 0;
                y += drift;
            }
        } else {
            y += d;
            count += d;
            if (count == period) {
                count = 0;
                x += drift;
            }
        }
        if (x > screenColumns - 1 || x + w < 0 || y > screenRows - 1 || y + h <= 0) return 1;
        waitRetrace();
        drawClipped(s, x, y);
    }
}

}  // namespace shell
