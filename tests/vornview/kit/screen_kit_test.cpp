// The CrunchedScreen decoder, the cruncher, the stored screens against their text art,
// the positions of the fixed texts, and the shell's text mode with its font.
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "../../../tools/cruncher/crunch.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"
#include "screen_kit_fixtures.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/shell_font.h"
#include "vornview/kit/shell_state.h"

namespace {

using kittest::KitTest;
using shell::cellAt;

// ---- the decoder ----

struct DecodeCase {
    // The label printed with any failing check.
    const char* name;
    std::vector<uint8_t> stream;
    // The count handed to the decoder. A unit is not a byte: a skip code takes two bytes but only
    // one unit, so the stream's length alone does not say where drawing stops.
    uint16_t units;
    // The start position as a 0-based cell index into the 80×25 grid, as cellAt gives it.
    uint16_t startCell;
    // Lists only the cells the case expects to be drawn; every other cell must keep its guard
    // pattern.
    std::map<int, std::pair<uint8_t, uint8_t>> drawn;  // cell -> (character, attribute)
};

class DecodeTest : public KitTest, public ::testing::WithParamInterface<DecodeCase> {};

// Checks all 2000 cells against a snapshot of the guard fill, so a stray write anywhere, not only
// near the start cell, fails and names the cell's index.
TEST_P(DecodeTest, DrawsExactlyTheGivenCells) {
    const DecodeCase& c = GetParam();
    fillGuard();
    std::vector<uint8_t> before = screenBytes();
    std::vector<uint8_t> stream = c.stream;
    // 21h is a plain drawable character, so a decoder that runs past its units paints visible
    // cells that the unchanged-cell checks catch.
    stream.resize(stream.size() + 8, 0x21);  // bytes past the units must not be read as drawing
    shell::drawCrunched(stream.data(), c.units, c.startCell);
    std::vector<uint8_t> after = screenBytes();
    for (int cell = 0; cell < 2000; ++cell) {
        auto it = c.drawn.find(cell);
        if (it == c.drawn.end()) {
            EXPECT_EQ(after[cell * 2], before[cell * 2]) << c.name << ": cell " << cell << " changed";
            EXPECT_EQ(after[cell * 2 + 1], before[cell * 2 + 1]) << c.name << ": cell " << cell << " changed";
        } else {
            EXPECT_EQ(after[cell * 2], it->second.first) << c.name << ": character of cell " << cell;
            EXPECT_EQ(after[cell * 2 + 1], it->second.second) << c.name << ": attribute of cell " << cell;
        }
    }
}

// Adds count cells of one character and attribute, from first onward, to the map. For example,
// run(100, 5, 0x20, 0x00) expects blanks with attribute 00h at cells 100 to 104.
std::map<int, std::pair<uint8_t, uint8_t>> run(int first, int count, uint8_t ch, uint8_t attr,
                                               std::map<int, std::pair<uint8_t, uint8_t>> more = {}) {
    for (int i = 0; i < count; ++i) more[first + i] = {ch, attr};
    return more;
}

// The cases pin down the codes. A byte below 10h sets the foreground and keeps the background; 10h
// onward sets the background (13h gives 3) and keeps the foreground. 18h moves one row down to the
// column where drawing began. 19h n draws n+1 blanks for two units. 1Ah n c draws n+1 copies of c
// for three units, which is also how a code-range character is drawn. 1Bh to 1Fh n keep n+1 cells
// for one unit. Any other byte draws itself. The attribute starts at 00h, and cells run on past
// column 80 into the next row.
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeTest,
    ::testing::Values(
        DecodeCase{"blank run 19h 04h: five blanks for 2 units", {0x19, 0x04, 'X'}, 2, 100, run(100, 5, 0x20, 0x00)},
        DecodeCase{"the unit after the blank run draws", {0x19, 0x04, 'X'}, 3, 100,
                   run(100, 5, 0x20, 0x00, {{105, {'X', 0x00}}})},
        DecodeCase{"skip 1Ch 02h: three cells kept for 1 unit", {0x1C, 0x02, 'X'}, 1, 10, {}},
        DecodeCase{"the unit after the skip draws", {0x1C, 0x02, 'X'}, 2, 10, {{13, {'X', 0x00}}}},
        DecodeCase{"skip 1Bh", {'A', 0x1B, 0x00, 'B'}, 3, 0, {{0, {'A', 0}}, {2, {'B', 0}}}},
        DecodeCase{"skip 1Dh", {'A', 0x1D, 0x01, 'B'}, 3, 0, {{0, {'A', 0}}, {3, {'B', 0}}}},
        DecodeCase{"skip 1Eh", {'A', 0x1E, 0x02, 'B'}, 3, 0, {{0, {'A', 0}}, {4, {'B', 0}}}},
        DecodeCase{"skip 1Fh of 256 cells", {'A', 0x1F, 0xFF, 'B'}, 3, 0, {{0, {'A', 0}}, {257, {'B', 0}}}},
        DecodeCase{"character run 1Ah counts 3", {0x09, 0x1A, 0x03, 0xDB, 'Z'}, 4, 40, run(40, 4, 0xDB, 0x09)},
        DecodeCase{"a run of a code-range character", {0x1A, 0x00, 0x10, 'Z'}, 4, 0,
                   {{0, {0x10, 0}}, {1, {'Z', 0}}}},
        DecodeCase{"attribute starts at 00h", {'A'}, 1, 0, {{0, {'A', 0x00}}}},
        DecodeCase{"foreground keeps the background", {0x13, 0x0C, 'A', 0x09, 'B'}, 5, 0,
                   {{0, {'A', 0x3C}}, {1, {'B', 0x39}}}},
        DecodeCase{"background keeps the foreground", {0x0E, 0x14, 'A', 0x10, 'B'}, 5, 0,
                   {{0, {'A', 0x4E}}, {1, {'B', 0x0E}}}},
        DecodeCase{"new line goes below the line start", {'A', 'B', 0x1B, 0x03, 'C', 0x18, 'D', 0x18, 0x18, 'E'}, 9,
                   cellAt(5, 3), {{cellAt(5, 3), {'A', 0}}, {cellAt(6, 3), {'B', 0}}, {cellAt(11, 3), {'C', 0}},
                                  {cellAt(5, 4), {'D', 0}}, {cellAt(5, 6), {'E', 0}}}},
        DecodeCase{"a line runs on past column 80", {0x19, 0x02, 'X'}, 3, cellAt(79, 1),
                   {{cellAt(79, 1), {' ', 0}}, {cellAt(80, 1), {' ', 0}}, {cellAt(1, 2), {' ', 0}},
                    {cellAt(2, 2), {'X', 0}}}},
        DecodeCase{"no units draw nothing", {'A', 'B'}, 0, 0, {}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return "case" + std::to_string(info.index); });

// ---- the cruncher's encoder ----

cruncher::ArtScreen artOf(int width, const std::vector<cruncher::ArtCell>& cells, int column = 1, int row = 1) {
    // Height is the cell count divided by width, so the cells must fill whole rows.
    cruncher::ArtScreen art;
    art.name = "t";
    art.column = column;
    art.row = row;
    art.width = width;
    art.height = int(cells.size()) / width;
    art.cells = cells;
    return art;
}

// Builds one cell; fg can also hold the cruncher's transparent or dontCare marks.
cruncher::ArtCell cell(char ch, int fg, uint8_t bg = 0) { return {uint8_t(ch), fg, bg}; }

TEST(Cruncher, ChoosesRunsWhereTheySaveBytes) {
    std::vector<cruncher::ArtCell> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(cell(' ', 1));
    cells.push_back(cell('A', 1));
    cells.push_back(cell(' ', 1));
    cells.push_back(cell(' ', 1));
    for (int i = 0; i < 4; ++i) cells.push_back(cell('\xDB', 1));
    for (int i = 0; i < 3; ++i) cells.push_back(cell('\xB0', 1));
    cruncher::Crunched c = cruncher::crunch(artOf(15, cells, 1, 5));
    // Runs are used only where they save bytes. Five blanks become 19h 04h, two bytes for five
    // cells, and four DBh become 1Ah 03h DBh. Two blanks and three B0h stay literal, because a run
    // would cost the same number of bytes. The leading 01h sets foreground 1.
    std::vector<uint8_t> expected{0x01, 0x19, 0x04, 'A', ' ', ' ', 0x1A, 0x03, 0xDB, 0xB0, 0xB0, 0xB0};
    EXPECT_EQ(c.bytes, expected);
    // The units are: colour 1, blank run 2, A 1, two literal blanks 2, character run 3, three
    // literals 3.
    EXPECT_EQ(c.units, 1u + 2 + 1 + 2 + 3 + 3);
}

TEST(Cruncher, SkipsTransparentCellsAndEndsRowsOfNarrowArt) {
    using cruncher::transparent;
    std::vector<cruncher::ArtCell> cells{cell(' ', transparent), cell('A', 9), cell(' ', transparent), cell(' ', transparent),
                                         cell(' ', transparent), cell(' ', transparent), cell(' ', transparent), cell(' ', transparent),
                                         cell('\x01', 9), cell(' ', cruncher::dontCare), cell(' ', transparent), cell(' ', transparent)};
    // The art is four columns wide and three rows high, placed at column 10, row 3.
    cruncher::Crunched c = cruncher::crunch(artOf(4, cells, 10, 3));
    // Row 1: skip, colour, A (trailing cells left out); row 2: nothing; row 3: a code-range
    // character as a run of one, then a blank in the current colour.
    std::vector<uint8_t> expected{0x1B, 0x00, 0x09, 'A', 0x18, 0x18, 0x1A, 0x00, 0x01, ' '};
    // The 01h on row 3 needs no colour byte because the foreground is still 9, and the dontCare
    // blank needs none either.
    EXPECT_EQ(c.bytes, expected);
    EXPECT_EQ(c.units, 1u + 1 + 1 + 1 + 1 + 3 + 1);
}

// Random art, crunched and drawn by the shell's decoder, comes back cell for cell.
TEST_F(KitTest, CrunchedRandomArtDrawsBackExactly) {
    // The seed is fixed, so a failing round repeats exactly.
    std::mt19937 rng(1996);
    const uint8_t palette[] = {' ', ' ', ' ', 0xDB, 0xDB, 0xB0, 'a', 0x05, 0x1B};
    for (int round = 0; round < 40; ++round) {
        // Every third round is full width; the other rounds use widths from 1 to 60.
        int width = round % 3 == 0 ? 80 : 1 + int(rng() % 60);
        int height = 1 + int(rng() % 8);
        // The column ranges over 1 to 81 minus width and the row over 1 to 26 minus height, so the
        // art always fits the 80×25 screen. For example, width 60 allows columns 1 to 21.
        int column = width == 80 ? 1 : 1 + int(rng() % (81 - width));
        int row = 1 + int(rng() % (26 - height));
        std::vector<cruncher::ArtCell> cells;
        int fg = int(rng() % 16);
        for (int i = 0; i < width * height; ++i) {
            if (rng() % 5 == 0) fg = int(rng() % 16);
            uint8_t ch = palette[rng() % sizeof palette];
            // About one cell in seven is transparent. Blanks are dontCare half the time, which
            // lets the cruncher draw them in whatever foreground is current.
            int mark = rng() % 7 == 0 ? cruncher::transparent : (ch == ' ' && rng() % 2) ? cruncher::dontCare : fg;
            // The background is nonzero on about one cell in eight, with values from 0 to 7.
            cells.push_back({ch, mark, uint8_t(rng() % 8 == 0 ? rng() % 8 : 0)});
        }
        cruncher::ArtScreen art = artOf(width, cells, column, row);
        cruncher::Crunched c = cruncher::crunch(art);
        fillGuard();
        std::vector<uint8_t> before = screenBytes();
        // The start cell is the art's top-left corner, the same column that new-line codes return
        // to.
        shell::drawCrunched(c.bytes.data(), uint16_t(c.units), cellAt(column, row));
        std::vector<uint8_t> after = screenBytes();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const cruncher::ArtCell& a = art.at(x, y);
                int o = ((row - 1 + y) * 80 + column - 1 + x) * 2;
                if (a.fg == cruncher::transparent) {
                    ASSERT_EQ(after[o], before[o]) << "round " << round;
                    ASSERT_EQ(after[o + 1], before[o + 1]) << "round " << round;
                } else {
                    ASSERT_EQ(after[o], a.ch) << "round " << round;
                    // The whole high nibble is compared, so the drawn background must be exactly
                    // the art's value from 0 to 7 with no extra bit set.
                    ASSERT_EQ(after[o + 1] >> 4, a.bg) << "round " << round;
                    if (a.fg != cruncher::dontCare) {
                        ASSERT_EQ(after[o + 1] & 15, a.fg) << "round " << round;
                    }
                }
            }
    }
}

// ---- the stored screens against their text art ----

std::string readAsset(const std::string& name) {
    // A missing asset gives an empty string, which is then passed to parseArt.
    std::ifstream in(std::string(VV_SOURCE_DIR) + "/assets/shell/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Stored {
    const char* file;
    const shell::CrunchedScreen* screen;
    int lastRow;  // the last row the drawing may touch: row rows + 1 for the boxes
};

const Stored storedScreens[] = {
    {"list_screen.art", &shell::listScreen, 25},
    {"help_screen.art", &shell::helpScreen, 25},
    {"resolution_menu.art", &shell::resolutionMenuBox, shell::resolutionMenu.rows + 1},
    {"path_dialog.art", &shell::pathDialogBox, shell::pathDialog.rows + 1},
    {"autoscroll_menu.art", &shell::autoscrollMenuBox, shell::autoscrollMenu.rows + 1},
    {"display_mode_menu.art", &shell::displayModeMenuBox, shell::displayModeMenu.rows + 1},
    {"speed_menu.art", &shell::speedMenuBox, shell::speedMenu.rows + 1},
    {"colour_menu.art", &shell::colourMenuBox, shell::colourMenu.rows + 1},
    {"directory_box.art", &shell::directoryBox, 1 + shell::directoryBoxRows},
};

// For each stored screen: the art must fit its saved rows, drawing the stored stream at the art's
// position must reproduce the art on a guard-filled screen, and the stored bytes and unit count
// must match a fresh crunch.
TEST_F(KitTest, EveryStoredStreamDrawsItsArt) {
    for (const Stored& s : storedScreens) {
        SCOPED_TRACE(s.file);
        cruncher::ArtScreen art = cruncher::parseArt(readAsset(s.file));
        EXPECT_LE(art.row + art.height - 1, s.lastRow) << "the art reaches below the saved rows";
        fillGuard();
        std::vector<uint8_t> before = screenBytes();
        // Drawn at the art's own column and row, as read from the parsed file.
        shell::drawCrunched(s.screen->stream, s.screen->units, cellAt(art.column, art.row));
        std::vector<uint8_t> after = screenBytes();
        int mismatches = 0;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                int o = cellAt(column, row) * 2;
                int x = column - art.column, y = row - art.row;
                bool inside = x >= 0 && x < art.width && y >= 0 && y < art.height;
                const cruncher::ArtCell* a = inside ? &art.at(x, y) : nullptr;
                bool ok;
                // Cells outside the art and transparent cells must keep the guard. All other cells
                // need the art's character and background, and also its foreground unless the cell
                // is dontCare.
                if (!a || a->fg == cruncher::transparent)
                    ok = after[o] == before[o] && after[o + 1] == before[o + 1];
                else
                    ok = after[o] == a->ch && (after[o + 1] >> 4) == a->bg &&
                         (a->fg == cruncher::dontCare || (after[o + 1] & 15) == a->fg);
                // Reports only the first five differing cells per screen, so one bad asset does
                // not flood the output.
                if (!ok && ++mismatches <= 5)
                    ADD_FAILURE() << "cell at column " << column << ", row " << row << " differs from the art";
            }
        // The stored stream is what the cruncher makes of the art now, and its unit count
        // takes the decoder exactly to the end of the stream.
        cruncher::Crunched c = cruncher::crunch(art);
        EXPECT_EQ(c.units, s.screen->units);
        // Compares only over the fresh crunch's length.
        EXPECT_EQ(0, std::memcmp(c.bytes.data(), s.screen->stream, c.bytes.size()));
        size_t p = 0;
        // Walks the stream the way the decoder spends units. Each code byte costs one unit. 19h
        // takes one more unit along with its operand byte; 1Ah takes two more along with its two
        // bytes; 1Bh to 1Fh read one operand byte without a unit. For example, 19h 04h ends with
        // units down by 2 and p up by 2.
        for (int units = s.screen->units; units > 0;) {
            uint8_t code = s.screen->stream[p++];
            --units;
            if (code == 0x19) {
                units -= 1;
                p += 1;
            } else if (code == 0x1A) {
                units -= 2;
                p += 2;
            } else if (code >= 0x1B && code <= 0x1F) {
                p += 1;
            }
        }
        // Landing exactly on the crunched length means the unit count neither stops early nor
        // reads past the stream.
        EXPECT_EQ(p, c.bytes.size());
    }
}

// ---- the fixed texts ----

class FixedTextTest : public KitTest {
protected:
    // A colour of -1 skips the attribute check. Spaces are never checked for attribute, so the
    // text's background fill may differ.
    void expectText(int column, int row, const std::string& text, int colour) {
        EXPECT_EQ(textAt(column, row, int(text.size())), text) << "at column " << column << ", row " << row;
        if (colour >= 0)
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] != ' ') {
                    EXPECT_EQ(attrAt(column + int(i), row), colour)
                        << "'" << text << "' character " << i << " at column " << column << ", row " << row;
                }
    }
    // Checks characters only, not attributes.
    void expectBlank(int column, int row, int width) {
        for (int i = 0; i < width; ++i)
            EXPECT_EQ(charAt(column + i, row), ' ') << "column " << column + i << ", row " << row;
    }
};

// Checks the list screen's labels and attributes. It also checks that the value slots, the three
// file-list columns and the path field are blank for later filling, while the separators and
// borders are drawn.
TEST_F(FixedTextTest, ListScreen) {
    shell::drawListScreenArt();
    struct Label {
        int column;
        const char* text;
        const char* colours;  // '9' bright, '1' dim, ' ' unchecked
    };
    // Each colour string lines up with its label, one digit per character. For example, "F5
    // ScrollBack" is bright on "F5" and on the B at index 9.
    const Label bar[] = {{1, "F1 Help", "99 9111"},         {10, "F2 Rez", "99 911"},
                         {18, "F3 Path", "99 9111"},        {27, "F4 Autoscroll", "99 9111111111"},
                         {42, "F5 ScrollBack", "99 1111119111"}, {57, "F6 Speed", "99 91111"},
                         {67, "F7 Color Opt.", "99 9111111111"}};
    for (const Label& l : bar) {
        expectText(l.column, 1, l.text, -1);
        for (size_t i = 0; l.text[i]; ++i)
            if (l.colours[i] != ' ') {
                // A digit's character value minus '0' gives the expected attribute.
                EXPECT_EQ(attrAt(l.column + int(i), 1), l.colours[i] - '0') << l.text << " " << i;
            }
    }
    expectText(63, 2, "VORNVIEW", -1);
    // The version is searched for anywhere in the 17 columns, so its exact column may move.
    EXPECT_NE(textAt(64, 2, 17).find("2.60"), std::string::npos);
    EXPECT_NE(textAt(63, 3, 18).find("coding"), std::string::npos);
    EXPECT_NE(textAt(63, 4, 18).find("layout"), std::string::npos);
    expectText(65, 7, "Speed:", -1);
    expectText(65, 8, "Rez:", -1);
    expectText(65, 9, "Color:", -1);
    expectText(65, 10, "Scrollback [ ]", -1);
    expectText(65, 11, "Autoscroll [ ]", -1);
    for (int row = 7; row <= 9; ++row) expectBlank(72, row, 7);  // the values go here
    expectText(6, 15, "Filename", 9);
    expectText(31, 15, "Description", 9);
    expectText(65, 15, "Author", 9);
    // Each of the eight file-list rows holds blank filename, description and author columns
    // (columns 3–16, 18–54 and 56–77). The separators at columns 17 and 55 and the border at
    // column 2 must not be blank.
    for (int row = 16; row <= 23; ++row) {
        expectBlank(3, row, 14);
        expectBlank(18, row, 37);
        expectBlank(56, row, 22);
        EXPECT_NE(charAt(17, row), ' ') << "separator, row " << row;
        EXPECT_NE(charAt(55, row), ' ') << "separator, row " << row;
        EXPECT_NE(charAt(2, row), ' ') << "border, row " << row;
    }
    // Row 24 is a border running across columns 2 to 79.
    for (int column = 2; column <= 79; ++column) EXPECT_NE(charAt(column, 24), ' ') << "border, column " << column;
    expectText(3, 25, "Path:", -1);
    // The blank field after "Path:" on row 25 covers columns 9 to 53.
    expectBlank(9, 25, 45);
}

TEST_F(FixedTextTest, HelpScreen) {
    shell::drawHelpScreen();
    struct Help {
        int column, row;
        const char* key;
        std::vector<const char*> lines;
    };
    const Help help[] = {
        {3, 5, "F1", {": Display this", "screen."}},
        {3, 9, "F2", {": Select", "video", "resolution."}},
        {3, 14, "F3", {": Specify", "path and", "filespecs."}},
        {59, 4, "F4", {": Turn automatic", "scrolling on/off."}},
        {59, 8, "F5", {": Specify ansima-", "tion/scrollback."}},
        {59, 12, "F6", {": Select scrolling", "speed."}},
        {59, 16, "F7", {": Select color", "option."}},
    };
    for (const Help& h : help) {
        expectText(h.column, h.row, h.key, 9);
        expectText(h.column + 2, h.row, h.lines[0], 1);
        // Later lines sit below the first line, at the same column just after the key.
        for (size_t i = 1; i < h.lines.size(); ++i) expectText(h.column + 2, h.row + int(i), h.lines[i], 1);
    }
    expectText(9, 21, "For more detailed help, consult the accompanying documentation.", 1);
    // The tag line: letters drawn black on black.
    int hidden = 0;
    // Counts non-space characters with attribute 00h in rows 15 to 20; there must be at least ten.
    for (int row = 15; row <= 20; ++row)
        for (int column = 1; column <= 80; ++column)
            if (charAt(column, row) != ' ' && attrAt(column, row) == 0x00) ++hidden;
    EXPECT_GE(hidden, 10);
    // The logo in reds and blues.
    bool red = false, blue = false;
    // Looks for full blocks (DBh) in foreground 12 and in foreground 9 within columns 20 to 58,
    // rows 2 to 18.
    for (int row = 2; row <= 18; ++row)
        for (int column = 20; column <= 58; ++column) {
            if (charAt(column, row) == 0xDB && (attrAt(column, row) & 15) == 12) red = true;
            if (charAt(column, row) == 0xDB && (attrAt(column, row) & 15) == 9) blue = true;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

struct MenuItems {
    const shell::MenuGeometry* menu;
    // The column where each item's text starts.
    int itemColumn;
    std::vector<const char*> items;
};

// Each box is drawn with its top at row 2 and its items from row 4 down. The item count must equal
// the menu's lastItem + 1, each item must fit inside its bar, and the bar's other cells must be
// blank.
TEST_F(FixedTextTest, MenuItemsStandOnTheirBars) {
    const MenuItems menus[] = {
        {&shell::resolutionMenu, 9, {"80 x 25 x 16", "80 x 50 x 16", "320 x 200 x 256", "320 x 200 Wide", "640 x 480 x 16", "640 x 480 Wide"}},
        {&shell::pathDialog, 16, {"Enter Drive/Directory", "Mask 1 : xxxxxxxx.xxx", "Mask 2 : xxxxxxxx.xxx",
                                  "Mask 3 : xxxxxxxx.xxx", "Mask 4 : xxxxxxxx.xxx"}},
        {&shell::autoscrollMenu, 30, {"On", "Off"}},
        {&shell::displayModeMenu, 44, {"Scrollback", "Ansimation"}},
        {&shell::speedMenu, 59, {"Presto", "Allegro", "Andante", "Adagio", "Largo"}},
        {&shell::colourMenu, 68, {"Normal", "iCEColor", "Ascii", "Grayscale"}},
    };
    for (const MenuItems& m : menus) {
        SCOPED_TRACE(m.items[0]);
        fillGuard();
        shell::drawCrunched(m.menu->box->stream, m.menu->box->units, cellAt(m.menu->boxColumn, 2));
        ASSERT_EQ(int(m.items.size()), m.menu->lastItem + 1);
        for (size_t i = 0; i < m.items.size(); ++i) {
            int row = int(i) + 4;
            expectText(m.itemColumn, row, m.items[i], 1);
            // last starts at the item's final column. The loop below drops trailing spaces, so
            // only the visible text has to fit the bar.
            int last = m.itemColumn + int(strlen(m.items[i])) - 1;
            while (m.items[i][last - m.itemColumn] == ' ') --last;
            EXPECT_GE(m.itemColumn, m.menu->barColumn);
            EXPECT_LE(last, m.menu->barColumn + m.menu->barWidth - 1);
            for (int column = m.menu->barColumn; column < m.menu->barColumn + m.menu->barWidth; ++column)
                if (column < m.itemColumn || column > last) {
                    EXPECT_EQ(charAt(column, row), ' ');
                }
        }
    }
    // The path dialog's mask fields show their placeholders.
    shell::drawCrunched(shell::pathDialogBox.stream, shell::pathDialogBox.units, cellAt(11, 2));
    // The path dialog box is redrawn at column 11, and its mask rows 5 to 8 must show the
    // placeholders at maskFieldColumn.
    for (int row = 5; row <= 8; ++row) expectText(shell::maskFieldColumn, row, "xxxxxxxx.xxx", -1);
}

TEST_F(FixedTextTest, DirectoryBox) {
    fillGuard();
    // Drawn at directoryBoxCell, the position the shell uses, rather than at a parsed art
    // position.
    shell::drawCrunched(shell::directoryBox.stream, shell::directoryBox.units, shell::directoryBoxCell);
    expectText(5, 5, "Path:", -1);
    expectBlank(shell::directoryInputColumn, shell::directoryInputRow, shell::directoryInputWidth);
}

// ---- the shell's text mode and font ----

std::vector<uint8_t> fontAtCall;

// AX=1110h loads a user font through the video BIOS. The 4096 bytes at ES:BP, 256 glyphs of 16
// rows each, are copied during the call because the test expects the block they sit in to be freed
// afterwards.
void captureFont(pc::Regs& r) {
    if (r.ax == 0x1110) {
        fontAtCall.resize(4096);
        pc::copyToHost(fontAtCall.data(), {r.es, r.bp}, 4096);
    }
    // Passes the call on to the spy, so it is still recorded and the real handler still runs.
    kittest::spyInt10(r);
}

// Expects exactly two INT 10h calls: set mode 03h, then load the font with 16 bytes per glyph into
// block 0, 256 glyphs starting at code 0. The loaded bytes must equal shellFont, and the DOS arena
// must end as it began.
TEST_F(KitTest, ShellTextModeSetsMode3AndLoadsTheFont) {
    pc::setVector(0x10, captureFont);
    fontAtCall.clear();
    auto arena = arenaState();
    // noEgaVga is a shared global; it is set here so an earlier test cannot leave it at 1.
    shell::noEgaVga = 0;
    shell::setShellTextMode();
    ASSERT_EQ(kittest::videoCalls.size(), 2u);
    EXPECT_EQ(kittest::videoCalls[0].ax, 0x0003);
    const pc::Regs& f = kittest::videoCalls[1];
    EXPECT_EQ(f.ax, 0x1110);
    EXPECT_EQ(f.bh(), 16);
    EXPECT_EQ(f.bl(), 0);
    EXPECT_EQ(f.cx, 256);
    EXPECT_EQ(f.dx, 0);
    ASSERT_EQ(fontAtCall.size(), 4096u);
    EXPECT_EQ(0, std::memcmp(fontAtCall.data(), shell::shellFont, 4096));
    EXPECT_EQ(arenaState(), arena) << "the font's block is given back";
}

TEST_F(KitTest, ShellTextModeWithoutEgaVgaLoadsNoFont) {
    shell::noEgaVga = 1;
    shell::setShellTextMode();
    // Reset so that later tests see an EGA/VGA machine.
    shell::noEgaVga = 0;
    ASSERT_EQ(kittest::videoCalls.size(), 1u);
    EXPECT_EQ(kittest::videoCalls[0].ax, 0x0003);
}

TEST_F(KitTest, ShellTextModeWithTheArenaExhaustedStillSetsTheMode) {
    uint16_t segment = 0, largest = 0;
    // Asking for FFFFh paragraphs fails and reports the largest free block; the second call takes
    // exactly that block, leaving no memory for the font.
    pc::dos::allocate(0xFFFF, segment, largest);
    ASSERT_EQ(pc::dos::allocate(largest, segment, largest), pc::dos::ok);
    shell::setShellTextMode();
    // At least the mode call must happen; whether a font load follows is not checked.
    ASSERT_GE(kittest::videoCalls.size(), 1u);
    EXPECT_EQ(kittest::videoCalls[0].ax, 0x0003);
}

TEST_F(KitTest, TheFontReachesPlaneTwo) {
    shell::setShellTextMode();
    // Skipped when the video mode in the BIOS data area is not 03h after the call.
    if (pc::peekb(pc::bda::segment, pc::bda::videoMode) != 0x03) GTEST_SKIP() << "no video BIOS yet";
    // Plane 2 holds glyphs at 32-byte strides with the 16 loaded rows first, so a glyph's row sits
    // at code × 32 + row. For example, glyph 65 row 3 is at 2083.
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < 16; ++row)
            ASSERT_EQ(pc::vga::planeByte(2, uint16_t(code * 32 + row)), shell::shellFont[code * 16 + row])
                << "glyph " << code << " row " << row;
}

}  // namespace
