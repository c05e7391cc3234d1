// XBin: an 11-byte header ("XBIN", 1Ah, width, height, font height, flags), then the palette
// (48 bytes) and the font (256 or 512 glyphs) when the flags say so, then the cells: plain
// pairs, or runs whose first byte gives the kind (bits 7-6) and the length (bits 5-0, plus one).
#include <algorithm>
#include <cstring>

#include "host/textart/cell_sink.h"
#include "host/textart/text_screen.h"

namespace textart {
namespace {

constexpr size_t headerBytes = 11;
constexpr uint8_t flagPalette = 0x01, flagFont = 0x02, flagCompressed = 0x04, flagNonBlink = 0x08,
                  flag512 = 0x10;

// Decodes the runs into `cells` pairs; false when the data ends inside a run.
bool readRuns(const uint8_t* p, const uint8_t* end, size_t cells, TextScreen& screen, std::string& error) {
    CellWriter out(screen);
    size_t done = 0;
    while (done < cells) {
        if (p >= end) break;  // a short file: the cells it has
        const uint8_t kind = *p >> 6;
        size_t count = size_t(*p & 0x3F) + 1;
        ++p;
        if (count > cells - done) count = cells - done;
        const size_t need = kind == 0 ? 2 * count : kind == 3 ? 2 : 1 + count;
        if (size_t(end - p) < need) {
            error = "the cells end inside a run";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            uint8_t character = 0, attribute = 0;
            switch (kind) {
            case 0: character = p[2 * i]; attribute = p[2 * i + 1]; break;
            case 1: character = p[0]; attribute = p[1 + i]; break;
            case 2: attribute = p[0]; character = p[1 + i]; break;
            default: character = p[0]; attribute = p[1]; break;
            }
            if (!out.put(character, attribute)) return true;
        }
        p += need;
        done += count;
    }
    return true;
}

}  // namespace

bool readXBin(const uint8_t* data, size_t size, TextScreen& screen, std::string& error) {
    screen = TextScreen();
    if (size < headerBytes || std::memcmp(data, "XBIN\x1A", 5) != 0) {
        error = "not an XBin file (no XBIN header)";
        return false;
    }
    const int width = littleWord(data + 5), height = littleWord(data + 7);
    const uint8_t fontHeight = data[9], flags = data[10];
    if (width == 0 || height == 0 || width > maximumColumns) {
        error = "the XBin picture is " + std::to_string(width) + " x " + std::to_string(height) + " cells";
        return false;
    }
    const uint8_t* p = data + headerBytes;
    const uint8_t* end = data + size;
    if (flags & flagPalette) {
        if (end - p < 48) {
            error = "the XBin palette is cut short";
            return false;
        }
        screen.palette.assign(p, p + 48);
        for (uint8_t& c : screen.palette) c &= 0x3F;
        p += 48;
    }
    screen.fontChars = (flags & flag512) ? 512 : 256;
    if (flags & flagFont) {
        if (fontHeight == 0 || fontHeight > 32) {
            error = "the XBin font is " + std::to_string(fontHeight) + " lines high (1 to 32)";
            return false;
        }
        const size_t fontBytes = size_t(fontHeight) * size_t(screen.fontChars);
        if (size_t(end - p) < fontBytes) {
            error = "the XBin font is cut short";
            return false;
        }
        screen.font.assign(p, p + fontBytes);
        screen.fontHeight = fontHeight;
        p += fontBytes;
    } else {
        // Without a font of its own the picture is in the ROM's, 256 characters of 16 lines.
        screen.fontChars = 256;
        screen.fontHeight = 16;
    }
    screen.iceColours = (flags & flagNonBlink) != 0;
    screen.width = width;
    const size_t cells = size_t(width) * size_t(std::min(height, maximumRows));
    if (flags & flagCompressed) {
        if (!readRuns(p, end, cells, screen, error)) return false;
    } else {
        CellWriter out(screen);
        for (size_t i = 0; i < cells && end - p >= 2; ++i, p += 2)
            if (!out.put(p[0], p[1])) break;
    }
    if (screen.height == 0) {
        error = "the XBin file holds no cells";
        return false;
    }
    // Rows the file declares but does not hold are blank, as the editor would show them.
    if (screen.height < std::min(height, maximumRows)) {
        screen.height = std::min(height, maximumRows);
        screen.cells.resize(size_t(screen.width) * size_t(screen.height), 0x0720);
    }
    return true;
}

}  // namespace textart
