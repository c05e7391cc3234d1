/*
 * Keeps the picture as 16-bit cells, the character in the low byte and the attribute in the high
 * byte, and grows it one row at a time as the cursor reaches new rows. finish copies it into a
 * TextScreen of the rows written, at least one. On the last allowed row, lineFeed does nothing, so
 * a wrap returns to column 0 of that same row.
 */
#include "host/textart/terminal_canvas.h"

#include <algorithm>

namespace textart {

void TerminalCanvas::ensureRow(int row) {
    if (row < rows_) return;
    // New cells are 0x0720: a space in light grey on black.
    cells_.resize(size_t(row + 1) * columns, 0x0720);
    rows_ = row + 1;
}

void TerminalCanvas::put(uint8_t character) {
    ensureRow(row_);
    cells_[size_t(row_) * columns + size_t(column_)] = uint16_t(character | (attribute_ << 8));
    // written_ sets how many rows finish keeps.
    written_ = std::max(written_, row_ + 1);
    if (++column_ == columns) {
        column_ = 0;
        lineFeed();
    }
}

void TerminalCanvas::moveTo(int row, int column) {
    row_ = std::clamp(row, 0, maximumRows - 1);
    column_ = std::clamp(column, 0, columns - 1);
}

void TerminalCanvas::moveBy(int rows, int columnsBy) { moveTo(row_ + rows, column_ + columnsBy); }

void TerminalCanvas::clearScreen() {
    cells_.clear();
    rows_ = written_ = 0;
    row_ = column_ = 0;
}

void TerminalCanvas::clearToEndOfLine() {
    ensureRow(row_);
    // The blanks take the current attribute, not the 07h of untouched cells.
    for (int x = column_; x < columns; ++x) cells_[size_t(row_) * columns + size_t(x)] = uint16_t(0x20 | (attribute_ << 8));
    written_ = std::max(written_, row_ + 1);
}

TextScreen TerminalCanvas::finish() const {
    TextScreen screen;
    screen.width = columns;
    screen.height = std::max(1, written_);
    // The copy takes the smaller of the two sizes, so rows that were grown but never written are
    // dropped, and missing rows come from the 0x0720 fill.
    screen.cells.assign(size_t(screen.height) * columns, 0x0720);
    std::copy(cells_.begin(), cells_.begin() + std::ptrdiff_t(std::min(cells_.size(), screen.cells.size())),
              screen.cells.begin());
    return screen;
}

}  // namespace textart
