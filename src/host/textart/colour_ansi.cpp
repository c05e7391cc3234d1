// ANSI read on the host into cells of 24-bit colour. Cursor, lines and the 16 colours follow
// the viewer's interpreter rule for rule (a line feed includes a carriage return, the wrap
// after the last column, rows counted from the picture's top, ESC[A above the top adding
// rows there, ESC[J starting the picture again, values read by the viewer's digit rule), so
// that a file without the newer sequences gives the viewer's cells; on top of them the
// 256-colour and 24-bit sequences set a colour of their own for the cells that follow.
#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "host/textart/colour_screen.h"
#include "host/textart/text_screen.h"

namespace textart {
namespace {

constexpr uint8_t pcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// A colour of its own instead of the attribute's: bit 24 over 00RRGGBBh.
constexpr uint32_t ownColour = 1u << 24;
// Longer than the viewer's 30 bytes: one sequence may set both colours in 24 bits.
constexpr size_t paramCapacity = 64;

struct Cell {
    uint8_t character = 0, attribute = 0;
    uint32_t foreground = 0, background = 0;  // ownColour | RGB, or 0: the attribute's
};

class Reader {
public:
    explicit Reader(const ColourAnsiOptions& options)
        : options_(options),
          width_(std::clamp(options.width, 1, maximumColumns)),
          rowLimit_(std::max<size_t>(1, maximumColourCells / size_t(width_))) {
        rows_.emplace_back(size_t(width_));
    }

    void read(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            const uint8_t b = data[i];
            if (state_ == Collecting) {
                if (b <= 0x40) {
                    if (paramLength_ < paramCapacity) params_[paramLength_++] = b;
                    continue;
                }
                command(b);
                params_.fill(0);
                paramLength_ = 0;
                state_ = Ground;
                continue;
            }
            if (state_ == Escape) {
                state_ = b == '[' ? Collecting : Ground;
                if (b != '[') print(b);
                continue;
            }
            switch (b) {
            case 0x1A: return;
            case 0x0D: column_ = 0; break;
            case 0x0A:
                lineDown();
                column_ = 0;
                break;
            case 0x09: column_ = std::max(column_, std::min(column_ + 8 - column_ % 8, width_)); break;
            case 0x1B: state_ = Escape; break;
            default: print(b);
            }
        }
    }

    ColourScreen finish() const {
        ColourScreen screen;
        screen.width = width_;
        screen.height = int(rows_.size());
        screen.cells.reserve(rows_.size() * size_t(width_));
        for (const std::vector<Cell>& row : rows_)
            for (const Cell& cell : row) {
                ColourCell out;
                out.character = cell.character;
                out.foreground = cell.foreground ? cell.foreground & 0xFFFFFF : vgaTextColour(cell.attribute & 15);
                const int background = options_.iceColours ? cell.attribute >> 4 : cell.attribute >> 4 & 7;
                out.background = cell.background ? cell.background & 0xFFFFFF : vgaTextColour(background);
                if (options_.grey) {
                    out.foreground = greyOf(out.foreground);
                    out.background = greyOf(out.background);
                }
                screen.cells.push_back(out);
            }
        return screen;
    }

private:
    enum State { Ground, Escape, Collecting };

    void print(uint8_t character) {
        if (column_ >= width_) {
            lineDown();
            column_ = 0;
        }
        rows_[row_][size_t(column_)] = {character, attribute_, foreground_, background_};
        if (++column_ == width_) {
            column_ = 0;
            lineDown();
        }
    }

    // False when the picture holds as many rows as it may: the cursor stays on its row.
    bool lineDown() {
        if (row_ + 1 < rows_.size()) {
            ++row_;
            return true;
        }
        if (rows_.size() >= rowLimit_) return false;
        rows_.emplace_back(size_t(width_));
        ++row_;
        return true;
    }

    bool lineUp() {
        if (row_ > 0) {
            --row_;
            return true;
        }
        if (rows_.size() >= rowLimit_) return false;
        rows_.emplace_front(size_t(width_));
        ++savedRow_;  // the rows below the new one moved down
        return true;
    }

    // The viewer's reading of one value: one to three digit bytes (each counted as its
    // byte - 30h, digits or not) and the separator after them; an empty value is 0.
    uint16_t readNumber(size_t& position) const {
        if (params_[position] == ';') {
            ++position;
            return 0;
        }
        const uint8_t c1 = params_[position], c2 = params_[position + 1];
        position += 2;
        if (c2 == ';' || c2 == 0) return c1 ? uint16_t(c1 - 0x30) : 0;
        const uint8_t c3 = params_[position];
        if (c3 == 0 || c3 == ';') {
            ++position;
            return uint16_t(10 * (c1 - 0x30) + (c2 - 0x30));
        }
        position += 2;
        return uint16_t(100 * (c1 - 0x30) + 10 * (c2 - 0x30) + (c3 - 0x30));
    }
    // The next value, false past the last one (the viewer's bound: two bytes past the text).
    bool nextValue(size_t& position, uint16_t& value) const {
        value = readNumber(position);
        return position <= paramLength_ + 2;
    }
    uint16_t firstValue() const {
        size_t position = 0;
        const uint16_t n = readNumber(position);
        return n ? n : 1;
    }
    static uint8_t byteOf(uint16_t value) { return uint8_t(std::min<uint16_t>(value, 255)); }

    // A colour given as ;5;N or ;2;R;G;B after 38 or 48; false when its values are missing.
    bool extendedColour(size_t& position, uint32_t& colour) const {
        uint16_t kind = 0, r = 0, g = 0, b = 0;
        if (!nextValue(position, kind)) return false;
        if (kind == 5) {
            if (!nextValue(position, r)) return false;
            colour = ownColour | xtermColour(byteOf(r));
            return true;
        }
        if (kind != 2 || !nextValue(position, r) || !nextValue(position, g) || !nextValue(position, b)) return false;
        colour = ownColour | uint32_t(byteOf(r)) << 16 | uint32_t(byteOf(g)) << 8 | byteOf(b);
        return true;
    }

    void selectGraphicRendition() {
        size_t position = 0;
        uint16_t value = 0;
        while (nextValue(position, value)) {
            if (value == 0) {
                attribute_ = 0x07;
                boldAdd_ = 0;
                foreground_ = background_ = 0;
            } else if (value == 1) {
                if ((attribute_ & 0x0F) < 8 && !options_.asciiColours) attribute_ = uint8_t(attribute_ + 8);
                boldAdd_ = 8;
            } else if (value == 5) {
                attribute_ |= 0x80;
            } else if ((value >= 30 && value <= 37) || value == 39) {
                attribute_ = uint8_t((attribute_ & 0xF0) | (pcOfAnsi[value == 39 ? 7 : value - 30] + boldAdd_));
                foreground_ = 0;
            } else if ((value >= 40 && value <= 47) || value == 49) {
                attribute_ = uint8_t((attribute_ & 0x8F) | (value == 49 ? 0 : pcOfAnsi[value - 40] << 4));
                background_ = 0;
            } else if (value >= 90 && value <= 97) {
                attribute_ = uint8_t((attribute_ & 0xF0) | (pcOfAnsi[value - 90] + 8));
                foreground_ = 0;
            } else if (value >= 100 && value <= 107) {
                background_ = ownColour | vgaTextColour(pcOfAnsi[value - 100] + 8);
            } else if (value == 38 || value == 48) {
                uint32_t colour = 0;
                if (!extendedColour(position, colour)) break;
                (value == 38 ? foreground_ : background_) = colour;
            }
            if (options_.asciiColours && value >= 30) {
                attribute_ = 0x07;
                foreground_ = background_ = 0;
            }
        }
    }

    // ESC[0;R;G;B t sets the background, ESC[1;R;G;B t the foreground.
    void trueColour() {
        size_t position = 0;
        uint16_t which = 0, r = 0, g = 0, b = 0;
        if (!nextValue(position, which) || which > 1 || !nextValue(position, r) || !nextValue(position, g) ||
            !nextValue(position, b) || options_.asciiColours)
            return;
        (which == 1 ? foreground_ : background_) =
            ownColour | uint32_t(byteOf(r)) << 16 | uint32_t(byteOf(g)) << 8 | byteOf(b);
    }

    void cursorPosition() {
        uint16_t row = 1, column = 1;
        if (params_[0] != 0) {
            size_t position = 0;
            row = std::max<uint16_t>(1, readNumber(position));
            column = std::max<uint16_t>(1, readNumber(position));
        }
        row_ = 0;
        for (uint16_t i = 1; i < row && lineDown(); ++i) {
        }
        column_ = std::min<int>(column, width_) - 1;
    }

    void command(uint8_t letter) {
        switch (letter) {
        case 'm': selectGraphicRendition(); break;
        case 't': trueColour(); break;
        case 'A':
            for (uint16_t i = 0, n = firstValue(); i < n && lineUp(); ++i) {
            }
            break;
        case 'B':
            for (uint16_t i = 0, n = firstValue(); i < n && lineDown(); ++i) {
            }
            break;
        case 'C': column_ = std::min(column_ + firstValue(), width_ - 1); break;
        case 'D': column_ = std::max(column_ - firstValue(), 0); break;
        case 'H':
        case 'f': cursorPosition(); break;
        case 'J':
            rows_.assign(1, std::vector<Cell>(size_t(width_)));
            row_ = 0;
            column_ = 0;
            savedValid_ = false;
            break;
        case 'K':
            for (int x = column_; x < width_; ++x) rows_[row_][size_t(x)] = {0x20, attribute_, foreground_, background_};
            break;
        case 's':
            savedRow_ = row_;
            savedColumn_ = column_;
            savedValid_ = true;
            break;
        case 'u':
            if (savedValid_) {
                row_ = savedRow_;
                column_ = savedColumn_;
            }
            break;
        default: break;
        }
    }

    const ColourAnsiOptions options_;
    const int width_;
    const size_t rowLimit_;
    std::deque<std::vector<Cell>> rows_;
    size_t row_ = 0;
    int column_ = 0;
    uint8_t attribute_ = 0x07, boldAdd_ = 0;
    uint32_t foreground_ = 0, background_ = 0;
    State state_ = Ground;
    std::array<uint8_t, paramCapacity + 8> params_{};  // zeros after the text: readNumber reads ahead
    size_t paramLength_ = 0;
    size_t savedRow_ = 0;
    int savedColumn_ = 0;
    bool savedValid_ = false;
};

}  // namespace

ColourScreen readColourAnsi(const uint8_t* data, size_t size, const ColourAnsiOptions& options) {
    Reader reader(options);
    reader.read(data, size);
    return reader.finish();
}

}  // namespace textart
