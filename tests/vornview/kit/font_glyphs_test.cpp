// The shell's font: the table matches its text drawing, the progress bar's glyphs, the
// check mark, and the shapes the art relies on.
#include <gtest/gtest.h>

#include <bitset>
#include <fstream>
#include <sstream>
#include <string>

#include "vornview/kit/shell_font.h"

namespace {

int pixels(int code) {
    int n = 0;
    for (int row = 0; row < 16; ++row) n += int(std::bitset<8>(shell::shellFont[code * 16 + row]).count());
    return n;
}

TEST(ShellFont, TableMatchesItsTextDrawing) {
    std::ifstream in(std::string(VV_SOURCE_DIR) + "/assets/shell/shell_font.txt");
    ASSERT_TRUE(in);
    std::string line;
    int glyphs = 0;
    while (std::getline(in, line)) {
        if (line.rfind("glyph ", 0) != 0) continue;
        int code = std::stoi(line.substr(6, 2), nullptr, 16);
        ++glyphs;
        for (int row = 0; row < 16; ++row) {
            ASSERT_TRUE(std::getline(in, line));
            uint8_t bits = 0;
            for (int x = 0; x < 8; ++x)
                if (line[size_t(x)] == '#') bits |= uint8_t(0x80 >> x);
            EXPECT_EQ(shell::shellFont[code * 16 + row], bits) << "glyph " << code << " row " << row;
        }
    }
    EXPECT_EQ(glyphs, 256);
}

// E0h-E6h: solid bars 1 to 7 pixel columns wide from the left; E7h the full block.
TEST(ShellFont, ProgressBarGlyphs) {
    for (int width = 1; width <= 8; ++width) {
        uint8_t expected = uint8_t(0xFF00 >> width);
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(shell::shellFont[(0xDF + width) * 16 + row], expected) << "glyph " << 0xDF + width << " row " << row;
    }
}

// FBh: a check mark: a short stroke down to the lowest point at the left, a long stroke
// up to the top at the right.
TEST(ShellFont, CheckMark) {
    const uint8_t* g = &shell::shellFont[0xFB * 16];
    int top = -1, bottom = -1;
    for (int row = 0; row < 16; ++row)
        if (g[row]) {
            if (top < 0) top = row;
            bottom = row;
        }
    ASSERT_GE(top, 0);
    EXPECT_GE(bottom - top, 6) << "tall enough to read";
    EXPECT_GE(g[top] & 0x0F, 1) << "the top is at the right";
    EXPECT_EQ(g[bottom] & 0x0F, 0) << "the bottom point is left of the right edge";
    EXPECT_NE(g[bottom] & 0xF0, 0);
    bool leftArm = false;
    for (int row = top; row < bottom; ++row) leftArm |= (g[row] & 0xC0) != 0;
    EXPECT_TRUE(leftArm) << "a stroke rises to the left";
}

TEST(ShellFont, ShapesTheArtUses) {
    EXPECT_EQ(pixels(0x00), 0);
    EXPECT_EQ(pixels(0x20), 0);
    EXPECT_EQ(pixels(0xFF), 0);
    EXPECT_EQ(pixels(0xDB), 128);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(shell::shellFont[0xDC * 16 + row], row < 8 ? 0x00 : 0xFF) << "lower half, row " << row;
        EXPECT_EQ(shell::shellFont[0xDF * 16 + row], row < 8 ? 0xFF : 0x00) << "upper half, row " << row;
        EXPECT_EQ(shell::shellFont[0xDD * 16 + row], 0xF0) << "left half, row " << row;
        EXPECT_EQ(shell::shellFont[0xDE * 16 + row], 0x0F) << "right half, row " << row;
    }
    EXPECT_LT(pixels(0xB0), pixels(0xB1));
    EXPECT_LT(pixels(0xB1), pixels(0xB2));
    EXPECT_LT(pixels(0xB2), pixels(0xDB));
    for (int c = 0x21; c <= 0x7E; ++c) EXPECT_GT(pixels(c), 0) << "printable " << c;
}

}  // namespace
