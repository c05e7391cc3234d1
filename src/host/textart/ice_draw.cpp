// iCE Draw (IDF): a 12-byte header ("\x04" "1.4", then the window's corners x1, y1, x2, y2),
// the cells in pairs, where the pair 01h 00h starts a run (a count word, then the pair to
// repeat), and at the end the font (256 glyphs of 16 lines) and the palette (48 bytes).
#include <cstring>

#include "host/textart/cell_sink.h"
#include "host/textart/text_screen.h"

namespace textart {
namespace {

constexpr size_t headerBytes = 12, fontBytes = 4096, paletteBytes = 48;

}  // namespace

bool readIceDraw(const uint8_t* data, size_t size, TextScreen& screen, std::string& error) {
    screen = TextScreen();
    if (size < headerBytes + fontBytes + paletteBytes || std::memcmp(data, "\x04" "1.4", 4) != 0) {
        error = "not an iCE Draw file (no 1.4 header, or too short)";
        return false;
    }
    const int right = littleWord(data + 8);
    if (right >= maximumColumns) {
        error = "the iCE Draw picture is " + std::to_string(right + 1) + " columns wide";
        return false;
    }
    screen.width = right + 1;
    const size_t cellsEnd = size - fontBytes - paletteBytes;
    screen.font.assign(data + cellsEnd, data + cellsEnd + fontBytes);
    screen.fontHeight = 16;
    screen.palette.assign(data + cellsEnd + fontBytes, data + size);
    for (uint8_t& c : screen.palette) c &= 0x3F;
    screen.iceColours = true;
    CellWriter out(screen);
    for (size_t at = headerBytes; at + 1 < cellsEnd;) {
        if (data[at] == 0x01 && data[at + 1] == 0x00) {
            if (cellsEnd - at < 6) break;  // a run cut short
            const unsigned count = littleWord(data + at + 2);
            bool room = true;
            for (unsigned i = 0; i < count && room; ++i) room = out.put(data[at + 4], data[at + 5]);
            if (!room) break;
            at += 6;
        } else {
            if (!out.put(data[at], data[at + 1])) break;
            at += 2;
        }
    }
    if (screen.height == 0) {
        error = "the iCE Draw file holds no cells";
        return false;
    }
    return true;
}

}  // namespace textart
