// Text art for the shell's screens: the editable .art format, its CP437 text layer, and
// the CrunchedScreen encoder and a host decoder. Used by the build-time cruncher and tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/video/cp437.h"

namespace cruncher {

using pc::cp437ToUnicode;

inline int unicodeToCp437(uint32_t u) {
    if (u == 0x00A6) return 0x7C;  // broken bar, as some editors type it
    return pc::unicodeToCp437(u);
}

// One cell of art. fg: 0-15, dontCare (a blank whose foreground does not show), or
// transparent (the stream skips the cell and the screen shows through).
constexpr int dontCare = -1;
constexpr int transparent = -2;
struct ArtCell {
    uint8_t ch = 0x20;
    int fg = transparent;
    uint8_t bg = 0;
};

struct ArtScreen {
    std::string name;
    int column = 1, row = 1;  // where the art is drawn (1-based)
    int width = 0, height = 0;
    std::vector<ArtCell> cells;  // row-major
    const ArtCell& at(int x, int y) const { return cells[size_t(y * width + x)]; }
};

// Decodes one UTF-8 line into code points.
inline std::vector<uint32_t> utf8Decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = uint8_t(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size())
            throw std::runtime_error("bad UTF-8");
        uint32_t u = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) u = (u << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
        out.push_back(u);
        i += size_t(extra) + 1;
    }
    return out;
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The .art format: header lines ("name N", "at COLUMN ROW", "size WIDTH HEIGHT", '#'
// comments), then "text" and HEIGHT lines of CP437 art as UTF-8 (short lines end in
// blanks), "colour" and HEIGHT lines of one mark per cell (hex foreground, '.'
// transparent, blank = a blank cell whose foreground does not matter), and optionally
// "background" and HEIGHT lines of digits 0-7 (blank = 0).
inline ArtScreen parseArt(const std::string& source) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    ArtScreen art;
    std::vector<std::string> text, colour, background;
    auto fail = [](size_t n, const std::string& what) {
        throw std::runtime_error("line " + std::to_string(n + 1) + ": " + what);
    };
    auto layer = [&](size_t& i, std::vector<std::string>& into) {
        if (art.height <= 0) fail(i, "layer before size");
        for (int k = 0; k < art.height; ++k) {
            ++i;
            if (i >= lines.size()) fail(i, "layer ends early");
            into.push_back(lines[i]);
        }
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#') continue;
        if (l.rfind("name ", 0) == 0) art.name = l.substr(5);
        else if (l.rfind("at ", 0) == 0) {
            if (sscanf(l.c_str() + 3, "%d %d", &art.column, &art.row) != 2) fail(i, "bad at");
        } else if (l.rfind("size ", 0) == 0) {
            if (sscanf(l.c_str() + 5, "%d %d", &art.width, &art.height) != 2) fail(i, "bad size");
            if (art.width < 1 || art.width > 80 || art.height < 1 || art.height > 25) fail(i, "bad size");
        } else if (l == "text") layer(i, text);
        else if (l == "colour") layer(i, colour);
        else if (l == "background") layer(i, background);
        else fail(i, "unknown line: " + l);
    }
    if (art.name.empty() || text.empty() || colour.empty()) throw std::runtime_error("name, text and colour needed");
    if (art.column < 1 || art.row < 1 || art.column + art.width - 1 > 80 || art.row + art.height - 1 > 25)
        throw std::runtime_error("art does not fit the screen");
    art.cells.resize(size_t(art.width * art.height));
    for (int y = 0; y < art.height; ++y) {
        std::vector<uint32_t> t = utf8Decode(text[size_t(y)]);
        const std::string& c = colour[size_t(y)];
        std::string b = background.empty() ? std::string() : background[size_t(y)];
        if (int(t.size()) > art.width || int(c.size()) > art.width || int(b.size()) > art.width)
            throw std::runtime_error(art.name + ": row " + std::to_string(y + 1) + " is wider than the art");
        for (int x = 0; x < art.width; ++x) {
            ArtCell& cell = art.cells[size_t(y * art.width + x)];
            int ch = x < int(t.size()) ? unicodeToCp437(t[size_t(x)]) : 0x20;
            if (ch < 0) throw std::runtime_error(art.name + ": not a CP437 character in row " + std::to_string(y + 1));
            cell.ch = uint8_t(ch);
            char m = x < int(c.size()) ? c[size_t(x)] : ' ';
            if (m == '.') cell.fg = transparent;
            else if (m == ' ') {
                if (cell.ch != 0x20)
                    throw std::runtime_error(art.name + ": character without colour in row " + std::to_string(y + 1) +
                                             ", column " + std::to_string(x + 1));
                cell.fg = dontCare;
            } else if (hexDigit(m) >= 0) cell.fg = hexDigit(m);
            else throw std::runtime_error(art.name + ": bad colour mark in row " + std::to_string(y + 1));
            char g = x < int(b.size()) ? b[size_t(x)] : ' ';
            if (g == ' ' || g == '.') cell.bg = 0;
            else if (g >= '0' && g <= '7') cell.bg = uint8_t(g - '0');
            else throw std::runtime_error(art.name + ": bad background mark in row " + std::to_string(y + 1));
        }
    }
    return art;
}

struct Crunched {
    std::vector<uint8_t> bytes;
    uint32_t units = 0;
};

// Encodes art as a CrunchedScreen stream drawn from the art's top-left cell. Full-width
// art runs on from row to row; narrower art ends each row with 18h. Blank runs (19h)
// from three cells and character runs (1Ah) from four cells, where they save bytes;
// skips (1Bh) over transparent cells; trailing transparent cells are left out.
inline Crunched crunch(const ArtScreen& art) {
    Crunched out;
    int fg = 0, bg = 0;  // the decoder's attribute at the start of every stream
    auto emit = [&](std::initializer_list<uint8_t> b, uint32_t units) {
        out.bytes.insert(out.bytes.end(), b);
        out.units += units;
    };
    auto encode = [&](const std::vector<ArtCell>& cells) {
        size_t n = cells.size();
        size_t last = n;
        while (last > 0 && cells[last - 1].fg == transparent) --last;
        for (size_t i = 0; i < last;) {
            const ArtCell& c = cells[i];
            if (c.fg == transparent) {
                size_t k = 0;
                while (i + k < last && cells[i + k].fg == transparent && k < 256) ++k;
                emit({0x1B, uint8_t(k - 1)}, 1);
                i += k;
                continue;
            }
            if (c.bg != bg) {
                bg = c.bg;
                emit({uint8_t(0x10 + bg)}, 1);
            }
            if (c.fg != dontCare && c.fg != fg) {
                fg = c.fg;
                emit({uint8_t(fg)}, 1);
            }
            size_t k = 0;
            while (i + k < last && k < 256) {
                const ArtCell& d = cells[i + k];
                if (d.fg == transparent || d.ch != c.ch || d.bg != bg) break;
                if (d.fg != dontCare && d.fg != fg) break;
                ++k;
            }
            if (c.ch == 0x20 && k >= 3) emit({0x19, uint8_t(k - 1)}, 2);
            else if (k >= 4 || c.ch < 0x20) emit({0x1A, uint8_t(k - 1), c.ch}, 3);
            else {
                k = 1;
                emit({c.ch}, 1);
            }
            i += k;
        }
    };
    if (art.width == 80) {
        encode(art.cells);
    } else {
        int lastRow = art.height - 1;
        while (lastRow > 0) {
            bool any = false;
            for (int x = 0; x < art.width; ++x) any |= art.at(x, lastRow).fg != transparent;
            if (any) break;
            --lastRow;
        }
        for (int y = 0; y <= lastRow; ++y) {
            if (y > 0) emit({0x18}, 1);
            encode(std::vector<ArtCell>(art.cells.begin() + y * art.width, art.cells.begin() + (y + 1) * art.width));
        }
    }
    return out;
}

// Art as a raw block of cells (character, attribute), row after row, for pictures that
// are copied straight into video memory. Every cell must be drawn (no transparent marks);
// a blank whose foreground does not show gets attribute 0Fh on its background.
inline std::vector<uint8_t> cellBlock(const ArtScreen& art) {
    std::vector<uint8_t> out;
    for (const ArtCell& c : art.cells) {
        if (c.fg == transparent) throw std::runtime_error(art.name + ": a cell block has no transparent cells");
        int fg = c.fg == dontCare ? 15 : c.fg;
        out.push_back(c.ch);
        out.push_back(uint8_t((c.bg << 4) | fg));
    }
    return out;
}

// True when every cell on the block's outer edge is a blank with attribute 0Fh: the
// margin that erases what a sprite leaves behind as it moves one cell.
inline bool hasBlankMargin(const ArtScreen& art, const std::vector<uint8_t>& block) {
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            if (x > 0 && y > 0 && x < art.width - 1 && y < art.height - 1) continue;
            size_t o = size_t(y * art.width + x) * 2;
            if (block[o] != 0x20 || block[o + 1] != 0x0F) return false;
        }
    return true;
}

// The decoder on a host array of 80 x 25 cells (character, attribute), with the same
// unit rule as the shell's: the count byte after a skip code is not counted.
inline void decode(const uint8_t* stream, size_t size, int units, int startCell, uint8_t screen[4000]) {
    uint8_t attr = 0;
    int cell = startCell, lineStart = startCell;
    size_t p = 0;
    auto put = [&](uint8_t ch) {
        if (cell >= 0 && cell < 2000) {
            screen[cell * 2] = ch;
            screen[cell * 2 + 1] = attr;
        }
        ++cell;
    };
    while (units > 0 && p < size) {
        uint8_t code = stream[p++];
        --units;
        if (code < 0x10) attr = uint8_t((attr & 0xF0) | code);
        else if (code < 0x18) attr = uint8_t((attr & 0x8F) | ((code - 0x10) << 4));
        else if (code == 0x18) cell = lineStart = lineStart + 80;
        else if (code == 0x19) {
            --units;
            int n = p < size ? stream[p++] : 0;
            for (int k = 0; k <= n; ++k) put(0x20);
        } else if (code == 0x1A) {
            units -= 2;
            int n = p < size ? stream[p++] : 0;
            uint8_t ch = p < size ? stream[p++] : 0;
            for (int k = 0; k <= n; ++k) put(ch);
        } else if (code < 0x20) {
            int n = p < size ? stream[p++] : 0;
            cell += n + 1;
        } else put(code);
    }
}

}  // namespace cruncher
