// The text screen as the display shows it (the CRTC's start address, offset and rows over
// the planes, whatever window the program maps them at); in graphics modes, the text the
// BIOS describes (columns at 0040:004A, rows-1 at 0040:0084) at B800h. Neither costs the
// program virtual time.
#include "host/headless/text_dump.h"

#include "host/headless/headless.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_render.h"
#include "pc/video/cp437.h"

namespace front {

// 00h shows as a blank: nothing is drawn in that cell.
char32_t cp437ToUnicode(uint8_t byte) { return byte == 0 ? U' ' : pc::cp437ToUnicode[byte]; }

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string textScreen() {
    const pc::vga::TextCells shown = pc::vga::shownText();
    if (shown.rows > 0) {
        std::string out;
        out.reserve(shown.cells.size() * 2 + size_t(shown.rows));
        for (int row = 0; row < shown.rows; ++row) {
            for (int column = 0; column < shown.columns; ++column)
                appendUtf8(out, cp437ToUnicode(uint8_t(shown.cells[size_t(row * shown.columns + column)])));
            out += '\n';
        }
        return out;
    }
    auto bdaByte = [](uint16_t offset) { return pc::inspectLinear(pc::FarPtr{pc::bda::segment, offset}.linear()); };
    int columns = bdaByte(pc::bda::screenColumns) | (bdaByte(pc::bda::screenColumns + 1) << 8);
    int rows = bdaByte(pc::bda::screenRowsMinus1) + 1;
    uint16_t pageOffset = uint16_t(bdaByte(pc::bda::videoPageOffset) | (bdaByte(pc::bda::videoPageOffset + 1) << 8));
    // A BIOS that never set these (00h) means the 80 x 25 of power-on.
    if (columns == 0) columns = 80;
    if (rows == 1) rows = 25;
    // The B800h window holds 32 KiB: 16384 cells at most.
    if (columns > 256) columns = 256;
    while (rows > 1 && columns * rows > 0x4000) --rows;

    std::string out;
    out.reserve(size_t(columns * rows) * 2 + size_t(rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            uint16_t offset = uint16_t(pageOffset + (row * columns + column) * 2);
            appendUtf8(out, cp437ToUnicode(pc::inspectLinear(pc::FarPtr{pc::textSegment, offset}.linear())));
        }
        out += '\n';
    }
    return out;
}

}  // namespace front
