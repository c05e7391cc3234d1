// The picture's scale and 4:3 stretch: rows and pixels repeated by nearest neighbour, in any
// number of bytes per pixel, and the stretch each display mode's screen takes.
#include <gtest/gtest.h>

#include <vector>

#include "host/render/picture_scale.h"

namespace render {
namespace {

// The output rows of `rows` source rows of `width` pixels, pixel (x, y) = bytes y*16+x+b.
std::vector<std::vector<uint8_t>> scaled(int width, int rows, int bytesPerPixel, const ScaleRule& rule) {
    std::vector<std::vector<uint8_t>> out;
    const int outBytes = scaledWidth(width, rule) * bytesPerPixel;
    RowScaler scaler(width, bytesPerPixel, rule, [&](const uint8_t* row) {
        out.emplace_back(row, row + outBytes);
        return true;
    });
    std::vector<uint8_t> row(size_t(width * bytesPerPixel));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytesPerPixel; ++b) row[size_t(x * bytesPerPixel + b)] = uint8_t(y * 16 + x + 100 * b);
        EXPECT_TRUE(scaler.row(row.data()));
    }
    return out;
}

TEST(PictureScale, StretchOfEachScreenShownAt4By3) {
    struct Case {
        int width, height, num, den;
    };
    const Case cases[] = {{640, 400, 6, 5},  {720, 400, 27, 20}, {640, 350, 48, 35}, {720, 350, 54, 35},
                          {320, 200, 6, 5},  {640, 480, 1, 1},   {320, 400, 1, 1},   {0, 0, 1, 1}};
    for (const Case& c : cases) {
        const ScaleRule rule = aspectStretch(c.width, c.height);
        EXPECT_EQ(rule.stretchNum, c.num) << c.width << "x" << c.height;
        EXPECT_EQ(rule.stretchDen, c.den) << c.width << "x" << c.height;
        EXPECT_EQ(rule.factor, 1);
    }
    EXPECT_EQ(scaledHeight(400, aspectStretch(640, 400)), 480);
    EXPECT_EQ(scaledHeight(400, aspectStretch(720, 400)), 540);
    EXPECT_EQ(scaledHeight(350, aspectStretch(640, 350)), 480);
}

TEST(PictureScale, WholeFactorRepeatsEachPixelAndRowInAnyPixelSize) {
    for (int bytesPerPixel : {1, 3, 4}) {
        for (int factor : {1, 2, 3, 8}) {
            ScaleRule rule;
            rule.factor = factor;
            auto out = scaled(5, 3, bytesPerPixel, rule);
            ASSERT_EQ(out.size(), size_t(3 * factor));
            for (int y = 0; y < 3 * factor; ++y)
                for (int x = 0; x < 5 * factor; ++x)
                    for (int b = 0; b < bytesPerPixel; ++b)
                        ASSERT_EQ(out[size_t(y)][size_t(x * bytesPerPixel + b)],
                                  uint8_t((y / factor) * 16 + x / factor + 100 * b))
                            << bytesPerPixel << " bytes, factor " << factor << ", (" << x << "," << y << ")";
        }
    }
}

TEST(PictureScale, FourHundredLinesBecomeFourHundredEightyByFiveToSix) {
    // Every fifth source row (4, 9, 14, ...) is shown twice: rows 0-4 become 0,1,2,3,4,4.
    auto out = scaled(2, 400, 1, aspectStretch(640, 400));
    ASSERT_EQ(out.size(), 480u);
    for (int y = 0; y < 480; ++y) EXPECT_EQ(out[size_t(y)][0], uint8_t(((5 * y + 4) / 6) * 16)) << y;
    // A picture of 16-line text rows: 19 or 20 rows each, 96 for every five text rows.
    auto text = scaled(1, 80, 1, aspectStretch(640, 400));
    ASSERT_EQ(text.size(), 96u);
    // With a factor, factor and stretch make one ratio: 2 x 6/5 = 12 rows for every 5.
    ScaleRule both = aspectStretch(640, 400);
    both.factor = 2;
    auto twice = scaled(3, 10, 4, both);
    ASSERT_EQ(twice.size(), 24u);
    EXPECT_EQ(twice[0].size(), size_t(3 * 2 * 4));
    const int sourceOf[24] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9, 9, 9};
    for (int y = 0; y < 24; ++y) EXPECT_EQ(twice[size_t(y)][0], uint8_t(sourceOf[y] * 16)) << y;
}

TEST(PictureScale, OddHeightsAndARefusedRowStop) {
    // 7 rows at 27/20: floor(7 * 1.35) = 9, every row at least once.
    auto out = scaled(1, 7, 1, aspectStretch(720, 400));
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(scaledHeight(7, aspectStretch(720, 400)), 9);
    std::vector<int> seen;
    for (const auto& row : out)
        if (seen.empty() || seen.back() != row[0] / 16) seen.push_back(row[0] / 16);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ScaleRule rule;
    rule.factor = 3;
    int taken = 0;
    RowScaler scaler(1, 1, rule, [&](const uint8_t*) { return ++taken < 2; });
    const uint8_t pixel = 7;
    EXPECT_FALSE(scaler.row(&pixel));
    EXPECT_EQ(taken, 2);
}

}  // namespace
}  // namespace render
