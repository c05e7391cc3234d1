// A BBS terminal's 80-column screen that never scrolls off: the cursor writes cells left to
// right, wraps at the edge and moves down as far as the picture goes (up to maximumRows),
// for the formats that are streams of characters and codes (PCBoard, Avatar).
#pragma once
#include <cstdint>

#include "host/textart/text_screen.h"

namespace textart {

class TerminalCanvas {
public:
    static constexpr int columns = 80;
    explicit TerminalCanvas(uint8_t attribute) : attribute_(attribute) {}

    void setAttribute(uint8_t value) { attribute_ = value; }
    uint8_t currentAttribute() const { return attribute_; }

    // A character at the cursor, which moves on (to the next row after the last column).
    void put(uint8_t character);
    void carriageReturn() { column_ = 0; }
    void lineFeed() { if (row_ + 1 < maximumRows) ++row_; }
    // Cursor moves, kept on the screen: rows from 0 down, columns 0-79.
    void moveTo(int row, int column);
    void moveBy(int rows, int columns);
    int row() const { return row_; }
    int column() const { return column_; }
    // Clears the whole picture, the cursor to the top left.
    void clearScreen();
    // Blanks from the cursor to the end of its row, in the current attribute.
    void clearToEndOfLine();

    // The picture: every row reached or written, 80 columns, the ROM font and palette.
    TextScreen finish() const;

private:
    void ensureRow(int row);
    std::vector<uint16_t> cells_;
    int rows_ = 0;  // rows held in cells_
    int written_ = 0;  // rows up to the last one the cursor stood on or wrote
    int row_ = 0, column_ = 0;
    uint8_t attribute_;
};

// PCBoard: @X colour codes (background then foreground, hex digits), @CLS@, @POS:n@ and
// @CLREOL@; the control macros (@PAUSE@, @MORE@, @BEEP@, ...) show nothing; any other @ is text.
TextScreen readPcboard(const uint8_t* data, size_t size);
// Avatar/0: ^L clear, ^Y repeat, ^V ^A attribute, ^B blink, ^C-^F moves, ^G clear to end of
// line, ^H row and column; other ^V codes of the later levels are skipped by their length.
TextScreen readAvatar(const uint8_t* data, size_t size);

}  // namespace textart
