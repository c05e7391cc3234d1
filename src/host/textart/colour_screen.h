// Pictures of text cells in 24-bit colour: each cell a character of the ROM font with a
// foreground and a background of its own, for what a VGA text mode cannot hold (TundraDraw
// files, ANSI with 256-colour and 24-bit sequences). The readers never read past their input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace textart {

struct ColourCell {
    uint8_t character = 0x20;
    uint32_t foreground = 0xAAAAAA;  // 0xRRGGBB
    uint32_t background = 0x000000;
};

struct ColourScreen {
    int width = 0;   // columns, 1 or more
    int height = 0;  // rows
    std::vector<ColourCell> cells;  // width * height, row by row
};

// The most cells a picture holds (80 columns of maximumRows rows): a picture that asks for
// more rows, by its codes or by its width, is cut there.
constexpr size_t maximumColourCells = size_t(80) * 20000;

// The VGA's 16 text colours as its default palette shows them (6-bit DAC values widened to
// 8 bits as the frame is), colour i in PC order (1 blue, 4 red).
uint32_t vgaTextColour(int index);
// xterm's 256 colours: 0-15 the VGA's 16 in ANSI order (1 red, 4 blue), 16-231 a 6 x 6 x 6
// cube, 232-255 a ramp of greys.
uint32_t xtermColour(int index);
// The grey the BIOS's grey-scale summing gives a colour (30 % red, 59 % green, 11 % blue).
uint32_t greyOf(uint32_t colour);

// TundraDraw: a byte 24 and "TUNDRA24", then characters and codes (see tundra.cpp). False
// with the reason when the header is not there. `size` is the content without SAUCE.
bool readTundra(const uint8_t* data, size_t size, ColourScreen& screen, std::string& error);

struct ColourAnsiOptions {
    int width = 80;             // columns: the SAUCE width of a wider picture
    bool iceColours = false;    // attribute bit 7 is a bright background (else blinking, shown lit)
    bool asciiColours = false;  // colour codes give light grey on black, as the viewer's Ascii option
    bool grey = false;          // every colour as the BIOS's grey-scale summing shows it
};

// ANSI read on the host in 24-bit colour: the viewer's cursor, line and colour rules, and
// besides them ESC[38;5;N m / ESC[48;5;N m (xterm's 256 colours), ESC[38;2;R;G;B m /
// ESC[48;2;R;G;B m, ESC[0;R;G;B t (background) and ESC[1;R;G;B t (foreground). Reading
// stops at the end-of-file byte 1Ah; `size` is the content without SAUCE.
ColourScreen readColourAnsi(const uint8_t* data, size_t size, const ColourAnsiOptions& options);

// Drops the rows at the picture's end that show nothing (every cell black, its glyph blank,
// space, NUL or FFh, or drawn in black), keeping one row at least.
void trimBlankRows(ColourScreen& screen);

}  // namespace textart
