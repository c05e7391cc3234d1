// Golden frames of what BGI draws on the EGA 640 x 350 screen, checked by hash with the
// PNG beside each (support/golden.h): styles, patterns, curves, fills, images and text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bgi_fixture.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"

using namespace bgi;

namespace {

// Each Golden test starts from the Graphics fixture: the driver and all fonts are registered and
// EGA 640 x 350 is running. golden() captures the whole frame and compares it with the stored one
// of that name.
class Golden : public bgitest::Graphics {};

TEST_F(Golden, LineStylesAndThicknesses) {
    const int styles[] = {SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE};
    // There are two columns 320 pixels apart, normal width on the left and thick on the right.
    // Each column has five rows 60 apart, one per style, in colours 9 to 13.
    for (int t = 0; t < 2; ++t) {
        int thickness = t ? THICK_WIDTH : NORM_WIDTH;
        for (int s = 0; s < 5; ++s) {
            // The same 0xA3F0 pattern goes with every style, so only the USERBIT_LINE row depends
            // on it.
            setlinestyle(styles[s], 0xA3F0, thickness);
            setcolor(9 + s);
            int x = 20 + t * 320, y = 20 + s * 60;
            line(x, y, x + 280, y);
            // The second line is x-major (32 down over 280 across) and the third is y-major (50
            // down over 10 across), so both step directions of a style's pattern are recorded.
            line(x, y + 8, x + 280, y + 40);
            line(x + 290, y, x + 300, y + 50);
            rectangle(x + 150, y + 12, x + 200, y + 30);
        }
    }
    golden("line_styles");
}

TEST_F(Golden, FillPatterns) {
    // The loop runs from EMPTY_FILL to USER_FILL in five columns 125 apart and rows 110 apart. For
    // example, p = 7 lands at x = 260, y = 120, filled in colour 8.
    for (int p = EMPTY_FILL; p <= USER_FILL; ++p) {
        if (p == USER_FILL) {
            const char user[8] = {0x18, 0x3C, 0x7E, char(0xFF), 0x7E, 0x3C, 0x18, 0x00};
            // USER_FILL takes its eight rows from setfillpattern, one byte per row, instead of
            // from setfillstyle.
            setfillpattern(user, LIGHTCYAN);
        } else {
            setfillstyle(p, 1 + p);
        }
        int x = 10 + (p % 5) * 125, y = 10 + (p / 5) * 110;
        setcolor(WHITE);
        bar(x, y, x + 110, y + 95);
        // bar draws no outline, so the white rectangle on the same corners frames each swatch.
        rectangle(x, y, x + 110, y + 95);
    }
    golden("fill_patterns");
}

TEST_F(Golden, ArcsPieSlicesSectorsAndEllipses) {
    struct Arc {
        int start, end;
    } angles[] = {{0, 90}, {45, 225}, {270, 90}, {300, 30}, {0, 360}, {90, 450}};
    for (int i = 0; i < 6; ++i) {
        // There are six columns 105 apart. The rows hold the arc at y 45, the ellipse at 125, the
        // pie slice at 205 and the sector at 290.
        int cx = 55 + i * 105;
        setcolor(YELLOW);
        arc(cx, 45, angles[i].start, angles[i].end, 40);
        setcolor(LIGHTGREEN);
        ellipse(cx, 125, angles[i].start, angles[i].end, 48, 25);
        setcolor(WHITE);
        setfillstyle(i % 2 ? HATCH_FILL : SOLID_FILL, RED);
        pieslice(cx, 205, angles[i].start, angles[i].end, 40);
        setfillstyle(SLASH_FILL, BLUE);
        sector(cx, 290, angles[i].start, angles[i].end, 48, 35);
    }
    setcolor(LIGHTMAGENTA);
    circle(600, 330, 15);
    // The thick width is set only just before fillellipse, so that one shape is recorded under it.
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setfillstyle(CLOSE_DOT_FILL, CYAN);
    fillellipse(520, 330, 40, 15);
    golden("arcs_pies_sectors_ellipses");
}

TEST_F(Golden, FloodFillOfANestedShape) {
    setcolor(WHITE);
    // The outer rectangle and the diagonal through its corners form the borders for all three
    // seeds. The circle's vertical radius is 78 by the aspect ratio.
    rectangle(50, 50, 590, 300);
    circle(320, 175, 100);
    rectangle(280, 145, 360, 205);
    line(50, 50, 590, 300);
    setfillstyle(SOLID_FILL, BLUE);
    // At x = 60 the diagonal is at y of about 54.6, so (60, 280) lies in the lower-left triangle,
    // outside the circle.
    floodfill(60, 280, WHITE);
    setfillstyle(XHATCH_FILL, LIGHTRED);
    // (300, 110) is inside the circle ((20/100)^2 + (65/78)^2 is about 0.73) and above the
    // diagonal (y of about 165.7 at x = 300). It is outside the inner rectangle.
    floodfill(300, 110, WHITE);
    setfillstyle(SOLID_FILL, GREEN);
    // (300, 200) is inside the inner rectangle and below the diagonal, so only that part of the
    // rectangle turns green.
    floodfill(300, 200, WHITE);
    golden("floodfill_nested");
}

TEST_F(Golden, FillpolyOfAConcaveStar) {
    std::vector<int> star;
    const double pi = 3.14159265358979;
    for (int i = 0; i < 10; ++i) {
        // Vertices alternate between radius 160 and 60, 36 degrees apart from straight up. Heights
        // are scaled by 0.78 for the aspect ratio, so i = 0 gives (320, 50) after int()
        // truncation.
        double r = i % 2 ? 60 : 160, t = pi / 2 + i * pi / 5;
        star.push_back(int(320 + r * std::cos(t)));
        star.push_back(int(175 - r * 0.78 * std::sin(t)));
    }
    setcolor(YELLOW);
    setfillstyle(SOLID_FILL, RED);
    fillpoly(10, star.data());
    // A pentagram crosses itself: its middle is outside by the even-odd rule.
    int pentagram[10];
    for (int i = 0; i < 5; ++i) {
        // Stepping 144 degrees visits every second point of the five, so the outline crosses
        // itself.
        double t = pi / 2 + i * 4 * pi / 5;
        pentagram[2 * i] = int(90 + 70 * std::cos(t));
        pentagram[2 * i + 1] = int(90 - 55 * std::sin(t));
    }
    setfillstyle(INTERLEAVE_FILL, LIGHTBLUE);
    fillpoly(5, pentagram);
    golden("fillpoly_star");
}

TEST_F(Golden, XorLinesDrawnTwiceLeaveThePicture) {
    setfillstyle(WIDE_DOT_FILL, GREEN);
    bar(0, 0, 639, 349);
    setfillstyle(SOLID_FILL, BLUE);
    bar(100, 100, 400, 250);
    pc::vga::Frame before = pc::vga::captureFrame();
    setwritemode(XOR_PUT);
    setcolor(LIGHTRED);
    // drawpoly gets four points with the first repeated, so the triangle is closed.
    int poly[] = {10, 10, 600, 40, 300, 340, 10, 10};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 40; ++i) line(i * 16, 0, 639 - i * 16, 349);
        // The dashed thick style applies only to the rectangle, polygon and lineto. Resetting to
        // solid at the end of the pass makes the second pass's 40 lines match the first's, which
        // is what lets XOR restore the frame.
        setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
        rectangle(50, 60, 500, 300);
        drawpoly(4, poly);
        moveto(0, 175);
        lineto(639, 180);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        // The first pass alone is recorded. After the second pass each XORed pixel has been
        // toggled back.
        if (pass == 0) golden("xor_lines_once");
    }
    EXPECT_EQ(pc::vga::captureFrame().pixels, before.pixels);
}

TEST_F(Golden, ViewportClippingOnAndOff) {
    setcolor(DARKGRAY);
    // Each dark grey frame lies one pixel outside a viewport (100..300 and 340..540), so overflow
    // shows beyond it.
    rectangle(99, 49, 301, 151);
    rectangle(339, 49, 541, 151);
    for (int clip = 0; clip < 2; ++clip) {
        int left = clip ? 100 : 340;
        // clip = 0 draws the unclipped copy on the right. clip = 1 draws the same viewport
        // coordinates clipped on the left.
        setviewport(left, 50, left + 200, 150, clip);
        setcolor(YELLOW);
        line(-40, -20, 260, 140);
        // The circle (radius 80, about 62 high) and the line from (-40, -20) both exceed the 201 x
        // 101 viewport, and the ellipse at x = 0 is half outside.
        circle(100, 50, 80);
        setfillstyle(SOLID_FILL, BLUE);
        bar(150, 80, 260, 130);
        setcolor(LIGHTRED);
        setfillstyle(HATCH_FILL, RED);
        fillellipse(0, 100, 40, 30);
    }
    golden("viewport_clipping");
}


TEST_F(Golden, GetimageAndPutimageWithAllOperationsAlsoPartlyOutsideTheViewport) {
    // The source: a striped, circled tile at the top left.
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 69, 49);
    setfillstyle(SLASH_FILL, YELLOW);
    bar(5, 5, 40, 44);
    setcolor(LIGHTRED);
    circle(45, 25, 18);
    EXPECT_EQ(bgitest::planePixel(27, 25), LIGHTRED);
    // These pixels are the circle's leftmost (45 - 18 = 27) and its top. The top is 18 * 0.775,
    // about 13.95, so it lies 14 pixels up.
    EXPECT_EQ(bgitest::planePixel(45, 25 - 14), LIGHTRED);
    setcolor(WHITE);
    rectangle(0, 0, 69, 49);
    unsigned size = imagesize(0, 0, 69, 49);
    // The size is 4 header bytes plus, for each of 50 rows, four planes of 9 bytes (70 pixels need
    // 9 bytes), giving 1804.
    EXPECT_EQ(size, 4u + 4u * 9u * 50u);
    uint16_t segment = 0, largest = 0;
    // DOS allocates 16-byte paragraphs, so the size is rounded up: (1804 + 15) / 16 = 113.
    ASSERT_EQ(pc::dos::allocate(uint16_t((size + 15) / 16), segment, largest), 0);
    pc::FarPtr image{segment, 0};
    getimage(0, 0, 69, 49, image);
    EXPECT_EQ(pc::peekw(image), 69);
    // The header stores width - 1 and height - 1, not the width and height.
    EXPECT_EQ(pc::peekw(image + 2), 49);

    // Backgrounds the operations combine with, in a viewport with clipping on.
    setfillstyle(INTERLEAVE_FILL, GREEN);
    bar(90, 60, 630, 340);
    // From here putimage coordinates are relative to (100, 70), and the viewport is 521 x 261.
    setviewport(100, 70, 620, 330, 1);
    const char* labels[] = {"COPY", "XOR", "OR", "AND", "NOT"};
    for (int op = COPY_PUT; op <= NOT_PUT; ++op) {
        putimage(10 + op * 100, 20, image, op);
        putimage(13 + op * 100, 90, image, op);  // not on a byte boundary
        setcolor(WHITE);
        // labels[op] relies on COPY_PUT to NOT_PUT being 0 to 4 in this order.
        outtextxy(10 + op * 100, 5, labels[op]);
    }
    // Partly outside the viewport on every side.
    putimage(-30, 160, image, COPY_PUT);
    putimage(480, 220, image, XOR_PUT);
    putimage(200, -25, image, OR_PUT);
    putimage(300, 235, image, NOT_PUT);
    // The block is freed before golden() because the frame capture reads only the planes.
    pc::dos::free(segment);
    golden("getimage_putimage");
}

}  // namespace

namespace {

// The parameter is the font number. Range(0, 11) yields the eleven values that index names.
class FontGolden : public bgitest::Graphics, public ::testing::WithParamInterface<int> {};

// Each font at sizes 1, 4 and 10, horizontal at the left and vertical at the right, with
// the anchor points marked.
TEST_P(FontGolden, SizesOneFourAndTenInBothDirections) {
    int font = GetParam();
    const char* names[] = {"default", "triplex", "small", "sansserif", "gothic", "script",
                           "simplex", "triplexscript", "complex", "european", "bold"};
    struct Line {
        int size, x, y;
        const char* text;
    } lines[] = {{1, 10, 10, "The quick brown fox jumps over the lazy dog 0123456789 !?&"},
                 {4, 10, 40, "Ag Wy 4!"},
                 {10, 10, 130, "Ag"}};
    for (const Line& l : lines) {
        settextstyle(font, HORIZ_DIR, l.size);
        ASSERT_EQ(graphresult(), grOk);
        setcolor(WHITE);
        outtextxy(l.x, l.y, l.text);
        putpixel(l.x, l.y, LIGHTRED);
        setcolor(DARKGRAY);
        // After drawing the text, the anchor pixel is marked and a box of textwidth x textheight
        // is drawn from it. The -1 makes the box exactly that many pixels, so the frame shows
        // whether the text fits its reported size.
        rectangle(l.x, l.y, l.x + textwidth(l.text) - 1, l.y + textheight(l.text) - 1);
    }
    Line vertical[] = {{1, 420, 60, "Vertical 1"}, {4, 440, 60, "Up 4"}, {10, 520, 60, "Vg"}};
    for (const Line& l : vertical) {
        settextstyle(font, VERT_DIR, l.size);
        setcolor(YELLOW);
        outtextxy(l.x, l.y, l.text);
        putpixel(l.x, l.y, LIGHTRED);
    }
    // For example, font 1 is compared with font_triplex.
    golden(std::string("font_") + names[font]);
}

INSTANTIATE_TEST_SUITE_P(AllFonts, FontGolden, ::testing::Range(0, 11));

}  // namespace
