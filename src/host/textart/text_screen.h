// A picture of text cells as the editors of binary text-art formats save it: the cells,
// and the font and palette the picture brings, when it brings them. The readers never read
// past their input: every length in a file is checked against the bytes that are there.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace textart {

struct TextScreen {
    int width = 0;   // columns, 1 or more
    int height = 0;  // rows
    std::vector<uint16_t> cells;  // width * height: character in the low byte, attribute in the high
    // The font: fontChars glyphs of fontHeight bytes (one byte a glyph row, bit 7 leftmost);
    // empty when the picture uses the ROM font.
    std::vector<uint8_t> font;
    int fontHeight = 16;
    int fontChars = 256;  // 512: attribute bit 3 selects the second 256
    // 16 colours as the DAC takes them (6 bits each: red, green, blue); empty for the default.
    std::vector<uint8_t> palette;
    bool iceColours = false;  // attribute bit 7 is a bright background, not blinking
};

// The longest picture a reader accepts: taller ones are cut there (an answer the render gives
// in memory it can afford; a real picture is far shorter).
constexpr int maximumRows = 20000;
constexpr int maximumColumns = 1000;

// Drops the rows at the picture's end that show nothing (every cell a blank glyph on
// background 0), keeping one row at least, as the render does for ANSI pictures.
void trimBlankRows(TextScreen& screen);

// Each returns false with the reason when the bytes are not a picture of its format.
// `size` is the file's content without its SAUCE record (see sauce_info.h).
bool readXBin(const uint8_t* data, size_t size, TextScreen& screen, std::string& error);
bool readArtworx(const uint8_t* data, size_t size, TextScreen& screen, std::string& error);
bool readIceDraw(const uint8_t* data, size_t size, TextScreen& screen, std::string& error);

}  // namespace textart
