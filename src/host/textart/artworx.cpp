// ArtWorx (ADF): a version byte, a palette of the EGA's 64 colours (192 bytes, 6 bits each),
// a font of 256 glyphs of 16 lines, then the cells of an 80-column picture in pairs. Its
// 16 colours are the palette entries the EGA's default palette registers point at.
#include "host/textart/cell_sink.h"
#include "host/textart/text_screen.h"

namespace textart {
namespace {

constexpr size_t paletteBytes = 192, fontBytes = 4096, cellsStart = 1 + paletteBytes + fontBytes;
constexpr int columns = 80;
constexpr uint8_t egaEntries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool readArtworx(const uint8_t* data, size_t size, TextScreen& screen, std::string& error) {
    screen = TextScreen();
    if (size < cellsStart + 2) {
        error = "too short for an ArtWorx file (" + std::to_string(size) + " bytes)";
        return false;
    }
    for (uint8_t entry : egaEntries)
        for (int c = 0; c < 3; ++c) screen.palette.push_back(uint8_t(data[1 + entry * 3 + c] & 0x3F));
    screen.font.assign(data + 1 + paletteBytes, data + cellsStart);
    screen.fontHeight = 16;
    screen.iceColours = true;
    screen.width = columns;
    CellWriter out(screen);
    for (size_t at = cellsStart; at + 1 < size; at += 2)
        if (!out.put(data[at], data[at + 1])) break;
    return true;
}

}  // namespace textart
