// The readers' shared pieces: cells placed left to right, row by row, into a picture of a
// known width, with its height growing to the last row reached (up to maximumRows).
#pragma once
#include <cstdint>

#include "host/textart/text_screen.h"

namespace textart {

class CellWriter {
public:
    explicit CellWriter(TextScreen& screen) : screen_(screen) {}
    // False once the picture holds maximumRows rows: the rest is dropped.
    bool put(uint8_t character, uint8_t attribute) {
        if (row_ >= maximumRows) return false;
        if (column_ == 0) {
            screen_.cells.resize(screen_.cells.size() + size_t(screen_.width), 0x0720);
            screen_.height = row_ + 1;
        }
        screen_.cells[size_t(row_) * size_t(screen_.width) + size_t(column_)] = uint16_t(character | (attribute << 8));
        if (++column_ == screen_.width) {
            column_ = 0;
            ++row_;
        }
        return true;
    }

private:
    TextScreen& screen_;
    int row_ = 0, column_ = 0;
};

inline uint16_t littleWord(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace textart
