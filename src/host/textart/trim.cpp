#include "host/textart/text_screen.h"

namespace textart {
namespace {

// A glyph with no dot set: in the picture's font, or in the ROM's for want of one (space,
// NUL and FFh are its blank glyphs).
bool blankGlyph(const TextScreen& screen, uint16_t cell) {
    int glyph = cell & 0xFF;
    if (screen.font.empty()) return glyph == 0x00 || glyph == 0x20 || glyph == 0xFF;
    if (screen.fontChars == 512 && (cell & 0x0800)) glyph += 256;
    const size_t at = size_t(glyph) * size_t(screen.fontHeight);
    for (size_t i = 0; i < size_t(screen.fontHeight); ++i)
        if (at + i < screen.font.size() && screen.font[at + i] != 0) return false;
    return true;
}

}  // namespace

void trimBlankRows(TextScreen& screen) {
    const uint16_t backgroundBits = screen.iceColours ? 0xF000 : 0x7000;
    while (screen.height > 1) {
        const size_t row = size_t(screen.height - 1) * size_t(screen.width);
        for (size_t x = 0; x < size_t(screen.width); ++x) {
            const uint16_t cell = screen.cells[row + x];
            if ((cell & backgroundBits) || !blankGlyph(screen, cell)) return;
        }
        --screen.height;
        screen.cells.resize(row);
    }
}

}  // namespace textart
