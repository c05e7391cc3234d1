// TundraDraw (TND): a byte 24 and "TUNDRA24", then a stream on an 80-column screen that wraps
// at its edge. Byte 1 is followed by a row and a column (32-bit big-endian each); 2 by a
// character and its foreground, 4 by a character and its background, 6 by a character and
// both (each colour 32 bits, 00RRGGBBh); every other byte is a character at the cursor.
#include <algorithm>
#include <cstring>

#include "host/textart/colour_screen.h"

namespace textart {
namespace {

constexpr size_t headerBytes = 9;
constexpr int columns = 80;
constexpr uint8_t codePosition = 1, codeForeground = 2, codeBackground = 4, codeBoth = 6;

uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

class TundraCanvas {
public:
    explicit TundraCanvas(ColourScreen& screen) : screen_(screen) {}
    void put(uint8_t character) {
        if (row_ >= rowLimit) return;  // below the last row a picture may have: dropped
        if (row_ >= screen_.height) {
            screen_.height = row_ + 1;
            screen_.cells.resize(size_t(screen_.height) * columns);
        }
        screen_.cells[size_t(row_) * columns + size_t(column_)] = {character, foreground, background};
        if (++column_ == columns) {
            column_ = 0;
            ++row_;
        }
    }
    // Positions beyond the screen's last column are taken as that column; rows beyond the
    // tallest picture drop what is written there.
    void moveTo(uint32_t row, uint32_t column) {
        row_ = int(std::min<uint32_t>(row, uint32_t(rowLimit)));
        column_ = int(std::min<uint32_t>(column, columns - 1));
    }
    uint32_t foreground = 0xAAAAAA, background = 0x000000;

private:
    static constexpr int rowLimit = int(maximumColourCells / columns);
    ColourScreen& screen_;
    int row_ = 0, column_ = 0;
};

}  // namespace

bool readTundra(const uint8_t* data, size_t size, ColourScreen& screen, std::string& error) {
    screen = ColourScreen();
    if (size < headerBytes || data[0] != 24 || std::memcmp(data + 1, "TUNDRA24", 8) != 0) {
        error = "not a TundraDraw file (no TUNDRA24 header)";
        return false;
    }
    screen.width = columns;
    TundraCanvas canvas(screen);
    // A code cut short by the end of the file is dropped.
    for (size_t at = headerBytes; at < size;) {
        const uint8_t code = data[at];
        const size_t left = size - at - 1;  // bytes after the code
        if (code == codePosition) {
            if (left < 8) break;
            canvas.moveTo(bigEndian(data + at + 1), bigEndian(data + at + 5));
            at += 9;
        } else if (code == codeForeground || code == codeBackground) {
            if (left < 5) break;
            (code == codeForeground ? canvas.foreground : canvas.background) = bigEndian(data + at + 2) & 0xFFFFFF;
            canvas.put(data[at + 1]);
            at += 6;
        } else if (code == codeBoth) {
            if (left < 9) break;
            canvas.foreground = bigEndian(data + at + 2) & 0xFFFFFF;
            canvas.background = bigEndian(data + at + 6) & 0xFFFFFF;
            canvas.put(data[at + 1]);
            at += 10;
        } else {
            canvas.put(code);
            ++at;
        }
    }
    if (screen.height == 0) {
        error = "the TundraDraw file holds no cells";
        return false;
    }
    return true;
}

}  // namespace textart
