// The generated ROM fonts: code page 437 in order, distinct glyphs, line and block
// characters that join across cells, and IBM's own glyph shapes in each size.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "pc/video/romfont.h"

using namespace pc;

namespace {

// Turns each row string into one byte, leftmost character as bit 7, where '#' sets the bit and any
// other character clears it; for example ".#......" gives 0x40. Exactly eight characters are read
// per row, so every string must be at least eight long.
std::vector<uint8_t> bitmap(std::initializer_list<const char*> rows) {
    std::vector<uint8_t> out;
    for (const char* r : rows) {
        uint8_t bits = 0;
        for (int x = 0; x < 8; ++x)
            if (r[x] == '#') bits |= uint8_t(0x80 >> x);
        out.push_back(bits);
    }
    return out;
}

// Copies `height` bytes, one per row, starting at the pointer romfont::glyph returns. The result
// is a vector, so it can be compared with the expected bitmaps by value and stored in the set
// below.
std::vector<uint8_t> glyphOf(int height, uint8_t c) {
    const uint8_t* g = romfont::glyph(height, c);
    return std::vector<uint8_t>(g, g + height);
}

// The parameter is the glyph height in rows; the instantiation further down runs each
// parameterised test once for 8, 14 and 16.
class RomFont : public ::testing::TestWithParam<int> {};

TEST_P(RomFont, OnlyNulSpaceAndNbspAreBlankAndNoTwoGlyphsAreAlike) {
    int height = GetParam();
    // Holds every non-blank glyph seen so far. insert returns false on a duplicate, so any glyph
    // that repeats an earlier one fails and is reported under the later code.
    std::set<std::vector<uint8_t>> seen;
    for (int c = 0; c < 256; ++c) {
        auto g = glyphOf(height, uint8_t(c));
        bool blank = std::all_of(g.begin(), g.end(), [](uint8_t row) { return row == 0; });
        // Exactly three codes must be blank: 00h, 20h and FFh. Any other blank glyph fails, and so
        // does any of these three if it has ink.
        EXPECT_EQ(blank, c == 0x00 || c == 0x20 || c == 0xFF) << std::hex << c;
        if (!blank) {
            EXPECT_TRUE(seen.insert(g).second) << "glyph " << std::hex << c << " repeats another";
        }
    }
}

TEST_P(RomFont, BlocksFillAndVerticalLinesRunThroughTheCell) {
    int height = GetParam();
    // DBh, the full block, must have every row at 0xFF.
    auto full = glyphOf(height, 0xDB);
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](uint8_t row) { return row == 0xFF; }));
    // DCh and DFh must split each row between them: OR giving 0xFF means no pixel is left
    // uncovered, and AND giving 0 means no pixel is inked in both. This holds wherever the font
    // puts the split row.
    auto lower = glyphOf(height, 0xDC), upper = glyphOf(height, 0xDF);
    for (int row = 0; row < height; ++row) {
        EXPECT_EQ(lower[size_t(row)] | upper[size_t(row)], 0xFF) << row;
        EXPECT_EQ(lower[size_t(row)] & upper[size_t(row)], 0x00) << row;
    }
    // Vertical lines, crosses and the three shades need ink in both the top and the bottom row, so
    // they join the cells above and below them.
    for (uint8_t c : {0xB3, 0xBA, 0xC5, 0xCE, 0xB0, 0xB1, 0xB2}) {
        auto g = glyphOf(height, c);
        EXPECT_NE(g.front(), 0) << std::hex << int(c);
        EXPECT_NE(g.back(), 0) << std::hex << int(c);
    }
    // Horizontal lines reach both edges of the cell (bit 7 and bit 0).
    for (uint8_t c : {0xC4, 0xCD, 0xC2, 0xCB}) {
        auto g = glyphOf(height, c);
        // `any` becomes 0xFF only if at least one row is fully set; otherwise it stays 0 and the
        // check fails.
        uint8_t any = 0;
        for (uint8_t row : g)
            if (row == 0xFF) any = row;
        EXPECT_EQ(any, 0xFF) << std::hex << int(c);
    }
}

// Each parameterised test above runs once per height.
INSTANTIATE_TEST_SUITE_P(Heights, RomFont, ::testing::Values(8, 14, 16));

TEST(RomFontGlyphs, LettersLookAsOnTheVga) {
    // Compared row for row with the exact expected bitmap; a single differing pixel fails.
    EXPECT_EQ(glyphOf(8, 'A'), bitmap({"..##....", ".####...", "##..##..", "##..##..", "######..", "##..##..",
                                       "##..##..", "........"}));
    EXPECT_EQ(glyphOf(16, 'A'), bitmap({"........", "........", "...#....", "..###...", ".##.##..", "##...##.",
                                        "##...##.", "#######.", "##...##.", "##...##.", "##...##.", "##...##.",
                                        "........", "........", "........", "........"}));
    // Alpha and a double-line corner, which some 8x8 console fonts get wrong.
    EXPECT_EQ(glyphOf(8, 0xE0), bitmap({"........", "........", ".###.##.", "##.###..", "##..#...", "##.###..",
                                        ".###.##.", "........"}));
    // The double-line corner's rows reach bit 0 and run down to the last row, so its lines meet
    // the cells to the right and below.
    EXPECT_EQ(glyphOf(8, 0xC9), bitmap({"........", "........", "..######", "..##....", "..##.###", "..##.##.",
                                        "..##.##.", "..##.##."}));
}

// `code` is an int so the table can list both character literals and values up to 0xFF; it is cast
// to uint8_t before lookup.
struct GlyphCase {
    int height;
    int code;
    const char* rows;  // the glyph's rows, top first, separated by blanks
};

// Takes nine characters per row, eight pixels plus one separator. The last row needs no trailing
// separator: a 16-row string is 143 characters, `at` runs 0, 9, ..., 135, and every read stays
// within the text.
std::vector<uint8_t> rowsOf(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < text.size(); at += 9) {
        uint8_t bits = 0;
        for (size_t x = 0; x < 8; ++x)
            if (text[at + x] == '#') bits |= uint8_t(0x80 >> x);
        out.push_back(bits);
    }
    return out;
}

// IBM's shapes: the VGA's narrow zero with a dot, the EGA's and BIOS's with a slash, the
// broken bar, the shade's sparse dots; E1h and EDh are the ROM's beta or sharp s and phi.
TEST(RomFontGlyphs, GlyphsAreIbmsRomGlyphs) {
    // Each character is listed once per height, so the same code is checked in all three fonts.
    const GlyphCase cases[] = {
        {8, '0', ".#####.. ##...##. ##..###. ##.####. ####.##. ###..##. .#####.. ........"},
        {14, '0', "........ ........ .#####.. ##...##. ##..###. ##.####. ####.##. ###..##. ##...##. ##...##. .#####.. ........ ........ ........"},
        {16, '0', "........ ........ ..###... .##.##.. ##...##. ##...##. ##.#.##. ##.#.##. ##...##. ##...##. .##.##.. ..###... ........ ........ ........ ........"},
        {8, 'M', "##...##. ###.###. #######. #######. ##.#.##. ##...##. ##...##. ........"},
        {14, 'M', "........ ........ ##...##. ###.###. #######. #######. ##.#.##. ##...##. ##...##. ##...##. ##...##. ........ ........ ........"},
        {16, 'M', "........ ........ ##...##. ###.###. #######. #######. ##.#.##. ##...##. ##...##. ##...##. ##...##. ##...##. ........ ........ ........ ........"},
        {8, '@', ".#####.. ##...##. ##.####. ##.####. ##.####. ##...... .####... ........"},
        {14, '@', "........ ........ .#####.. ##...##. ##...##. ##.####. ##.####. ##.####. ##.###.. ##...... .#####.. ........ ........ ........"},
        {16, '@', "........ ........ ........ .#####.. ##...##. ##...##. ##.####. ##.####. ##.####. ##.###.. ##...... .#####.. ........ ........ ........ ........"},
        {8, 'f', "..###... .##.##.. .##..... ####.... .##..... .##..... ####.... ........"},
        {14, 'f', "........ ........ ..###... .##.##.. .##..#.. .##..... ####.... .##..... .##..... .##..... ####.... ........ ........ ........"},
        {16, 'f', "........ ........ ..###... .##.##.. .##..#.. .##..... ####.... .##..... .##..... .##..... .##..... ####.... ........ ........ ........ ........"},
        {8, '|', "...##... ...##... ...##... ........ ...##... ...##... ...##... ........"},
        {14, '|', "........ ........ ...##... ...##... ...##... ...##... ........ ...##... ...##... ...##... ...##... ........ ........ ........"},
        {16, '|', "........ ........ ...##... ...##... ...##... ...##... ........ ...##... ...##... ...##... ...##... ...##... ........ ........ ........ ........"},
        {8, 0xDB, "######## ######## ######## ######## ######## ######## ######## ########"},
        {14, 0xDB, "######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ########"},
        {16, 0xDB, "######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ######## ########"},
        {8, 0xB0, "..#...#. #...#... ..#...#. #...#... ..#...#. #...#... ..#...#. #...#..."},
        {14, 0xB0, "...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.."},
        {16, 0xB0, "...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.. ...#...# .#...#.."},
        {8, 0xE1, "........ .####... ##..##.. #####... ##..##.. #####... ##...... ##......"},
        {14, 0xE1, "........ ........ ........ ........ .#####.. ##...##. ######.. ##...##. ##...##. ######.. ##...... ##...... .#...... ........"},
        {16, 0xE1, "........ ........ .####... ##..##.. ##..##.. ##..##.. ##.##... ##..##.. ##...##. ##...##. ##...##. ##..##.. ........ ........ ........ ........"},
        {8, 0xED, ".....##. ....##.. .######. ##.##.## ##.##.## .######. ..##.... .##....."},
        {14, 0xED, "........ ........ ......## .....##. .######. ##.##.## ##.##.## ####..## .######. .##..... ##...... ........ ........ ........"},
        {16, 0xED, "........ ........ ........ ......## .....##. .######. ##.##.## ##.##.## ####..## .######. .##..... ##...... ........ ........ ........ ........"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> expected = rowsOf(c.rows);
        // Stops the test before comparing if a table entry's row count does not match its height,
        // so a mistyped string is caught as a table error rather than reported as a glyph
        // mismatch.
        ASSERT_EQ(expected.size(), size_t(c.height)) << std::hex << c.code;
        // On failure the message names the font, as 8x14 for example, and the code in hex.
        EXPECT_EQ(glyphOf(c.height, uint8_t(c.code)), expected) << "8x" << c.height << " glyph " << std::hex << c.code;
    }
}

TEST(RomFontGlyphs, GlyphPicksTheFontByHeight) {
    // glyph returns a pointer straight into the chosen table at code times height; for 'B' in the
    // 8x8 font that is offset 66 * 8 = 528.
    EXPECT_EQ(romfont::glyph(8, 'B'), romfont::font8x8 + 'B' * 8);
    EXPECT_EQ(romfont::glyph(14, 'B'), romfont::font8x14 + 'B' * 14);
    EXPECT_EQ(romfont::glyph(16, 'B'), romfont::font8x16 + 'B' * 16);
    // Height 12 has no table of its own and is served from the 8x16 font, using the 16-row stride.
    EXPECT_EQ(romfont::glyph(12, 'B'), romfont::font8x16 + 'B' * 16);
}

}  // namespace
