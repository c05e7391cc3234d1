/*
 * Turns the VGA's 16 default DAC colours and xterm's 256 colour numbers into 0xRRGGBB values,
 * reduces a colour to a grey, and trims blank rows from a ColourScreen's end. For its first 16
 * colours, xtermColour reorders the index from ANSI to PC order and then calls vgaTextColour.
 * greyOf works on 6-bit channels and widens its result the same way as the DAC colours.
 */
#include "host/textart/colour_screen.h"

namespace textart {
namespace {

// The default DAC values of the 16 text colours (6 bits each), in PC order.
constexpr uint8_t vgaDac[16][3] = {{0, 0, 0},       {0, 0, 42},      {0, 42, 0},      {0, 42, 42},
                                   {42, 0, 0},      {42, 0, 42},     {42, 21, 0},     {42, 42, 42},
                                   {21, 21, 21},    {21, 21, 63},    {21, 63, 21},    {21, 63, 63},
                                   {63, 21, 21},    {63, 21, 63},    {63, 63, 21},    {63, 63, 63}};
// Swaps bits 0 and 2, so ANSI 1 (red) becomes PC 4 and ANSI 4 (blue) becomes PC 1.
constexpr uint8_t pcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Copies the top two bits into the low two, so 0 stays 0, 21 becomes 85, 42 becomes 170 (0xAA) and
// 63 becomes 255.
uint32_t widened(uint8_t six) { return uint32_t(six << 2 | six >> 4); }

}  // namespace

uint32_t vgaTextColour(int index) {
    const uint8_t* dac = vgaDac[index & 15];
    return widened(dac[0]) << 16 | widened(dac[1]) << 8 | widened(dac[2]);
}

uint32_t xtermColour(int index) {
    index &= 0xFF;
    // Bit 3 keeps the brightness: for index 9, pcOfAnsi[1] is 4, and 4 | 8 gives VGA colour 12,
    // {63, 21, 21}.
    if (index < 16) return vgaTextColour(pcOfAnsi[index & 7] | (index & 8));
    if (index >= 232) {
        // Steps of 10 from 8: index 232 gives 8 and index 255 gives 238.
        const uint32_t grey = uint32_t(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    static constexpr uint8_t levels[6] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    // cube is 36r + 6g + b; index 196 gives cube 180, so r 5, g 0, b 0 and the colour 0xFF0000.
    return uint32_t(levels[cube / 36]) << 16 | uint32_t(levels[cube / 6 % 6]) << 8 | levels[cube % 6];
}

uint32_t greyOf(uint32_t colour) {
    // Keeps each channel's top 6 bits, as the DAC holds them.
    const uint32_t red = colour >> 18 & 0x3F, green = colour >> 10 & 0x3F, blue = colour >> 2 & 0x3F;
    // The +50 rounds the weighted sum to the nearest step before it is divided by 100.
    const uint32_t grey = widened(uint8_t((30 * red + 59 * green + 11 * blue + 50) / 100));
    return grey << 16 | grey << 8 | grey;
}

void trimBlankRows(ColourScreen& screen) {
    while (screen.height > 1) {
        const size_t row = size_t(screen.height - 1) * size_t(screen.width);
        for (size_t x = 0; x < size_t(screen.width); ++x) {
            const ColourCell& cell = screen.cells[row + x];
            const bool blankGlyph = cell.character == 0x00 || cell.character == 0x20 || cell.character == 0xFF;
            // A row survives if any cell has a non-black background, or a visible glyph whose
            // foreground differs from its background.
            if ((!blankGlyph && cell.foreground != cell.background) || cell.background != 0) return;
        }
        --screen.height;
        // row is (height - 1) * width, so this drops exactly the last row's cells.
        screen.cells.resize(row);
    }
}

}  // namespace textart
