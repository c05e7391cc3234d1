// Ansimation at the bottom of the screen in every layout: lines that wrap into the row
// below the screen, the scroll that brings them up, and the saved cursor across an erase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/vga/vga.h"
#include "reader_fixture.h"
#include "vornview/display/view_modes.h"
#include "vornview/store/palette.h"

namespace {

using namespace readertest;

struct Layout {
    const char* name;
    uint8_t layout;
    uint8_t wide;
    int rows;  // text rows on the screen
};

const std::vector<Layout> layouts = {
    {"80 x 25", display::Text25, 0, 25},         {"80 x 50", display::Text50, 0, 50},
    {"320 x 200", display::Chunky320, 0, 100},   {"320 Wide", display::Chunky320, 1, 100},
    {"640 x 480", display::Planar640, 0, 120},   {"640 Wide", display::Planar640, 1, 120},
};

const std::string fullBlock = "\xDB";

uint8_t planarPixel(int x, int y) {
    uint8_t value = 0;
    for (int p = 0; p < 4; ++p)
        if (pc::vga::planeByte(p, uint16_t(y * 80 + x / 8)) & (0x80 >> (x % 8))) value |= uint8_t(1 << p);
    return value;
}

// Whether the cell at a text row and column shows a full block in light grey, every pixel
// of it in the graphic layouts.
bool fullBlockAt(const Layout& l, int row, int column) {
    switch (l.layout) {
    case display::Text25:
    case display::Text50:
        return pc::inspectLinear(0xB8000 + uint32_t(row * 160 + column * 2)) == 0xDB &&
               pc::inspectLinear(0xB8000 + uint32_t(row * 160 + column * 2 + 1)) == 0x07;
    case display::Chunky320: {
        const uint8_t grey = reader::dynamicPalette.entryCache[0][7];
        const int width = l.wide ? 2 : 1, left = l.wide ? 80 + 2 * column : 120 + column;
        for (int x = left; x < left + width; ++x)
            for (int y = 2 * row; y < 2 * row + 2; ++y)
                if (grey == 0 || pc::inspectLinear(0xA0000 + uint32_t(y * 320 + x)) != grey) return false;
        return true;
    }
    default: {
        const int width = l.wide ? 4 : 2, left = l.wide ? 160 + 4 * column : 240 + 2 * column;
        for (int x = left; x < left + width; ++x)
            for (int y = 4 * row; y < 4 * row + 4; ++y)
                if (planarPixel(x, y) != 7) return false;
        return true;
    }
    }
}

class AnsimationTest : public ReaderTest {
protected:
    void start(const Layout& l) {
        setUp(l.layout, shell::Ansimation);
        reader::wideFlag = l.wide;
    }
};

// Lines of 80 full blocks without line ends wrap into the row below the screen and are
// scrolled up from there: every row keeps all of its pixels, no stripes.
TEST_F(AnsimationTest, WrappedLinesScrollUpWhole) {
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        start(l);
        std::string text;
        for (int i = 0; i < l.rows + 30; ++i) text += std::string(80, fullBlock[0]);
        feed(text);
        for (int row = 0; row < l.rows; ++row)
            for (int column = 0; column < 80; ++column)
                ASSERT_TRUE(fullBlockAt(l, row, column)) << "row " << row << " column " << column;
    }
}

// A full line wraps into the row below the screen and three more blocks follow there; the
// carriage return and the line feed scroll twice. The row below is blank after each scroll,
// so the blocks show once and the cursor's row holds only what is drawn into it.
TEST_F(AnsimationTest, RowBelowTheScreenIsBlankAfterEachScroll) {
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        start(l);
        feed(std::string(size_t(l.rows - 1), '\n') + std::string(80, fullBlock[0]) + std::string(3, fullBlock[0]) +
             "\r\n" + esc("40C") + fullBlock);
        const int bottom = l.rows - 1;
        for (int column = 0; column < 80; ++column) {
            ASSERT_TRUE(fullBlockAt(l, bottom - 2, column)) << column;
            ASSERT_EQ(fullBlockAt(l, bottom - 1, column), column < 3) << column;
            ASSERT_EQ(fullBlockAt(l, bottom, column), column == 40) << column;
        }
    }
}

// In Ansimation the saved cursor belongs to the screen, which an erase-display keeps: "u"
// still restores it. (Scrollback drops it with the lines it pointed into.)
TEST_F(AnsimationTest, SavedCursorSurvivesEraseDisplay) {
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        start(l);
        feed("line1\r\nAB" + esc("s") + esc("2J") + esc("u"));
        EXPECT_EQ(reader::cursorColumn, 2);
        EXPECT_EQ(reader::cursorOffset, reader::homeOffset + reader::rowBytes + 2 * reader::bytesPerCell);
        feed(fullBlock);
        EXPECT_TRUE(fullBlockAt(l, 1, 2));
        EXPECT_FALSE(fullBlockAt(l, 0, 0));
    }
}

}  // namespace
