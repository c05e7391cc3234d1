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
    void TearDown() override { bgi::closegraph(); }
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

}  // namespace
