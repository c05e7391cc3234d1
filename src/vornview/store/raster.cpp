// Cells into thumbnail pixels: pair codes and the dynamic palette for 320 x 200, patterns
// painted with set/reset for 640 x 480.
#include "vornview/store/raster.h"

#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "vornview/store/raster_planar.h"

namespace reader {

namespace {

constexpr uint16_t chunkyRowBytes = 320;
constexpr uint16_t chunkyBandX = 120;
constexpr uint16_t chunkyWideBandX = 80;
constexpr int lineColumns = 80;
// The interpreter stages a text row just below the screen (320: pixel row 200; 640: text
// row 120) and scrolls it in; rows further down would never show.
constexpr int chunkyLastPixelRow = 200;
constexpr int planarLastRow = 120;

}  // namespace

void cellPixels320(uint8_t character, uint8_t foreground, uint8_t background, uint8_t& upper, uint8_t& lower) {
    const uint8_t code = pairCode(character);
    if (code < 4) {
        const uint8_t f = paletteEntry(0, foreground, BlendPlain);
        const uint8_t b = paletteEntry(0, background, BlendPlain);
        upper = code & 2 ? f : b;
        lower = code & 1 ? f : b;
    } else {
        upper = lower = paletteEntry(background, foreground, blendKind(code));
    }
}

uint8_t backgroundEntry320(uint8_t attribute, uint8_t colourOption) {
    return paletteEntry(0, cellBackground(attribute, colourOption), BlendPlain);
}

void drawCell320(uint8_t character, uint8_t attribute, uint8_t colourOption, uint16_t line, uint16_t column) {
    // A column past the 80 cells would write into the line's links: the cell is dropped.
    if (line == 0 || column >= lineColumns) return;
    uint8_t upper, lower;
    cellPixels320(character, cellForeground(attribute), cellBackground(attribute, colourOption), upper, lower);
    pc::pokeb(line, column, upper);
    pc::pokeb(line, uint16_t(lineColumns + column), lower);
}

void drawCell320Screen(uint8_t character, uint8_t attribute, uint8_t colourOption, uint8_t wideFlag,
                       uint16_t cursorOffset) {
    const int y = cursorOffset / chunkyRowBytes;
    const int column = cursorOffset % chunkyRowBytes - chunkyBandX;
    // Offsets outside the picture's columns or below the staging row (the cursor moved off
    // the screen) are dropped rather than wrapped into other parts of the screen.
    if (column < 0 || column >= lineColumns || y > chunkyLastPixelRow) return;
    uint8_t upper, lower;
    cellPixels320(character, cellForeground(attribute), cellBackground(attribute, colourOption), upper, lower);
    const uint16_t top = uint16_t(y * chunkyRowBytes);
    const uint16_t bottom = uint16_t(top + chunkyRowBytes);
    if (wideFlag) {
        const uint16_t x = uint16_t(chunkyWideBandX + 2 * column);
        pc::pokeb(pc::graphicsSegment, uint16_t(top + x), upper);
        pc::pokeb(pc::graphicsSegment, uint16_t(top + x + 1), upper);
        pc::pokeb(pc::graphicsSegment, uint16_t(bottom + x), lower);
        pc::pokeb(pc::graphicsSegment, uint16_t(bottom + x + 1), lower);
    } else {
        pc::pokeb(pc::graphicsSegment, cursorOffset, upper);
        pc::pokeb(pc::graphicsSegment, uint16_t(cursorOffset + chunkyRowBytes), lower);
    }
}

void drawCell640(uint8_t character, uint8_t attribute, uint8_t colourOption, uint8_t wideFlag, int row, int column) {
    // Rows above the screen or below the staging row, and columns past 79, are dropped so
    // that a wandering cursor never draws outside the picture's band.
    if (row < 0 || row > planarLastRow || column < 0 || column >= lineColumns) return;
    const uint16_t byte = uint16_t(wideFlag ? 20 + column / 2 : 30 + column / 4);
    planarSetReset();
    paintPlanarCell(uint16_t(4 * row * planarLineBytes + byte), cellPattern(character), cellForeground(attribute),
                    cellBackground(attribute, colourOption), wideFlag != 0, unsigned(column));
    planarFullMask();
}

}  // namespace reader
