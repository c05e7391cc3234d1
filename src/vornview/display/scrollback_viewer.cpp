// The scrollback viewer: the key loop, the autoscroll and the walks along the store's
// links (each link tested before it is followed), over one set of screen operations per
// view layout. The text layouts move rows inside video memory and copy one new row from
// the store; the graphic layouts have their own operations.
#include "vornview/display/scrollback_viewer.h"

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "pc/keyboard/scan_codes.h"
#include "vornview/display/graphic.h"
#include "vornview/display/view_modes.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/store/layout_state.h"
#include "vornview/store/line_store.h"
#include "vornview/store/timer_hook.h"

namespace display {

uint16_t topLine = 0;
uint8_t scrollLocked = 0;

namespace {

using reader::nextSeg;
using reader::prevSeg;

using pc::textSegment;
constexpr uint16_t textRowBytes = 160;
constexpr uint16_t cellsPerRow = 80;

uint8_t layout() { return shell::settings.resolution; }
uint16_t pageRows() { return reader::rowsPerPage; }

uint16_t readKeyWord() {
    pc::Regs r;
    r.setAh(0x00);
    pc::intr(0x16, r);
    return r.ax;
}

// Polls the BIOS until a key waits, idling between polls so waiting costs no host time.
uint16_t waitForKey() {
    for (;;) {
        pc::Regs r;
        r.setAh(0x01);
        r.zero = true;
        pc::intr(0x16, r);
        if (!r.zero) return readKeyWord();
        pc::idle();
    }
}

void copyLineToRow(uint16_t line, uint16_t row) {
    pc::copyFar({textSegment, uint16_t(row * textRowBytes)}, {line, 0}, textRowBytes);
}

// The top line of the last page: rowsPerPage - 1 lines above lastLine, or the first line.
uint16_t lastPageTop(bool* shorterThanPage = nullptr) {
    uint16_t line = reader::lastLine;
    bool shorter = false;
    for (uint16_t i = 0; i + 1 < pageRows(); ++i) {
        uint16_t prev = prevSeg(line);
        if (prev == 0) {
            shorter = true;
            break;
        }
        line = prev;
    }
    if (shorterThanPage) *shorterThanPage = shorter;
    return line;
}

// The line `steps` below `line`, or 0 when the store ends first.
uint16_t lineBelow(uint16_t line, uint16_t steps) {
    for (uint16_t i = 0; i < steps && line != 0; ++i) line = nextSeg(line);
    return line;
}

void textDrawPage(uint16_t line) {
    for (uint16_t row = 0; row < pageRows() && line != 0; ++row) {
        copyLineToRow(line, row);
        line = nextSeg(line);
    }
}

void textScrollOneUp(uint16_t newTop) {
    for (int row = pageRows() - 2; row >= 0; --row)
        pc::copyFar({textSegment, uint16_t((row + 1) * textRowBytes)}, {textSegment, uint16_t(row * textRowBytes)},
                    textRowBytes);
    copyLineToRow(newTop, 0);
}

void textScrollOneDown(uint16_t newBottom) {
    pc::copyFar({textSegment, 0}, {textSegment, textRowBytes}, uint32_t(pageRows() - 1) * textRowBytes);
    copyLineToRow(newBottom, uint16_t(pageRows() - 1));
}

// The line goes into the row below the screen, a cell a tick, then rows 1 to rowsPerPage
// (the staging row included) move up one row at once.
void textAutoscrollStep(uint16_t line) {
    uint16_t staging = uint16_t(pageRows() * textRowBytes);
    if (!copyCellsPaced(textSegment, staging, line, 0, cellsPerRow))
        pc::copyFar({textSegment, staging}, {line, 0}, textRowBytes);
    pc::copyFar({textSegment, 0}, {textSegment, textRowBytes}, uint32_t(pageRows()) * textRowBytes);
}

void oneLineUp() {
    uint16_t prev = prevSeg(topLine);
    if (prev == 0) return;
    topLine = prev;
    scrollOneUp(topLine);
}

void oneLineDown() {
    uint16_t bottom = lineBelow(topLine, pageRows());
    if (bottom == 0) return;
    topLine = nextSeg(topLine);
    scrollOneDown(bottom);
}

void onePageUp() {
    for (uint16_t i = 0; i < pageRows(); ++i) {
        uint16_t prev = prevSeg(topLine);
        if (prev == 0) break;
        topLine = prev;
    }
    drawPage(topLine);
}

void onePageDown() {
    uint16_t next = lineBelow(topLine, pageRows());
    if (next == 0 || lineBelow(next, pageRows()) == 0) next = lastPageTop();
    topLine = next;
    drawPage(topLine);
}

void endOfView() {
    reader::freeStore();
    topLine = 0;
    pc::Regs r;
    r.ax = 0x0003;
    pc::intr(0x10, r);
}

}  // namespace

bool isStopKey() {
    if (shell::keyboardBufferEmpty()) return false;
    uint16_t head = pc::peekw(pc::bda::segment, pc::bda::keyboardHead);
    uint8_t character = pc::peekb(pc::bda::segment, head);
    return character == 0x1B || character == 0x0D || character == 0x20;
}

bool paceTick() {
    if (shell::settings.scrollDelay == 0) return false;
    reader::waitTick();
    return true;
}

bool copyCellsPaced(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset,
                    uint16_t cells) {
    if (shell::settings.scrollDelay == 0) return false;
    for (uint16_t i = 0; i < cells; ++i) {
        pc::copyFar({dstSegment, uint16_t(dstOffset + i * 2)}, {srcSegment, uint16_t(srcOffset + i * 2)}, 2);
        reader::waitTick();
    }
    return true;
}

void drawPage(uint16_t line) {
    switch (layout()) {
    case Text25:
    case Text50: textDrawPage(line); break;
    case Chunky320: chunky320::drawPage(line); break;
    case Planar640: planar640::drawPage(line); break;
    }
}

void scrollOneUp(uint16_t newTop) {
    switch (layout()) {
    case Text25:
    case Text50: textScrollOneUp(newTop); break;
    case Chunky320: chunky320::scrollOneUp(newTop); break;
    case Planar640: planar640::scrollOneUp(newTop); break;
    }
}

void scrollOneDown(uint16_t newBottom) {
    switch (layout()) {
    case Text25:
    case Text50: textScrollOneDown(newBottom); break;
    case Chunky320: chunky320::scrollOneDown(newBottom); break;
    case Planar640: planar640::scrollOneDown(newBottom); break;
    }
}

void autoscrollStep(uint16_t line) {
    switch (layout()) {
    case Text25:
    case Text50: textAutoscrollStep(line); break;
    case Chunky320:
    case Planar640:
        // The pacing of one line is spent before the picture moves.
        for (uint16_t i = 0; i < cellsPerRow; ++i)
            if (!paceTick()) break;
        if (layout() == Chunky320)
            chunky320::autoscrollStep(line);
        else
            planar640::autoscrollStep(line);
        break;
    }
}

bool autoscrollPicture() {
    topLine = reader::firstLine;
    // The picture rolls in at the bottom of the empty window the mode set left.
    if (layout() == Chunky320) chunky320::beginAutoscroll();
    uint16_t line = reader::firstLine;
    while (line != 0) {
        autoscrollStep(line);
        if (!shell::keyboardBufferEmpty() && isStopKey()) {
            readKeyWord();
            return true;
        }
        line = nextSeg(line);
    }
    bool shorter = false;
    topLine = lastPageTop(&shorter);
    scrollLocked = shorter ? 1 : 0;
    return false;
}

void runScrollbackViewer() {
    shell::emptyKeyboardBuffer();
    topLine = reader::firstLine;
    scrollLocked = 0;
    startGraphicView(reader::wideFlag, shell::settings.colourOption, reader::lineSize);
    setViewMode(layout(), shell::settings.colourOption);
    if (shell::settings.autoscroll) {
        if (autoscrollPicture()) {
            endOfView();
            return;
        }
    } else {
        scrollLocked = reader::lineCount <= pageRows() ? 1 : 0;
        drawPage(topLine);
    }
    for (;;) {
        uint16_t key = waitForKey();
        uint8_t character = uint8_t(key & 0xFF);
        if (character == 0x1B || character == 0x0D || character == 0x20) break;
        if (scrollLocked) continue;
        switch (key >> 8) {
        case pc::scan::up: oneLineUp(); break;
        case pc::scan::down: oneLineDown(); break;
        case pc::scan::pageUp: onePageUp(); break;
        case pc::scan::pageDown: onePageDown(); break;
        default: break;
        }
    }
    shell::emptyKeyboardBuffer();
    endOfView();
}

}  // namespace display
