// The readers into cells of 24-bit colour: TundraDraw files (codes, wrapping, positions, and
// codes cut short at the end, which must stop at the bytes there are) and ANSI read on the
// host (the 256-colour and 24-bit sequences, and the viewer's rules beside them).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/textart/colour_screen.h"

namespace {

using textart::ColourScreen;
using namespace std::string_literals;

// Expected cells: {row, column, character, foreground, background}.
using CellWant = std::tuple<int, int, uint8_t, uint32_t, uint32_t>;

// Checks the size before any cell, and asserts that the store holds exactly width times height
// cells, so a wrong size stops the case before the row-major lookup below indexes past the store.
void expectCells(const ColourScreen& screen, int width, int height, const std::vector<CellWant>& cells,
                 const std::string& name) {
    EXPECT_EQ(screen.width, width) << name;
    EXPECT_EQ(screen.height, height) << name;
    ASSERT_EQ(screen.cells.size(), size_t(screen.width) * size_t(screen.height)) << name;
    for (const auto& [row, column, character, foreground, background] : cells) {
        // Only the row is bounded here; each case's columns lie below the width it expects.
        ASSERT_LT(row, screen.height) << name;
        // Cells are stored row by row: in an 80-column screen, row 2 column 5 is cell 2*80+5 =
        // 165.
        const textart::ColourCell& cell = screen.cells[size_t(row) * size_t(width) + size_t(column)];
        EXPECT_EQ(cell.character, character) << name << " at " << row << "," << column;
        EXPECT_EQ(cell.foreground, foreground) << name << " at " << row << "," << column;
        EXPECT_EQ(cell.background, background) << name << " at " << row << "," << column;
    }
}

// A file and the cells it must give: its height in rows and some of its cells.
struct CellsCase {
    // Printed with each failed check, so the failing case can be told apart.
    const char* name;
    std::string file;
    // Rows the whole picture must take, not only the rows of the listed cells.
    int height;
    std::vector<CellWant> cells;
};

// Puts the nine header bytes in front of the body, which is where the reader starts looking for
// codes.
std::string tundra(const std::string& body) { return "\x18TUNDRA24"s + body; }
// Four bytes, high byte first: 0x112233 gives 00 11 22 33.
std::string word(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// Code byte 1, then the row word, then the column word: nine bytes, which is why cutting to eight
// leaves a position one byte short.
std::string position(uint32_t row, uint32_t column) { return "\x01"s + word(row) + word(column); }

// The foreground every picture starts in, colour 7 of the VGA table checked at the end of this
// file.
constexpr uint32_t grey = 0xAAAAAA;

// A colour code is followed first by its character and then by its colour words, so 2 sets the
// foreground and writes one cell; 6 takes the foreground word, then the background word. Cells
// never written are spaces in the start colours, and a code whose words run past the file's end
// writes nothing.
TEST(TundraReader, CodesBecomeCells) {
    const CellsCase cases[] = {
        {"characters in the start colours", tundra("ab"), 1, {{0, 0, 'a', grey, 0}, {0, 1, 'b', grey, 0}, {0, 2, ' ', grey, 0}}},
        {"foreground, background, both",
         tundra("\x02" "A"s + word(0x112233) + "\x04" "B"s + word(0x445566) + "\x06" "C"s + word(0x778899) +
                word(0xAABBCC) + "D"),
         1,
         {{0, 0, 'A', 0x112233, 0}, {0, 1, 'B', 0x112233, 0x445566}, {0, 2, 'C', 0x778899, 0xAABBCC},
          {0, 3, 'D', 0x778899, 0xAABBCC}}},
        {"the colour's top byte is not a colour", tundra("\x02" "A"s + word(0xFF123456)), 1, {{0, 0, 'A', 0x123456, 0}}},
        {"position: row then column", tundra("a" + position(2, 5) + "x"), 3, {{0, 0, 'a', grey, 0}, {2, 5, 'x', grey, 0}}},
        {"column beyond the screen: its last column", tundra(position(0, 200) + "x"), 1, {{0, 79, 'x', grey, 0}}},
        {"row beyond the tallest picture: dropped", tundra("a" + position(0xFFFFFFFF, 0) + "x"), 1, {{0, 0, 'a', grey, 0}}},
        {"wrap after 80", tundra(std::string(81, 'w')), 2, {{0, 79, 'w', grey, 0}, {1, 0, 'w', grey, 0}, {1, 1, ' ', grey, 0}}},
        {"control bytes other than the codes are glyphs", tundra("\x0A\x0D\x1A\x1B\x03"), 1,
         {{0, 0, 0x0A, grey, 0}, {0, 2, 0x1A, grey, 0}, {0, 4, 0x03, grey, 0}}},
        {"a code's character may be a code", tundra("\x02\x01"s + word(0x010203)), 1, {{0, 0, 0x01, 0x010203, 0}}},
        {"position cut short", tundra("a" + position(1, 1).substr(0, 8)), 1, {{0, 0, 'a', grey, 0}, {0, 1, ' ', grey, 0}}},
        {"foreground cut short", tundra("a\x02" "b"s + word(0x123456).substr(0, 3)), 1, {{0, 1, ' ', grey, 0}}},
        {"both cut short", tundra("a\x06" "b"s + word(1) + word(2).substr(0, 3)), 1, {{0, 1, ' ', grey, 0}}},
    };
    for (const CellsCase& c : cases) {
        // An exact copy, so that a read past the end is a read past the heap block.
        const std::vector<uint8_t> bytes(c.file.begin(), c.file.end());
        ColourScreen screen;
        std::string error;
        // Every Tundra picture is 80 columns wide; only the height depends on the file.
        ASSERT_TRUE(textart::readTundra(bytes.data(), bytes.size(), screen, error)) << c.name << ": " << error;
        expectCells(screen, 80, c.height, c.cells, c.name);
    }
}

// In order: a header one byte short, a wrong first byte, a lowercase name, a header with no body,
// a body that only moves the cursor, and an empty file. Each must fail and say why.
TEST(TundraReader, FilesWithoutHeaderOrCellsFail) {
    for (const std::string& file : {"\x18TUNDRA2"s, "\x19TUNDRA24ab"s, "\x18tundra24ab"s, tundra(""),
                                    tundra(position(3, 3)), ""s}) {
        const std::vector<uint8_t> bytes(file.begin(), file.end());
        ColourScreen screen;
        std::string error;
        EXPECT_FALSE(textart::readTundra(bytes.data(), bytes.size(), screen, error)) << file.size();
        EXPECT_FALSE(error.empty());
    }
}

// Copies the text into a block of its own size, as the Tundra cases do, and reads it with the
// given options, by default none set.
ColourScreen ansi(const std::string& text, const textart::ColourAnsiOptions& options = {}) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return textart::readColourAnsi(bytes.data(), bytes.size(), options);
}

TEST(ColourAnsiReader, ColourSequencesSetTheCellsThatFollow) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<CellWant> cells;
    };
    const uint32_t red = 0xAA0000, brightRed = 0xFF5555, blue = 0x0000AA;
    // In the first case, 1;31 gives bright red because bold lifts the foreground to the bright
    // half of the VGA table. Entries 16 to 231 form a six-level cube: 110 is 94 past 16, and 94/36
    // = 2, 94/6%6 = 3 and 94%6 = 4 give levels 135, 175 and 215, that is 0x87AFD7. In "values
    // after a colour go on", the bold after 38;5;21 does not brighten that colour. After a blink
    // code without iCE, the blue background stays dark.
    const Case cases[] = {
        {"sixteen colours as the VGA shows them", "a\x1b[1;31mb\x1b[0;44mc",
         {{0, 0, 'a', grey, 0}, {0, 1, 'b', brightRed, 0}, {0, 2, 'c', grey, blue}}},
        {"256 colours: the VGA's 16, the cube, the greys",
         "\x1b[38;5;1ma\x1b[38;5;9mb\x1b[38;5;196mc\x1b[38;5;16md\x1b[38;5;110me\x1b[48;5;244mf\x1b[48;5;255mg",
         {{0, 0, 'a', red, 0}, {0, 1, 'b', brightRed, 0}, {0, 2, 'c', 0xFF0000, 0}, {0, 3, 'd', 0, 0},
          {0, 4, 'e', 0x87AFD7, 0}, {0, 5, 'f', 0x87AFD7, 0x808080}, {0, 6, 'g', 0x87AFD7, 0xEEEEEE}}},
        {"24-bit in SGR", "\x1b[38;2;1;2;3;48;2;200;100;50ma",
         {{0, 0, 'a', 0x010203, 0xC86432}}},
        {"24-bit in t: 1 foreground, 0 background", "\x1b[1;10;20;30ta\x1b[0;40;50;60tb",
         {{0, 0, 'a', 0x0A141E, 0}, {0, 1, 'b', 0x0A141E, 0x28323C}}},
        {"16-colour codes and reset replace own colours", "\x1b[38;2;1;2;3;48;2;4;5;6m\x1b[32ma\x1b[0mb",
         {{0, 0, 'a', 0x00AA00, 0x040506}, {0, 1, 'b', grey, 0}}},
        {"default colours 39 and 49", "\x1b[31;44m\x1b[39ma\x1b[49mb", {{0, 0, 'a', grey, blue}, {0, 1, 'b', grey, 0}}},
        {"bright colours 90-97 and 100-107", "\x1b[91;104ma", {{0, 0, 'a', brightRed, 0x5555FF}}},
        {"values above 255 are 255", "\x1b[38;2;300;0;999ma", {{0, 0, 'a', 0xFF00FF, 0}}},
        {"sequences cut short change nothing", "\x1b[31m\x1b[38;2;1;2m\x1b[38;5m\x1b[38;7;1;2;3m\x1b[2;1;2;3t\x1b[1;2;3ta",
         {{0, 0, 'a', red, 0}}},
        {"values after a colour go on", "\x1b[38;5;21;1;44ma", {{0, 0, 'a', 0x0000FF, blue}}},
        {"blinking shows its colours lit on the dark background", "\x1b[5;1;33;44ma", {{0, 0, 'a', 0xFFFF55, blue}}},
    };
    // Every case here fits on one 80-column row.
    for (const Case& c : cases) expectCells(ansi(c.file), 80, 1, c.cells, c.name);
}

TEST(ColourAnsiReader, OptionsActAsTheViewersColourOptions) {
    textart::ColourAnsiOptions ice;
    ice.iceColours = true;
    // With iCE colours, blink brightens the background instead, so 44 shows as 0x5555FF.
    expectCells(ansi("\x1b[5;44ma", ice), 80, 1, {{0, 0, 'a', grey, 0x5555FF}}, "iCE");
    textart::ColourAnsiOptions ascii;
    ascii.asciiColours = true;
    // With ASCII colours on, every colour sequence, whether 16-colour, 24-bit SGR or t, leaves
    // grey on black.
    expectCells(ansi("\x1b[1;31ma\x1b[38;2;1;2;3mb\x1b[0;1;2;3tc", ascii), 80, 1,
                {{0, 0, 'a', grey, 0}, {0, 1, 'b', grey, 0}, {0, 2, 'c', grey, 0}}, "ascii");
    textart::ColourAnsiOptions greys;
    greys.grey = true;
    // Red (2Ah, 0, 0) sums to 13 (0Dh), widened to 34h; 24-bit colours go the same way.
    expectCells(ansi("\x1b[31ma\x1b[38;2;255;255;255mb", greys), 80, 1,
                {{0, 0, 'a', 0x343434, 0}, {0, 1, 'b', 0xFFFFFF, 0}}, "grey");
    textart::ColourAnsiOptions wide;
    wide.width = 100;
    // The width option moves the wrap point, so the 101st character starts a second row.
    expectCells(ansi(std::string(101, 'x'), wide), 100, 2, {{0, 99, 'x', grey, 0}, {1, 0, 'x', grey, 0}}, "width");
}

// The tab moves to column 8, and 2C from column 9 reaches 11. Columns past the edge are set to 79.
// Moving up above row 0 inserts rows, pushing earlier text down; a saved position moves with it,
// so restoring after the insert lands at row 2, not row 1. A four-digit parameter changes no
// colour.
TEST(ColourAnsiReader, CursorAndLinesFollowTheViewersRules) {
    // A cell never written is character 0 on black, as the viewer's store holds it.
    const CellsCase cases[] = {
        {"line feed includes carriage return", "ab\ncd\r\ne\rf", 3, {{1, 0, 'c', grey, 0}, {2, 0, 'f', grey, 0}}},
        {"wrap after 80, then CR LF leaves an empty line", std::string(80, 'w') + "\r\nx", 3,
         {{0, 79, 'w', grey, 0}, {1, 0, 0, 0, 0}, {2, 0, 'x', grey, 0}}},
        {"tab", "a\tb\x1b[2Cc", 1, {{0, 8, 'b', grey, 0}, {0, 11, 'c', grey, 0}}},
        {"position from the picture's top", "\x1b[3;10Hx\x1b[Hy\x1b[2;200Hz", 3,
         {{2, 9, 'x', grey, 0}, {0, 0, 'y', grey, 0}, {1, 79, 'z', grey, 0}}},
        {"up above the top adds rows there", "a\x1b[2Ab", 3, {{0, 1, 'b', grey, 0}, {2, 0, 'a', grey, 0}}},
        {"erase display starts again", "a\r\nb\x1b[2Jc", 1, {{0, 0, 'c', grey, 0}, {0, 1, 0, 0, 0}}},
        {"erase line in the own background", "ab\x1b[D\x1b[48;2;9;9;9m\x1b[K", 1,
         {{0, 0, 'a', grey, 0}, {0, 1, ' ', grey, 0x090909}, {0, 79, ' ', grey, 0x090909}}},
        {"save and restore, also across rows added above", "\x1b[2;5H\x1b[sx\x1b[1;1H\x1b[1A\x1b[uy", 3,
         {{2, 4, 'y', grey, 0}}},
        {"ESC without [ prints the byte", "\x1b" "A", 1, {{0, 0, 'A', grey, 0}}},
        {"end-of-file byte stops the reading", "a\x1a" "b", 1, {{0, 1, 0, 0, 0}}},
        {"the viewer's three-digit rule", "\x1b[1234mx", 1, {{0, 0, 'x', grey, 0}}},
    };
    // Heights vary here, since lines, cursor moves and inserted rows all add rows.
    for (const CellsCase& c : cases) expectCells(ansi(c.file), 80, c.height, c.cells, c.name);
}

TEST(ColourAnsiReader, PicturesStopAtTheMostCells) {
    // Two downward moves and 25000 line feeds reach well past the limit; the x must still land on
    // the last row kept.
    const ColourScreen screen = ansi("\x1b[999B\x1b[999B" + std::string(25000, '\n') + "x");
    // Height times width ends exactly at the limit, so the picture is cut at a whole row of 80
    // cells.
    EXPECT_EQ(size_t(screen.height) * size_t(screen.width), textart::maximumColourCells);
    EXPECT_EQ(screen.cells[size_t(screen.height - 1) * 80].character, 'x');
}

TEST(ColourScreen, TrailingRowsThatShowNothingAreDropped) {
    // Rows: a letter, a black block on black, plain spaces, a space on blue, and two empty rows,
    // which the reader counts as six.
    ColourScreen screen = ansi("a\r\n\x1b[30m\xdb\r\n\x1b[0m   \r\n\x1b[44m \x1b[0m\r\n\r\n");
    ASSERT_EQ(screen.height, 6);
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 4);  // the blue space shows
    screen = ansi("a\r\n\x1b[30m\xdb\r\n\x1b[0m   \r\n");
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 1);  // a black block on black shows nothing
    screen = ansi("\r\n\r\n");
    textart::trimBlankRows(screen);
    // A picture with nothing shown keeps one row rather than none.
    EXPECT_EQ(screen.height, 1);
}

TEST(ColourScreen, PalettesAreTheVgasAndXterms) {
    const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Maps each ANSI colour number to the PC's number, for example ANSI red 1 to PC red 4; bit 3
    // keeps the bright half.
    const int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(textart::vgaTextColour(i), vga[i]) << i;
        EXPECT_EQ(textart::xtermColour(i), vga[ansiToPc[i & 7] | (i & 8)]) << i;
    }
    // The six levels each cube axis takes; the index splits as red*36 + green*6 + blue.
    const int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int i = 16; i < 232; ++i) {
        const int c = i - 16;
        EXPECT_EQ(textart::xtermColour(i), uint32_t(levels[c / 36] << 16 | levels[c / 6 % 6] << 8 | levels[c % 6])) << i;
    }
    // Greys step by ten from 8 in all three channels at once: 232 gives 0x080808 and 255 gives
    // 238, that is 0xEEEEEE.
    for (int i = 232; i < 256; ++i) EXPECT_EQ(textart::xtermColour(i), uint32_t(8 + 10 * (i - 232)) * 0x010101u) << i;
}

}  // namespace
