// Ansimation's graphic scroll and erase steps, on the chained 320 x 200 screen and the
// planar 640 x 480 one.
#include "vornview/store/raster_screen.h"

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_registers.h"
#include "vornview/store/raster_planar.h"

namespace reader {

namespace {

using pc::graphicsSegment;
using namespace pc::vgareg;
constexpr uint16_t chunkyRowBytes = 320;
constexpr int lineColumns = 80;

uint16_t chunkyLeft(uint8_t wideFlag) { return wideFlag ? 80 : 120; }
uint16_t chunkyWidth(uint8_t wideFlag) { return wideFlag ? 160 : 80; }

void setWriteMode(uint8_t mode) {
    pc::outp(graphicsIndex, graphics::graphicsMode);
    const uint8_t value = pc::inp(graphicsData);
    pc::outp(graphicsData, uint8_t((value & ~0x03) | mode));
}

// Every later write paints all eight pixels of its byte in the colour, in all planes.
void fillWithColour640(uint8_t colour) {
    planarSetReset();
    planarFullMask();
    pc::outpw(graphicsIndex, indexedWord(graphics::setReset, uint8_t(colour & 15)));
}

}  // namespace

void scrollUpScreen320(uint8_t wideFlag) {
    const uint16_t left = chunkyLeft(wideFlag), width = chunkyWidth(wideFlag);
    // Both pixel rows of the staging row (200 and 201) move up with the screen, so a line
    // wrapped into it keeps its lower row; then the staging row is cleared for the next one.
    for (uint16_t y = 0; y <= 199; ++y)
        pc::copyFar({graphicsSegment, uint16_t(y * chunkyRowBytes + left)},
                    {graphicsSegment, uint16_t((y + 2) * chunkyRowBytes + left)}, width);
    for (uint16_t y = 200; y <= 201; ++y) pc::fillFar({graphicsSegment, uint16_t(y * chunkyRowBytes + left)}, 0, width);
}

void clearScreen320(uint8_t entry) { pc::fillFar({graphicsSegment, 0}, entry, 320u * 200u); }

void eraseToEndOfLine320Screen(uint8_t wideFlag, uint16_t cursorOffset, uint8_t entry) {
    const int y = cursorOffset / chunkyRowBytes;
    const int column = cursorOffset % chunkyRowBytes - 120;
    // The same bounds as drawing a cell: nothing outside the picture's columns or below
    // the staging row.
    if (column < 0 || column >= lineColumns || y > 200) return;
    const int cells = lineColumns - column;
    const uint16_t x = uint16_t(wideFlag ? 80 + 2 * column : 120 + column);
    const uint16_t count = uint16_t(wideFlag ? 2 * cells : cells);
    for (int row = y; row <= y + 1; ++row)
        pc::fillFar({graphicsSegment, uint16_t(row * chunkyRowBytes + x)}, entry, count);
}

void eraseToEndOfLine320(uint16_t line, uint16_t column, uint8_t entry) {
    if (line == 0 || column >= lineColumns) return;
    pc::fillFar({line, column}, entry, uint32_t(lineColumns - column));
    pc::fillFar({line, uint16_t(lineColumns + column)}, entry, uint32_t(lineColumns - column));
}

void scrollUpScreen640(uint8_t wideFlag) {
    const uint16_t first = wideFlag ? 20 : 30, width = wideFlag ? 40 : 20;
    // Write mode 1: each byte read loads the latches and the write stores them, all planes.
    setWriteMode(1);
    for (uint16_t y = 4; y <= 483; ++y)
        pc::copyFar({graphicsSegment, uint16_t((y - 4) * planarLineBytes + first)},
                    {graphicsSegment, uint16_t(y * planarLineBytes + first)}, width);
    setWriteMode(0);
    // The staging row (pixel rows 480-483) is cleared to colour 0, so what was drawn there
    // is not copied up again by the next scroll.
    fillWithColour640(0);
    for (uint16_t y = 480; y <= 483; ++y)
        pc::fillFar({graphicsSegment, uint16_t(y * planarLineBytes + first)}, 0, width);
}

void clearScreen640(uint8_t colour) {
    fillWithColour640(colour);
    pc::fillFar({graphicsSegment, 0}, 0, 480u * planarLineBytes);
}

}  // namespace reader
