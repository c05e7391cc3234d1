// What the edge-case inputs put on the EGA screen through the real graphics library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "viewer_fixture.h"

namespace {

class Pixels : public riptest::Viewer {
protected:
    void SetUp() override {
        Viewer::SetUp();
        int driver = bgi::EGA, mode = bgi::EGAHI;
        bgi::initgraph(&driver, &mode, "");
        ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    }
    void TearDown() override {
        rip::releaseRipClipboard();
        bgi::closegraph();
    }
    static void run(const std::string& text) {
        std::string block = text;
        block.push_back('\0');
        rip::runRipBlock(block.data());
    }
    static int at(int x, int y) { return int(bgi::getpixel(x, y)); }
    static std::vector<int> area(int width, int height) {
        std::vector<int> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(at(x, y));
        return pixels;
    }
};

TEST_F(Pixels, PixelColourComesFromC) {
    run("|X0909|c0F|X0A0A");
    EXPECT_EQ(at(9, 9), 0);
    EXPECT_EQ(at(10, 10), 15);
    run("|c0C");
    bgi::setcolor(9);  // the drawing colour is not the pixel colour
    run("|X0B0B");
    EXPECT_EQ(at(11, 11), 12);
}

TEST_F(Pixels, ClosedFilledAndOpenTriangles) {
    run("|c0E|P03000010001010");
    EXPECT_EQ(at(36, 18), 14);  // the right edge
    EXPECT_EQ(at(18, 18), 14);  // the closing edge back to (0, 0)
    EXPECT_EQ(at(30, 10), 0);   // inside stays empty

    run("|E|S010C|p03000010001010");
    EXPECT_EQ(at(30, 10), 12);
    EXPECT_EQ(at(10, 30), 0);

    run("|E|l03000010001010");
    EXPECT_EQ(at(18, 0), 14);
    EXPECT_EQ(at(36, 18), 14);
    EXPECT_EQ(at(18, 18), 0);  // not closed
    EXPECT_EQ(bgi::getx(), 36);
    EXPECT_EQ(bgi::gety(), 36);
}

TEST_F(Pixels, CopiedSquarePastedAtFiveFive) {
    run("|c0F|L00001010|1C0000101000|1P0505001");
    EXPECT_EQ(at(41, 41), 15);  // the copy's last pixel
    EXPECT_EQ(at(40, 41), 0);
    EXPECT_EQ(at(3, 3), 15);    // the original outside the pasted square
    EXPECT_EQ(at(20, 5), 0);
}

// The continuation inside a text vanishes: the same pixels as the text without it.
TEST_F(Pixels, TextWithAContinuationDrawsAsOneLine) {
    run("|c0F|Y00000100|@0000AB\\\r\nCD|");
    const std::vector<int> drawn = area(40, 8);
    run("|E");
    bgi::outtextxy(0, 0, "ABCD");
    EXPECT_EQ(drawn, area(40, 8));
    EXPECT_NE(drawn, std::vector<int>(40 * 8, 0));
}

// The smallest pictures that artists' files rely on, each with pixels that show it drawn
// as they drew it.
struct Probe {
    int x, y, colour;
};
struct PictureCase {
    const char* what;
    std::string text;
    std::vector<Probe> probes;
};

TEST_F(Pixels, PicturesAsTheirArtistsDrewThem) {
    const PictureCase cases[] = {
        {"a copy pastes many times",
         "!|*|S010F|B00000909|1C000009090|1P0A000000|1P14000000|#",
         {{10, 0, 15}, {19, 9, 15}, {20, 0, 0}, {40, 0, 15}, {49, 9, 15}, {50, 9, 0}}},
        {"\\! is a character of the text",
         "!|*|=00000001|c0F|@0A0AHi\\!|c0C|L00140A14|#",
         // The ! of the 8 x 8 font has its stem in columns 2 and 3; a c has nothing in its top row.
         {{28, 10, 15}, {28, 13, 15}, {28, 15, 0}, {0, 40, 12}, {10, 40, 12}, {11, 40, 0}}},
        {"a parameter ends at its |",
         "!|*|=00000001|cC|L00000A00|#",
         {{0, 0, 12}, {10, 0, 12}, {11, 0, 0}, {5, 1, 0}}},
        {"a level-1 command is not its level-0 namesake",
         "!|*|S010F|1B0000140A00000000000000|#",
         {{0, 0, 0}, {20, 5, 0}, {40, 10, 0}}},
        {"a fill seeded in a bold letter's stem colours the inside of the letter and nothing else",
         "!|*|c0F|Y0A000400|@0A0AH|S010E|F0E0Z0F|#",
         // The H's box is 10..33 by 30..70: its capitals start 7 below y, its baseline is 60 below;
         // its stems are 8 wide, their outlines in columns 10, 18, 25 and 33.
         {{14, 35, 14}, {12, 31, 14}, {17, 69, 14}, {21, 50, 14}, {29, 35, 14}, {10, 35, 15}, {18, 35, 15},
          {14, 30, 15}, {21, 35, 0}, {21, 65, 0}, {9, 35, 0}, {14, 29, 0}, {34, 50, 0}, {14, 71, 0}}},
        {"stroked text stands on its baseline the capitals' and descenders' height below y",
         "!|*|c0F|Y01000400|@0000I|#",
         // The triplex I: baseline at 24 + 7, capitals 21 high, its stem in column 4.
         {{4, 31, 15}, {4, 32, 0}, {4, 10, 15}, {4, 9, 0}}},
        {"a dotted line starts with its top bit",
         "!|*|c0F|=01000001|L00000F00|#",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 15}, {3, 0, 15}, {4, 0, 0}, {6, 0, 15}}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        run("|v00000HR9P|E");
        bgi::setcolor(15);
        bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
        run(c.text);
        for (const Probe& p : c.probes) EXPECT_EQ(at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
        rip::releaseRipClipboard();
    }
}

}  // namespace
