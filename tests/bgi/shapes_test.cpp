// What the shapes, fills, palette, images and text put in the planes, pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bgi_fixture.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"

using namespace bgi;
using bgitest::planePixel;

namespace {

class Shapes : public bgitest::Graphics {
protected:
    static uint8_t attributeRegister(uint8_t index) {
        pc::inp(0x3DA);
        pc::outp(0x3C0, uint8_t(index | 0x20));
        return pc::inp(0x3C1);
    }
};

TEST_F(Shapes, CirclesAreCorrectedByTheAspectRatioAndEllipsesAreNot) {
    circle(320, 175, 100);
    EXPECT_EQ(planePixel(420, 175), WHITE);
    EXPECT_EQ(planePixel(220, 175), WHITE);
    EXPECT_EQ(planePixel(320, 175 - 78), WHITE);  // 100 * 7750 / 10000, rounded
    EXPECT_EQ(planePixel(320, 175 + 78), WHITE);
    EXPECT_EQ(planePixel(320, 175 - 79), 0);
    ellipse(100, 100, 0, 360, 30, 30);
    EXPECT_EQ(planePixel(100, 70), WHITE);
    EXPECT_EQ(planePixel(130, 100), WHITE);
    // A radius of 0 is one pixel.
    setcolor(RED);
    circle(500, 300, 0);
    EXPECT_EQ(countColour(RED), 1);
}

TEST_F(Shapes, ArcsRunCounterClockwiseFromThreeOClockAndWrapAround) {
    setcolor(YELLOW);
    arc(200, 150, 0, 90, 50);  // right to top
    EXPECT_EQ(planePixel(250, 150), YELLOW);
    EXPECT_EQ(planePixel(200, 150 - 39), YELLOW);
    EXPECT_EQ(planePixel(150, 150), 0);
    EXPECT_EQ(planePixel(200, 150 + 39), 0);
    setcolor(CYAN);
    ellipse(400, 150, 270, 90, 40, 30);  // bottom through right to top
    EXPECT_EQ(planePixel(440, 150), CYAN);
    EXPECT_EQ(planePixel(400, 180), CYAN);
    EXPECT_EQ(planePixel(400, 120), CYAN);
    EXPECT_EQ(planePixel(360, 150), 0);
}

TEST_F(Shapes, PieSliceFillsItsWedgeAndOutlinesItsRadii) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, RED);
    pieslice(300, 200, 0, 90, 60);
    EXPECT_EQ(planePixel(320, 190), RED);   // inside the quarter
    EXPECT_EQ(planePixel(280, 190), 0);     // the other side
    EXPECT_EQ(planePixel(330, 200), WHITE);  // the radius along 0 degrees
    EXPECT_EQ(planePixel(300, 170), WHITE);  // the radius along 90 degrees
}

// Fill colour pixels 4-connected to the screen's edge through pixels not of the outline: a
// fill that pokes out of its outline, or an outline with a gap, shows here.
int fillOutsideOutline(int outline, int fill) {
    std::vector<uint8_t> seen(640 * 350, 0);
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < 640; ++x) stack.insert(stack.end(), {{x, 0}, {x, 349}});
    for (int y = 0; y < 350; ++y) stack.insert(stack.end(), {{0, y}, {639, y}});
    int count = 0;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || y < 0 || x > 639 || y > 349 || seen[size_t(y * 640 + x)]) continue;
        seen[size_t(y * 640 + x)] = 1;
        const int colour = planePixel(x, y);
        if (colour == outline) continue;
        count += colour == fill;
        stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    return count;
}

// Small shapes that a flood fill beside them must not leak past: each filled shape keeps its
// fill inside its outline and the outline closed (pie slices and sectors once filled a pixel
// past their arc, where a neighbour's outline lay), a closed polyline keeps a fill in at its
// joints, and an arc meets the lines drawn to its end points, rounded as the arc's end
// coordinates are, as a midpoint walk's flat top and bottom do.
TEST_F(Shapes, OutlinesStayClosedAndFillsStayInside) {
    struct Case {
        const char* name;
        void (*draw)();
    };
    const Case cases[] = {
        {"pie slice", [] { pieslice(313, 220, 34, 211, 91); }},
        {"pie slice over 180 degrees", [] { pieslice(209, 150, 61, 42, 88); }},
        {"thin pie slice", [] { pieslice(329, 125, 238, 100, 52); }},
        {"sector", [] { sector(361, 130, 213, 303, 101, 96); }},
        {"narrow sector", [] { sector(269, 133, 46, 378, 3, 9); }},
        {"flat sector", [] { sector(390, 224, 10, 422, 133, 91); }},
        {"filled ellipse", [] { fillellipse(300, 170, 140, 9); }},
        {"filled polygon", [] {
             const int points[] = {120, 60, 500, 90, 310, 300, 300, 120};
             fillpoly(4, points);
         }},
        {"thick filled polygon", [] {
             setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
             const int points[] = {120, 60, 500, 90, 310, 300};
             fillpoly(3, points);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearviewport();
        setcolor(WHITE);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        setfillstyle(SOLID_FILL, RED);
        c.draw();
        EXPECT_GT(countColour(RED), 0);
        EXPECT_EQ(fillOutsideOutline(WHITE, RED), 0);
    }
}

TEST_F(Shapes, PolylineJointsKeepAFillIn) {
    for (int thickness : {NORM_WIDTH, THICK_WIDTH}) {
        clearviewport();
        setlinestyle(SOLID_LINE, 0, thickness);
        moveto(100, 100);
        for (const auto& [x, y] : {std::pair{160, 103}, {163, 170}, {101, 171}, {100, 100}}) lineto(x, y);
        setfillstyle(SOLID_FILL, RED);
        floodfill(130, 130, WHITE);
        EXPECT_EQ(countColour(RED, 0, 0, 639, 99) + countColour(RED, 0, 172, 639, 349), 0) << thickness;
        EXPECT_GT(countColour(RED), 3000) << thickness;
    }
}

TEST_F(Shapes, ArcsMeetTheirRoundedEndPoints) {
    struct Case {
        int x, y, start, end, xradius, yradius;
    };
    const Case cases[] = {
        {211, 176, 83, 120, 97, 17}, {387, 121, 181, 305, 144, 25}, {220, 173, 87, 314, 149, 21},
        {357, 196, 316, 149, 1, 83}, {300, 175, 10, 80, 60, 2},     {300, 175, 95, 265, 120, 40},
    };
    for (const Case& c : cases) {
        clearviewport();
        ellipse(c.x, c.y, c.start, c.end, c.xradius, c.yradius);
        for (int angle : {c.start, c.end}) {
            const double t = angle * 3.14159265358979323846 / 180;
            const int ex = c.x + int(std::lround(c.xradius * std::cos(t)));
            const int ey = c.y - int(std::lround(c.yradius * std::sin(t)));
            int touching = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touching += planePixel(ex + dx, ey + dy) == WHITE;
            EXPECT_GT(touching, 0) << "ellipse " << c.x << "," << c.y << " " << c.start << "-" << c.end << " "
                                   << c.xradius << "x" << c.yradius << " at " << angle;
        }
    }
}

// Where an ellipse is flat each column takes its nearest row: a circle of radius 10 (8 high
// by the aspect ratio) has a top of seven pixels, not a single one above a run of eleven.
TEST_F(Shapes, EllipseTopsAreFlatRuns) {
    circle(100, 100, 10);
    for (int x = 97; x <= 103; ++x) EXPECT_EQ(planePixel(x, 92), WHITE) << x;
    EXPECT_EQ(planePixel(96, 92), 0);
    EXPECT_EQ(planePixel(104, 92), 0);
    EXPECT_EQ(planePixel(100, 93), 0);
}

// Whatever the line style, the two radii of a pie slice or a sector are solid lines.
TEST_F(Shapes, PieRadiiAreSolidInEveryLineStyle) {
    struct Case {
        const char* name;
        int style;
        unsigned pattern;
        bool sectorCall;
    };
    const Case cases[] = {
        {"pieslice dotted", DOTTED_LINE, 0, false},  {"pieslice dashed", DASHED_LINE, 0, false},
        {"pieslice user", USERBIT_LINE, 0x0101, false}, {"sector dotted", DOTTED_LINE, 0, true},
        {"sector center", CENTER_LINE, 0, true},     {"sector user", USERBIT_LINE, 0x8000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearviewport();
        setcolor(WHITE);
        setfillstyle(SOLID_FILL, RED);
        setlinestyle(c.style, c.pattern, NORM_WIDTH);
        // From 0 to 180 degrees: both radii lie on the centre's row, to the right and left.
        if (c.sectorCall)
            sector(300, 200, 0, 180, 60, 40);
        else
            pieslice(300, 200, 0, 180, 60);
        for (int x = 240; x <= 360; ++x) ASSERT_EQ(planePixel(x, 200), WHITE) << x;
    }
}

TEST_F(Shapes, FloodFillStopsAtTheBorderAndLeavesOtherColoursInside) {
    setcolor(WHITE);
    rectangle(10, 10, 100, 60);
    putpixel(50, 30, GREEN);
    setfillstyle(SOLID_FILL, BLUE);
    floodfill(20, 20, WHITE);
    // The green pixel is not the border colour: it is filled over.
    EXPECT_EQ(countColour(BLUE), 89 * 49);
    EXPECT_EQ(planePixel(50, 30), BLUE);
    EXPECT_EQ(planePixel(9, 9), 0);
    EXPECT_EQ(countColour(WHITE), 2 * 91 + 2 * 49);
    // Filling with the border colour itself: the outside goes white, the inside stays.
    setfillstyle(SOLID_FILL, WHITE);
    floodfill(200, 200, WHITE);
    EXPECT_EQ(countColour(BLUE), 89 * 49);
    EXPECT_EQ(planePixel(639, 349), WHITE);
    EXPECT_EQ(planePixel(50, 30), BLUE);
}

// A comb of 319 one-pixel teeth joined at the foot, and a checkerboard that 4-connected
// filling cannot cross: the fill takes exactly the free pixels it can reach.
TEST_F(Shapes, FloodFillOfACombAndACheckerboard) {
    setcolor(WHITE);
    for (int x = 1; x < 639; x += 2) line(x, 0, x, 340);
    setfillstyle(SOLID_FILL, RED);
    floodfill(0, 0, WHITE);
    EXPECT_EQ(countColour(RED), 321 * 341 + 640 * 9);  // the even columns and 639, then the foot
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 639, 349);
    for (int y = 0; y < 350; ++y)
        for (int x = y & 1; x < 640; x += 2) putpixel(x, y, WHITE);
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(1, 0, WHITE);
    EXPECT_EQ(countColour(GREEN), 1);
}

TEST_F(Shapes, FloodFillIsClippedToTheViewport) {
    setviewport(100, 100, 199, 149, 1);
    setfillstyle(SOLID_FILL, MAGENTA);
    floodfill(5, 5, WHITE);
    EXPECT_EQ(countColour(MAGENTA), 100 * 50);
    EXPECT_EQ(countColour(MAGENTA, 100, 100, 199, 149), 100 * 50);
}

// Tangled outlines in two colours inside a viewport, filled with a user pattern up to one of
// them: the fill takes exactly the pixels 4-connected to the seed that are not the border
// colour and lie in the viewport, each in the pattern; nothing else changes.
TEST_F(Shapes, FloodFillTakesTheConnectedAreaInsideTheBorderInThePattern) {
    struct View {
        int left, top, right, bottom;
        bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    } const view{20, 10, 619, 339};
    uint32_t state = 7;
    auto random = [&](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % uint32_t(n));
    };
    const char pattern[8] = {char(0x81), 0x42, 0x24, 0x18, 0x7E, char(0xF0), 0x0F, char(0xAA)};
    for (int picture = 0; picture < 3; ++picture) {
        setviewport(0, 0, 639, 349, 1);
        clearviewport();
        for (int i = 0; i < 40; ++i) {
            setcolor(random(2) ? YELLOW : CYAN);
            line(random(680) - 20, random(370) - 10, random(680) - 20, random(370) - 10);
            circle(random(640), random(350), random(90));
        }
        std::vector<int> before(640 * 350);
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) before[size_t(y * 640 + x)] = planePixel(x, y);
        int sx, sy;
        do {
            sx = view.left + random(600);
            sy = view.top + random(330);
        } while (before[size_t(sy * 640 + sx)] == YELLOW);

        std::vector<char> area(640 * 350, 0);
        std::vector<std::pair<int, int>> todo{{sx, sy}};
        area[size_t(sy * 640 + sx)] = 1;
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (!view.contains(n[0], n[1])) continue;
                size_t i = size_t(n[1] * 640 + n[0]);
                if (area[i] || before[i] == YELLOW) continue;
                area[i] = 1;
                todo.push_back({n[0], n[1]});
            }
        }

        setviewport(view.left, view.top, view.right, view.bottom, 1);
        setfillpattern(pattern, RED);
        floodfill(sx - view.left, sy - view.top, YELLOW);
        int mismatches = 0;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                size_t i = size_t(y * 640 + x);
                int expected = area[i] ? ((uint8_t(pattern[y & 7]) << (x & 7)) & 0x80 ? RED : BLACK) : before[i];
                if (planePixel(x, y) != expected && ++mismatches <= 5)
                    ADD_FAILURE() << "picture " << picture << " pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(mismatches, 0) << "picture " << picture;
    }
}

TEST_F(Shapes, XorLinesToggleAndCopyLinesReplace) {
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 99, 9);
    setwritemode(XOR_PUT);
    setcolor(LIGHTRED);
    line(0, 5, 99, 5);
    EXPECT_EQ(planePixel(50, 5), BLUE ^ LIGHTRED);
    EXPECT_EQ(planePixel(50, 4), BLUE);
    // Circles ignore the write mode.
    circle(300, 100, 10);
    circle(300, 100, 10);
    EXPECT_EQ(planePixel(310, 100), LIGHTRED);
    line(0, 5, 99, 5);
    EXPECT_EQ(planePixel(50, 5), BLUE);
}

TEST_F(Shapes, PaletteGoesToTheAttributeController) {
    setpalette(3, 0x2A);
    EXPECT_EQ(attributeRegister(3), 0x2A);
    palettetype p;
    p.size = 16;
    for (int i = 0; i < 16; ++i) p.colors[i] = int8_t(i == 5 ? -1 : 63 - i);
    setallpalette(&p);
    EXPECT_EQ(attributeRegister(0), 63);
    EXPECT_EQ(attributeRegister(5), 5);  // -1 leaves the entry
    EXPECT_EQ(attributeRegister(15), 48);
    palettetype got;
    getpalette(&got);
    EXPECT_EQ(got.colors[15], 48);
    EXPECT_EQ(got.colors[5], 5);
    // The background colour is entry 0 showing what entry `color` shows.
    setbkcolor(15);
    EXPECT_EQ(attributeRegister(0), 48);
    EXPECT_EQ(getbkcolor(), 15);
    // The display still takes the palette (the address source bit is set again).
    pc::inp(0x3DA);
    EXPECT_EQ(pc::inp(0x3C0) & 0x20, 0x20);
}

TEST_F(Shapes, GetimageLayoutIsWidthHeightThenFourPlanesPerRow) {
    putpixel(8, 0, 1);   // plane 0
    putpixel(9, 0, 8);   // plane 3
    putpixel(10, 1, 15);
    uint16_t segment = 0, largest = 0;
    ASSERT_EQ(pc::dos::allocate(2, segment, largest), 0);
    pc::FarPtr image{segment, 0};
    ASSERT_EQ(imagesize(8, 0, 18, 1), 4u + 2 * 4 * 2);
    getimage(8, 0, 18, 1, image);
    uint8_t bytes[20];
    pc::copyToHost(bytes, image, sizeof bytes);
    const uint8_t expected[20] = {10, 0, 1, 0,                   //
                                  0x80, 0, 0, 0, 0, 0, 0x40, 0,  // row 0: planes 0-3
                                  0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    // Pasted back at an odd place it reproduces the pixels.
    putimage(101, 50, image, COPY_PUT);
    EXPECT_EQ(planePixel(101, 50), 1);
    EXPECT_EQ(planePixel(102, 50), 8);
    EXPECT_EQ(planePixel(103, 51), 15);
    EXPECT_EQ(countColour(0, 101, 50, 111, 51), 22 - 3);
    pc::dos::free(segment);
}

TEST_F(Shapes, ImagesizeReportsFFFFFromSixtyFourKilobytes) {
    EXPECT_EQ(imagesize(0, 0, 639, 349), 0xFFFFu);
    EXPECT_EQ(imagesize(0, 0, 7, 0), 8u);
    EXPECT_EQ(imagesize(10, 10, 0, 0), imagesize(0, 0, 10, 10));
}

class Text : public bgitest::Graphics {};

TEST_F(Text, BitmapFontMetricsScaleWithTheSize) {
    EXPECT_EQ(textwidth("Hello"), 40);
    EXPECT_EQ(textheight("Hello"), 8);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
    EXPECT_EQ(textwidth("Hello"), 120);
    EXPECT_EQ(textheight("H"), 24);
    outtextxy(0, 0, "\xDB");  // a full block: 24 x 24 pixels
    EXPECT_EQ(countColour(WHITE), 24 * 24);
}

TEST_F(Text, StrokedFontsScaleByTheirRatiosFromSizeFour) {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    int width4 = textwidth("Wide text"), height4 = textheight("W");
    ASSERT_GT(width4, 0);
    ASSERT_GT(height4, 0);
    const int mult[] = {3, 2, 3, 1, 4, 5, 2, 5, 3, 4}, div[] = {5, 3, 4, 1, 3, 3, 1, 2, 1, 1};
    for (int size = 1; size <= 10; ++size) {
        settextstyle(SANS_SERIF_FONT, HORIZ_DIR, size);
        EXPECT_NEAR(textwidth("Wide text"), width4 * mult[size - 1] / div[size - 1], 1) << size;
        EXPECT_NEAR(textheight("W"), height4 * mult[size - 1] / div[size - 1], 1) << size;
    }
}

TEST_F(Text, OuttextMovesTheCurrentPositionOnlyForHorizontalLeftText) {
    moveto(10, 20);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
    EXPECT_EQ(gety(), 20);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    int w = textwidth("xyz");
    outtext("xyz");
    EXPECT_EQ(getx(), 34 + w);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("xyz");
    EXPECT_EQ(getx(), 34 + w);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(TRIPLEX_FONT, VERT_DIR, 4);
    outtext("xyz");
    EXPECT_EQ(getx(), 34 + w);
}

TEST_F(Text, AnUnregisteredFontIsRefusedAndTheFontStays) {
    bgi::resetRegistrations();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(graphresult(), grFontNotFound);
    textsettingstype t;
    gettextsettings(&t);
    EXPECT_EQ(t.font, DEFAULT_FONT);
    EXPECT_EQ(t.charsize, 1);
}

// Vertical text reads upwards; justification is on the screen's axes, so by default the
// text's box has its left side at x and its top at y.
TEST_F(Text, VerticalTextReadsUpwardsBelowItsTopLeftCorner) {
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(100, 200, "\xDB!");
    EXPECT_EQ(countColour(WHITE, 100, 208, 107, 215), 64);  // the block is the first, lowest character
    EXPECT_EQ(countColour(WHITE, 100, 200, 107, 207) > 0, true);
    EXPECT_EQ(countColour(WHITE, 0, 0, 639, 199) + countColour(WHITE, 0, 216, 639, 349), 0);
    setcolor(RED);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    outtextxy(300, 100, "\xDB\xDB");
    EXPECT_EQ(countColour(RED, 292, 84, 299, 99), 128);
    EXPECT_EQ(countColour(RED), 128);
}

TEST_F(Shapes, ClosegraphGivesBackTheTextModeAndItsMemory) {
    uint16_t largest = pc::dos::largestFreeBlock();
    setfillstyle(SOLID_FILL, RED);
    floodfill(3, 3, WHITE);
    int star[] = {0, 0, 100, 0, 50, 80};
    fillpoly(3, star);
    closegraph();
    EXPECT_EQ(testsupport::int10(0x0F00).al() & 0x7F, 0x03);
    EXPECT_EQ(pc::dos::largestFreeBlock(), largest);
}

}  // namespace
