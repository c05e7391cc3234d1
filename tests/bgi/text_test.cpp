// The stroked fonts measure and ink as BGI's own: expected values come from the metrics file
// of BGI's fonts that the stroke tables are built from, never from the tables themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bgi_fixture.h"
#include "support/bgi_metrics.h"

namespace {

using namespace bgi;

using testsupport::BgiFont;
using testsupport::bgiFonts;
using testsupport::CharBox;
using testsupport::sizeDiv;
using testsupport::sizeMult;

// Font units in pixels at a size, to the nearest pixel (halves upwards): the measures.
int pixels(int units, int size) { return int(std::floor(double(units) * sizeMult[size] / sizeDiv[size] + 0.5)); }
// Font units in pixels at a size, cut toward zero: where strokes go from a character's start.
int cut(int units, int size) { return units * sizeMult[size] / sizeDiv[size]; }

int bgiWidth(int font, const std::string& text) {
    int units = 0;
    for (unsigned char c : text) {
        auto it = bgiFonts().at(font).chars.find(c);
        units += it == bgiFonts().at(font).chars.end() ? 0 : it->second.width;
    }
    return units;
}

class StrokedText : public bgitest::Graphics {
protected:
    void SetUp() override {
        bgitest::Graphics::SetUp();
        ASSERT_EQ(bgiFonts().size(), 10u) << "metrics file not read";
    }
    struct Ink {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    };
    // The box of every lit pixel inside a window of the screen.
    static Ink inkIn(int left, int top, int right, int bottom) {
        Ink ink;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (bgitest::planePixel(x, y)) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
};

TEST_F(StrokedText, TextwidthAndTextheightAreBgisAtEverySizeInBothDirections) {
    const std::string samples[] = {"HHHHHHHHHH", "Hello, World!", "Ag Wy 4!", "{|}~\x7F", "i", "Text at 527"};
    for (int font = TRIPLEX_FONT; font <= BOLD_FONT; ++font)
        for (int direction : {HORIZ_DIR, VERT_DIR})
            for (int size = 1; size <= 10; ++size) {
                settextstyle(font, direction, size);
                ASSERT_EQ(graphresult(), grOk);
                EXPECT_EQ(textheight("H"), pixels(bgiFonts().at(font).cap, size)) << font << " size " << size;
                for (const std::string& text : samples)
                    EXPECT_EQ(textwidth(text.c_str()), pixels(bgiWidth(font, text), size))
                        << font << " size " << size << " '" << text << "'";
            }
}

// Every code, those the font lacks included (they advance by nothing).
TEST_F(StrokedText, EveryCharacterAdvancesByBgisWidth) {
    for (int font = TRIPLEX_FONT; font <= BOLD_FONT; ++font) {
        settextstyle(font, HORIZ_DIR, 4);
        for (int code = 1; code <= 255; ++code) {
            char one[2] = {char(code), 0};
            EXPECT_EQ(textwidth(one), bgiWidth(font, one)) << font << " code " << code;
        }
    }
}

// Each glyph's ink fills BGI's box for its character: horizontal text stands on its baseline,
// the capitals' height and the descenders' depth below y; vertical text turns it a quarter
// counter-clockwise.
TEST_F(StrokedText, InkFillsBgisBoxAtSizesFourAndSevenInBothDirections) {
    const int x0 = 200, y0 = 60;
    for (int font = TRIPLEX_FONT; font <= BOLD_FONT; ++font)
        for (unsigned char c : std::string("HAgW0!~")) {
            const CharBox& box = bgiFonts().at(font).chars.at(c);
            if (box.blank()) continue;
            for (int size : {4, 7})
                for (int direction : {HORIZ_DIR, VERT_DIR}) {
                    clearviewport();
                    settextstyle(font, direction, size);
                    const char one[2] = {char(c), 0};
                    outtextxy(x0, y0, one);
                    Ink ink = inkIn(x0 - 20, y0 - 20, x0 + 160, y0 + 160);
                    const int baseline = cut(bgiFonts().at(font).cap - bgiFonts().at(font).descender, size);
                    const int toInkTop = baseline - cut(box.top, size), toInkBottom = baseline - cut(box.bottom, size);
                    Ink want;
                    if (direction == HORIZ_DIR) {
                        want = {x0 + cut(box.left, size), y0 + toInkTop, x0 + cut(box.right, size), y0 + toInkBottom};
                    } else {
                        int last = y0 + pixels(box.width, size) - 1;
                        want = {x0 + toInkTop, last - cut(box.right, size), x0 + toInkBottom, last - cut(box.left, size)};
                    }
                    std::string where = "font " + std::to_string(font) + " '" + one + "' size " +
                                        std::to_string(size) + (direction == HORIZ_DIR ? " horizontal" : " vertical");
                    EXPECT_EQ(ink.left, want.left) << where;
                    EXPECT_EQ(ink.top, want.top) << where;
                    EXPECT_EQ(ink.right, want.right) << where;
                    EXPECT_EQ(ink.bottom, want.bottom) << where;
                }
        }
}

// The bold font is an outline font: at every size a fill seeded inside the stem of an I colours
// the inside of the stem and nothing else, and a fill from outside leaves the stem as it was.
TEST_F(StrokedText, BoldLettersAreHollowAtEverySize) {
    const BgiFont& bold = bgiFonts().at(BOLD_FONT);
    const CharBox& box = bold.chars.at('I');
    for (int size = 1; size <= 10; ++size) {
        clearviewport();
        settextstyle(BOLD_FONT, HORIZ_DIR, size);
        setcolor(WHITE);
        outtextxy(50, 50, "I");
        const int baseline = 50 + cut(bold.cap - bold.descender, size);
        const int left = 50 + cut(box.left, size), right = 50 + cut(box.right, size);
        const int top = baseline - cut(box.top, size), bottom = baseline - cut(box.bottom, size);
        setfillstyle(SOLID_FILL, YELLOW);
        floodfill((left + right) / 2, (top + bottom) / 2, WHITE);
        const int inside = countColour(YELLOW, left, top, right, bottom);
        EXPECT_GT(inside, (right - left - 1) * (bottom - top - 1) / 2) << "size " << size;
        EXPECT_EQ(countColour(YELLOW), inside) << "size " << size;
        EXPECT_EQ(countColour(WHITE, left, top, right, bottom), 2 * (right - left + bottom - top)) << "size " << size;
        setfillstyle(SOLID_FILL, RED);
        floodfill(10, 10, WHITE);
        EXPECT_EQ(countColour(YELLOW), inside) << "size " << size;
    }
}

// The small font's "HHHHHHHHHH" at size 4: 59 x 7 pixels of ink, as in BGI.
TEST_F(StrokedText, SmallFontLineInksAsBgis) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outtextxy(100, 100, "HHHHHHHHHH");
    Ink ink = inkIn(0, 0, 639, 349);
    EXPECT_EQ(ink.right - ink.left + 1, 59);
    EXPECT_EQ(ink.bottom - ink.top + 1, 7);
}

// Justified text is placed by BGI's measures: the small font's "HHHHHHHHHH" at size 4 is 60
// pixels wide (ten advances of 6), the ink of each H 5 x 7 pixels, and it is placed across by
// its cap and descender together, 9 pixels: top-justified, its baseline is 9 below y; centred,
// 5; bottom-justified, on y.
TEST_F(StrokedText, JustifiedTextSitsByBgisMeasures) {
    struct Case {
        int horiz, vert;
        Ink ink;
    } cases[] = {
        {LEFT_TEXT, TOP_TEXT, {300, 103, 358, 109}},      {CENTER_TEXT, TOP_TEXT, {270, 103, 328, 109}},
        {RIGHT_TEXT, TOP_TEXT, {240, 103, 298, 109}},     {LEFT_TEXT, CENTER_TEXT, {300, 99, 358, 105}},
        {CENTER_TEXT, CENTER_TEXT, {270, 99, 328, 105}},  {RIGHT_TEXT, BOTTOM_TEXT, {240, 94, 298, 100}},
    };
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    for (const Case& c : cases) {
        clearviewport();
        settextjustify(c.horiz, c.vert);
        outtextxy(300, 100, "HHHHHHHHHH");
        Ink ink = inkIn(0, 0, 639, 349);
        EXPECT_EQ(ink.left, c.ink.left) << c.horiz << "," << c.vert;
        EXPECT_EQ(ink.top, c.ink.top) << c.horiz << "," << c.vert;
        EXPECT_EQ(ink.right, c.ink.right) << c.horiz << "," << c.vert;
        EXPECT_EQ(ink.bottom, c.ink.bottom) << c.horiz << "," << c.vert;
    }
}

}  // namespace
