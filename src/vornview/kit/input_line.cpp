// The one-line text input: upper-case typing into a field of fixed width, Backspace to
// correct, Enter to take the text, Esc to give it up.
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/shell_state.h"

namespace shell {

namespace {

using pc::textSegment;

void setCursor(int column, int row) {
    pc::Regs r;
    r.setAh(0x02);
    r.setBh(0);
    r.setDh(uint8_t(row - 1));
    r.setDl(uint8_t(column - 1));
    pc::intr(0x10, r);
}

void setCursorShape(uint16_t shape) {
    pc::Regs r;
    r.setAh(0x01);
    r.cx = shape;
    pc::intr(0x10, r);
}

// Writes one cell; cells off the 80 x 25 screen are not written.
void putCell(int column, int row, uint8_t ch, uint8_t attribute) {
    int cell = (row - 1) * 80 + (column - 1);
    if (column < 1 || row < 1 || cell >= 2000) return;
    pc::pokeb(textSegment, uint16_t(cell * 2), ch);
    pc::pokeb(textSegment, uint16_t(cell * 2 + 1), attribute);
}

}  // namespace

void inputLine(int column, int row, int width, char* buffer, uint8_t attribute) {
    if (width < 0) width = 0;
    for (int i = 0; i < width; ++i) putCell(column + i, row, ' ', attribute);
    setCursor(column, row);
    setCursorShape(0x0D0E);
    int length = 0;
    for (;;) {
        uint16_t key = readKey();
        uint8_t scan = uint8_t(key >> 8);
        uint8_t ch = uint8_t(key & 0xFF);
        if (ch == 0x1B) {
            length = 0;
            break;
        }
        if (ch == 0x0D) break;
        if (ch == 0x08) {
            if (length > 0) {
                --length;
                putCell(column + length, row, ' ', attribute);
                setCursor(column + length, row);
            }
            continue;
        }
        if (ch < 0x20 || (ch == 0xE0 && scan != 0)) continue;  // no character (E0h: a grey key)
        if (length >= width) continue;
        if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 'a' + 'A');
        buffer[length] = char(ch);
        putCell(column + length, row, ch, attribute);
        ++length;
        setCursor(column + length, row);
    }
    buffer[length] = '\0';
    setCursorShape(0x2020);
}

}  // namespace shell
