// Bad input: extreme coordinates, degenerate and huge shapes, fill seeds in odd places,
// oversized images, unknown fonts and styles. Guard bytes fill every plane and the memory
// outside video; after each case only the viewport's pixels may have changed.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bgi_fixture.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"

using namespace bgi;
using bgitest::planePixel;

namespace {

// Runs many graphics calls with extreme or invalid arguments and checks that none of them writes
// outside the clipping viewport or outside video memory. SetUp fills every byte of all four planes
// with a guard pattern, sets a clipped viewport and snapshots conventional RAM. Each test builds a
// list of named lambdas and hands it to runCases, which runs every case twice with different line,
// write and fill styles and then calls expectGuardsHold. The last test checks that calls made
// before initgraph do nothing.
constexpr int vpLeft = 101, vpTop = 61, vpRight = 402, vpBottom = 250;

// Mixes offset, plane and the offset's high byte so that neighbouring bytes, planes and 256-byte
// pages differ. For example, plane 0 at offset 0x100 gives uint8_t(0x700 + 0 + 1) = 0x01, and
// plane 1 at offset 0 gives 61.
uint8_t guardByte(int plane, uint32_t offset) { return uint8_t(offset * 7 + plane * 61 + (offset >> 8)); }

struct Case {
    const char* name;
    std::function<void()> draw;
};

class BadInput : public bgitest::Graphics {
protected:
    void SetUp() override {
        bgitest::Graphics::SetUp();
        // All 64 KiB of each plane is guarded, not only the visible rows, so a write past the
        // bottom of the screen is also caught.
        for (int p = 0; p < 4; ++p)
            for (uint32_t o = 0; o < 0x10000; ++o) pc::vga::setPlaneByte(p, uint16_t(o), guardByte(p, o));
        setviewport(vpLeft, vpTop, vpRight, vpBottom, 1);
        // The snapshot is taken last, after setviewport, so any RAM the setup itself changes
        // counts as the starting state.
        ramBefore = conventionalRam();
    }
    // Memory outside video, without the BIOS data area (its tick count moves with time).
    static std::vector<uint8_t> conventionalRam() {
        const uint8_t* ram = pc::ramBase();
        // The copy leaves out the video window, so the RAM after video starts at index videoFirst
        // of the copy; expectGuardsHold relies on that layout.
        std::vector<uint8_t> copy(ram, ram + pc::videoFirst);
        copy.insert(copy.end(), ram + pc::videoLast + 1, ram + pc::memorySize);
        // Zeroing 0x400-0x4FF in the copy has no effect on the check, because expectGuardsHold
        // skips that range with its two separate memcmp calls.
        std::memset(copy.data() + 0x400, 0, 0x100);
        return copy;
    }
    // Every plane byte off the screen and every pixel outside the viewport as the guard left them.
    void expectGuardsHold(const char* name) {
        // The mask is built once and reused: each byte starts at 0xFF, and the bit of each
        // viewport pixel is cleared at offset y * 80 + x / 8. Bit 0x80 is the leftmost pixel; for
        // example, x = 101 clears 0x04 in byte 12 of the row.
        if (outside.empty()) {
            outside.assign(0x10000, 0xFF);
            for (int y = vpTop; y <= vpBottom; ++y)
                for (int x = vpLeft; x <= vpRight; ++x) outside[size_t(y * 80 + (x >> 3))] &= uint8_t(~(0x80 >> (x & 7)));
        }
        for (int p = 0; p < 4; ++p) {
            uint32_t o = 0;
            while (o < 0x10000 && !((pc::vga::planeByte(p, uint16_t(o)) ^ guardByte(p, o)) & outside[o])) ++o;
            ASSERT_EQ(o, 0x10000u) << name << ": plane " << p << " changed at offset " << o;
        }
        const uint8_t* ram = pc::ramBase();
        bool same = std::memcmp(ram, ramBefore.data(), 0x400) == 0 &&
                    std::memcmp(ram + 0x500, ramBefore.data() + 0x500, pc::videoFirst - 0x500) == 0 &&
                    std::memcmp(ram + pc::videoLast + 1, ramBefore.data() + pc::videoFirst,
                                pc::memorySize - pc::videoLast - 1) == 0;
        EXPECT_TRUE(same) << name << ": memory outside video changed";
    }
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // The first pass uses solid normal-width lines, COPY_PUT and solid fill; the second
            // uses dashed thick lines, XOR_PUT and hatch fill. Pixels inside the viewport are
            // never restored between passes, since only the outside is checked.
            for (int thick = 0; thick < 2; ++thick) {
                setlinestyle(thick ? DASHED_LINE : SOLID_LINE, 0, thick ? THICK_WIDTH : NORM_WIDTH);
                setwritemode(thick ? XOR_PUT : COPY_PUT);
                setfillstyle(thick ? HATCH_FILL : SOLID_FILL, LIGHTGREEN);
                c.draw();
                expectGuardsHold(c.name);
                // An ASSERT inside expectGuardsHold only leaves that helper. This check stops the
                // remaining cases after the first failure on a plane.
                if (HasFatalFailure()) return;
            }
        }
    }
    std::vector<uint8_t> ramBefore;
    std::vector<uint8_t> outside;  // per plane offset: the bits outside the viewport
};

const int extremes[] = {INT_MIN, -32768, -1000, -1, 0, 1, 349, 639, 640, 1000, 32767, INT_MAX};

TEST_F(BadInput, LinesAndOutlinesAtExtremeCoordinates) {
    std::vector<Case> cases;
    for (int a : extremes) {
        for (int b : {-32768, 0, 100, 32767}) {
            cases.push_back({"line", [a, b] {
                                 line(a, b, b, a);
                                 line(a, a, b, b);
                                 line(a / -2, 5, a, 7);
                             }});
        }
        // Negating INT_MIN would overflow, so INT_MAX stands in for its negation.
        cases.push_back({"rectangle", [a] { rectangle(a, a == INT_MIN ? INT_MAX : -a, 5, 9); }});
        cases.push_back({"moveto/lineto", [a] {
                             moveto(a, 3);
                             lineto(3, a);
                             lineto(a, a);
                         }});
        cases.push_back({"putpixel", [a] {
                             putpixel(a, 5, 3);
                             putpixel(5, a, 3);
                             putpixel(a, a, a);
                         }});
    }
    runCases(cases);
}

TEST_F(BadInput, CurvesWithZeroHugeAndNegativeRadiiAndAnyAngles) {
    std::vector<Case> cases;
    const int radii[] = {0, 1, -5, 400, 32767, -32768};
    // The angles include full circles, reversed ranges, angles above 360 and the int limits.
    const int angles[][2] = {{0, 0}, {0, 360}, {359, 1}, {-90, 90}, {720, 45}, {1295, 1295}, {INT_MIN, INT_MAX}};
    for (int r : radii) {
        for (auto& a : angles) {
            for (int cx : {-32768, 150, 32767}) {
                int st = a[0], en = a[1];
                cases.push_back({"curves", [=] {
                                     circle(cx, 100, r);
                                     arc(cx, 100, st, en, r);
                                     // A negative r gives a negative second radius as well; for
                                     // example, r = -32768 gives -10922 + 1 = -10921.
                                     ellipse(cx, 50, st, en, r, r / 3 + 1);
                                     ellipse(50, cx, st, en, 7, r);
                                 }});
                cases.push_back({"filled curves", [=] {
                                     fillellipse(cx, 100, r, r);
                                     pieslice(cx, 90, st, en, r);
                                     sector(80, cx, st, en, r, 9);
                                 }});
            }
        }
    }
    runCases(cases);
}

TEST_F(BadInput, PolygonsEmptyDegenerateAndHuge) {
    std::vector<int> huge;
    uint32_t seed = 12345;
    // A fixed seed keeps the points the same on every run. Both shifted values fit in 24 bits, so
    // the int is never negative and each coordinate falls in -35000 to 34999.
    for (int i = 0; i < 1295; ++i) {
        seed = seed * 1103515245 + 12345;
        huge.push_back(int(seed >> 8) % 70000 - 35000);
        huge.push_back(int(seed >> 12) % 70000 - 35000);
    }
    std::vector<int> nearby;
    for (int i = 0; i < 1295; ++i) {
        // Coordinates run from -50 to 349 and -50 to 249. Against a viewport 302 x 190 pixels in
        // size, many edges therefore cross the clipping border.
        nearby.push_back(i * 37 % 400 - 50);
        nearby.push_back(i * 53 % 300 - 50);
    }
    int one[2] = {5, 5};
    int flat[6] = {0, 10, 300, 10, -40, 10};
    int extreme[8] = {INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX};
    // The lambdas capture the local arrays by reference. This works only because runCases runs
    // them before this function returns.
    std::vector<Case> cases = {
        {"no points", [] {
             fillpoly(0, nullptr);
             drawpoly(-3, nullptr);
             fillpoly(-1, nullptr);
         }},
        {"one point", [&] {
             fillpoly(1, one);
             drawpoly(1, one);
         }},
        {"flat", [&] { fillpoly(3, flat); }},
        {"extremes", [&] {
             fillpoly(4, extreme);
             drawpoly(4, extreme);
         }},
        {"1295 far points", [&] { fillpoly(1295, huge.data()); }},
        {"1295 near points", [&] {
             fillpoly(1295, nearby.data());
             drawpoly(1295, nearby.data());
         }},
        {"bars", [] {
             bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
             bar(-32768, 5, 32767, 9);
             bar(500, 500, -500, -500);
         }},
    };
    runCases(cases);
}

TEST_F(BadInput, FloodFillSeedsOutsideOnTheBorderAndInAComplexPicture) {
    std::vector<Case> cases = {
        {"seed outside the viewport", [] {
             floodfill(-1, 5, WHITE);
             floodfill(5, -1, WHITE);
             // 302 is one pixel past the viewport's right edge in viewport coordinates.
             floodfill(vpRight - vpLeft + 1, 5, WHITE);
             floodfill(INT_MIN, INT_MAX, WHITE);
         }},
        {"seed on the border", [] {
             setcolor(WHITE);
             line(0, 10, 100, 10);
             floodfill(50, 10, WHITE);
         }},
        {"open area up to the viewport's edge, border colour out of range", [] { floodfill(10, 10, 200); }},
        {"maze", [] {
             setcolor(YELLOW);
             // Style and write mode are reset here because the second pass of runCases leaves
             // dashed lines and XOR_PUT, which would leave gaps in the maze walls.
             setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
             setwritemode(COPY_PUT);
             // Vertical walls stand every 2 pixels with alternating heights, and horizontal walls
             // every 3 rows, to give many small regions. The noise pixels use large primes so that
             // they scatter; 3999 * 104729 still fits in an int.
             for (int i = 0; i < 300; i += 2) line(i, 0, i, (i % 4) ? 180 : 189);
             for (int y = 0; y < 190; y += 3) line(0, y, 301, y);
             floodfill(1, 1, YELLOW);
             for (int i = 0; i < 4000; ++i) putpixel((i * 7919) % 302, (i * 104729) % 190, (i & 1) ? YELLOW : RED);
             floodfill(150, 95, YELLOW);
             floodfill(151, 96, BLUE);
         }},
    };
    runCases(cases);
}

TEST_F(BadInput, TextWithUnknownFontsStylesDirectionsAndExtremePlaces) {
    // The text reaches far past the viewport. allBytes holds every byte value except 0, so the
    // string stays terminated.
    std::string longText(3000, 'W');
    std::string allBytes;
    for (int c = 1; c < 256; ++c) allBytes.push_back(char(c));
    std::vector<Case> cases;
    for (int font : {-1, 0, 1, 4, 10, 11, 1000}) {
        for (int dir : {-1, 0, 1, 2}) {
            for (int size : {-5, 0, 1, 10, 11, 1295}) {
                cases.push_back({"text", [=, &longText, &allBytes] {
                                     settextstyle(font, dir, size);
                                     // Justification values come from dir, so they include
                                     // out-of-range values. For example, dir = -1 gives horizontal
                                     // 3 and vertical 0, and dir = 2 gives 2 and 3.
                                     settextjustify(dir & 3, (dir + 1) & 3);
                                     outtextxy(-20, 30, "Hello");
                                     outtextxy(INT_MIN, INT_MAX, "Hello");
                                     outtextxy(32767, -32768, allBytes.c_str());
                                     moveto(10, 100);
                                     outtext(longText.c_str());
                                     outtext(longText.c_str());
                                     outtext(nullptr);
                                     outtextxy(1, 1, nullptr);
                                     (void)textwidth(longText.c_str());
                                     (void)textheight(nullptr);
                                 }});
            }
        }
    }
    runCases(cases);
    // After all the cases, graphresult must still report the font and direction errors on their
    // own.
    settextstyle(11, HORIZ_DIR, 1);
    EXPECT_EQ(graphresult(), grInvalidFontNum);
    settextstyle(TRIPLEX_FONT, 3, 1);
    EXPECT_EQ(graphresult(), grError);
}

TEST_F(BadInput, UnknownStylesAndPalettesAreRefused) {
    std::vector<Case> cases = {
        {"styles", [] {
             setlinestyle(-1, 0, 1);
             setlinestyle(5, 0, 1);
             setlinestyle(1, 0, 0);
             setfillstyle(-1, 3);
             setfillstyle(99, 3);
             setfillpattern(nullptr, 3);
             setwritemode(-1);
             setwritemode(2);
             setcolor(12345);
             bar(0, 0, 10, 10);
             line(0, 20, 30, 20);
         }},
        {"palette", [] {
             setpalette(-1, 5);
             setpalette(16, 5);
             setpalette(3, 200);
             setallpalette(nullptr);
             palettetype big{200, {}};
             setallpalette(&big);
             setbkcolor(77);
         }},
        {"viewport", [] {
             setviewport(-1, 0, 10, 10, 1);
             setviewport(10, 10, 5, 5, 1);
             setviewport(0, 0, 640, 350, 1);
         }},
    };
    runCases(cases);
}

// Images: getimage writes exactly imagesize bytes and nothing when the image is too big;
// putimage clips to the viewport whatever the header says.
TEST_F(BadInput, ImagesLargerThanTheScreenOrTheViewport) {
    uint16_t segment = 0, largest = 0;
    // 0x1001 paragraphs is 65552 bytes, so every offset from 0 to 0xFFFF of the segment is backed
    // by the block. fillFar covers 0xFFFF bytes and the poke sets the last one.
    ASSERT_EQ(pc::dos::allocate(0x1001, segment, largest), 0);
    pc::FarPtr image{segment, 0};
    auto guardBuffer = [&] { pc::fillFar(image, 0xA5, 0xFFFF); pc::pokeb(segment, 0xFFFF, 0xA5); };
    auto untouchedFrom = [&](uint32_t first) {
        for (uint32_t o = first; o < 0x10000; ++o)
            if (pc::peekb(segment, uint16_t(o)) != 0xA5) return false;
        return true;
    };
    struct Rectangle {
        int left, top, right, bottom;
    } rects[] = {{0, 0, 10, 10}, {-20, -20, 700, 5}, {600, 300, 700, 400}, {-32768, 0, 32767, 0},
                 {0, 0, 639, 349}, {5, 5, 5, 5}, {30, 30, 10, 10}};
    for (const Rectangle& r : rects) {
        guardBuffer();
        unsigned size = imagesize(r.left, r.top, r.right, r.bottom);
        getimage(r.left, r.top, r.right, r.bottom, image);
        // When the image is too big, imagesize returns 0xFFFF and getimage must not write a single
        // byte.
        if (size == 0xFFFF) {
            EXPECT_TRUE(untouchedFrom(0)) << r.left << "," << r.top;
            continue;
        }
        EXPECT_TRUE(untouchedFrom(size)) << r.left << "," << r.top;
        // The image buffer lies in conventional RAM and getimage has just filled it, so a new
        // snapshot is taken before the putimage checks.
        ramBefore = conventionalRam();
        // Runs from -1 to 5 so that one operation below COPY_PUT and one above NOT_PUT are tried
        // as well.
        for (int op = -1; op <= 5; ++op) {
            putimage(r.left, r.top, image, op);
            putimage(-5, -7, image, op);
            putimage(INT_MIN, INT_MAX, image, op);
        }
        expectGuardsHold("putimage");
    }
    // A header claiming a 65536 x 65536 image.
    pc::pokew(image, 0xFFFF);
    pc::pokew(image + 2, 0xFFFF);
    ramBefore = conventionalRam();
    for (int op = COPY_PUT; op <= NOT_PUT; ++op) putimage(-100, -100, image, op);
    expectGuardsHold("huge header");
    // A null destination is refused with grError.
    getimage(0, 0, 10, 10, pc::FarPtr{});
    EXPECT_EQ(graphresult(), grError);
    pc::dos::free(segment);
}

TEST(BadInputWithoutGraphics, CallsBeforeInitgraphDoNothing) {
    // A fresh machine with the registrations reset, and no initgraph call.
    pc::boot();
    resetRegistrations();
    line(0, 0, 10, 10);
    bar(0, 0, 10, 10);
    floodfill(1, 1, 15);
    outtext("x");
    EXPECT_EQ(graphresult(), grNoInitGraph);
    closegraph();
    EXPECT_EQ(graphresult(), grNoInitGraph);
    // getpixel must return 0 without graphics initialised.
    EXPECT_EQ(getpixel(1, 1), 0u);
}

}  // namespace
