// Start-up and shut-down, the viewport, pixels, lines and bars on the emulated EGA.
#include <gtest/gtest.h>

#include "bgi_fixture.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"

using namespace bgi;
using bgitest::planePixel;

namespace {

// Unlike the Graphics fixture, nothing is registered or started here, so each test sets up its own
// case. TearDown closes graphics only if a test got that far.
class GraphStart : public testsupport::MachineTest {
protected:
    void SetUp() override {
        testsupport::MachineTest::SetUp();
        resetRegistrations();
    }
    void TearDown() override {
        if (graphicsActive()) closegraph();
        resetRegistrations();
    }
    // INT 10h function 0Fh returns the current mode in AL. The mask drops bit 7, so only the mode
    // number is compared.
    static uint8_t biosMode() { return uint8_t(testsupport::int10(0x0F00).al() & 0x7F); }
};

TEST_F(GraphStart, WithoutTheRegisteredDriverInitgraphFailsAndLeavesTextMode) {
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    // Without a registered driver, the error code is also written back through the driver pointer.
    EXPECT_EQ(graphresult(), grFileNotFound);
    EXPECT_EQ(driver, grFileNotFound);
    // Reading graphresult resets it, so the second read gives grOk.
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_FALSE(graphicsActive());
    EXPECT_EQ(biosMode(), 0x03);
}

TEST_F(GraphStart, UnknownDriversAndModesAreRefused) {
    bgitest::registerAll();
    struct Case {
        int driver, mode, result;
    } cases[] = {{7, 0, grInvalidDriver}, {-5, 0, grInvalidDriver}, {EGA, EGALO, grInvalidMode}, {EGA, 9, grInvalidMode}};
    for (const Case& c : cases) {
        int driver = c.driver, mode = c.mode;
        initgraph(&driver, &mode, "");
        EXPECT_EQ(graphresult(), c.result) << c.driver << "," << c.mode;
        EXPECT_FALSE(graphicsActive());
    }
    // Null driver and mode pointers give the generic grError.
    initgraph(nullptr, nullptr, "");
    EXPECT_EQ(graphresult(), grError);
}

TEST_F(GraphStart, InitgraphSetsMode10hAndTheDefaultsAndClosegraphRestoresTextMode) {
    bgitest::registerAll();
    // The largest free DOS block is taken before initgraph, so after closegraph it shows that all
    // memory initgraph took was given back.
    uint16_t largest = pc::dos::largestFreeBlock();
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_EQ(biosMode(), 0x10);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 349);
    EXPECT_EQ(getmaxcolor(), 15);
    EXPECT_EQ(getcolor(), 15);
    int xasp = 0, yasp = 0;
    getaspectratio(&xasp, &yasp);
    EXPECT_EQ(xasp, 7750);
    EXPECT_EQ(yasp, 10000);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 349);
    EXPECT_EQ(vp.clip, 1);
    linesettingstype ls;
    getlinesettings(&ls);
    EXPECT_EQ(ls.linestyle, SOLID_LINE);
    EXPECT_EQ(ls.thickness, NORM_WIDTH);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, SOLID_FILL);
    EXPECT_EQ(fs.color, 15);
    textsettingstype ts;
    gettextsettings(&ts);
    EXPECT_EQ(ts.font, DEFAULT_FONT);
    EXPECT_EQ(ts.direction, HORIZ_DIR);
    EXPECT_EQ(ts.charsize, 1);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    palettetype pal;
    getpalette(&pal);
    EXPECT_EQ(pal.size, 16);
    EXPECT_EQ(pal.colors[6], 20);
    EXPECT_EQ(pal.colors[15], 63);

    // Something is drawn so that closegraph runs after the drawing state has been used.
    line(0, 0, 639, 349);
    closegraph();
    EXPECT_FALSE(graphicsActive());
    EXPECT_EQ(biosMode(), 0x03);
    EXPECT_EQ(pc::dos::largestFreeBlock(), largest);
}

class Draw : public bgitest::Graphics {};

TEST_F(Draw, PutpixelAndGetpixelThroughThePlanes) {
    for (int c = 0; c < 16; ++c) putpixel(100 + c, 50, c);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(planePixel(100 + c, 50), c);
        EXPECT_EQ(getpixel(100 + c, 50), unsigned(c));
    }
    // The neighbours of the 16-pixel run, x 99 and 116, stay black.
    EXPECT_EQ(planePixel(99, 50), 0);
    EXPECT_EQ(planePixel(116, 50), 0);
    // Colours above 15 keep their low four bits.
    putpixel(3, 3, 0x1F4);
    EXPECT_EQ(planePixel(3, 3), 4);
}

TEST_F(Draw, LinesCoverTheirEndPointsAndNothingElseOnAStraightRow) {
    setcolor(LIGHTRED);
    line(10, 20, 30, 20);
    // Both end points count: x 10 to 30 is 21 pixels. The vertical line drawn from 100 up to 90
    // gives 11.
    EXPECT_EQ(countColour(LIGHTRED), 21);
    EXPECT_EQ(planePixel(10, 20), LIGHTRED);
    EXPECT_EQ(planePixel(30, 20), LIGHTRED);
    line(5, 100, 5, 90);
    EXPECT_EQ(countColour(LIGHTRED, 5, 90, 5, 100), 11);
    // A diagonal has one pixel per step of its major axis.
    line(100, 100, 140, 120);
    // dx = 40 and dy = 20, so x is the major axis and there are 41 pixels.
    EXPECT_EQ(countColour(LIGHTRED, 100, 100, 140, 120), 41);
    EXPECT_EQ(planePixel(140, 120), LIGHTRED);
}

TEST_F(Draw, LinetoMovesTheCurrentPositionAndLineDoesNot) {
    moveto(10, 10);
    lineto(50, 10);
    EXPECT_EQ(getx(), 50);
    EXPECT_EQ(gety(), 10);
    line(0, 0, 5, 5);
    EXPECT_EQ(getx(), 50);
    EXPECT_EQ(planePixel(30, 10), WHITE);
}

TEST_F(Draw, ViewportOffsetsAndClips) {
    setviewport(100, 50, 199, 149, 1);
    // setviewport moves the current position to the new viewport's origin.
    EXPECT_EQ(getx(), 0);
    line(-50, 10, 300, 10);
    // Viewport y 10 is screen row 60. With clipping on, -50 to 300 is cut to the viewport's 100
    // columns.
    EXPECT_EQ(countColour(WHITE, 0, 60, 639, 60), 100);
    EXPECT_EQ(planePixel(100, 60), WHITE);
    EXPECT_EQ(planePixel(199, 60), WHITE);
    setviewport(100, 50, 199, 149, 0);
    line(-50, 20, 300, 20);
    // With clipping off, the line runs from screen x 50 to 400, which is 351 pixels.
    EXPECT_EQ(countColour(WHITE, 0, 70, 639, 70), 351);
    // A viewport that does not fit the screen is refused and the old one stays.
    setviewport(10, 10, 700, 20, 1);
    EXPECT_EQ(graphresult(), grError);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 100);
    EXPECT_EQ(vp.clip, 0);
}

TEST_F(Draw, BarFillsWithThePatternAndColourWithoutOutline) {
    setfillstyle(SOLID_FILL, BLUE);
    bar(10, 10, 19, 14);
    // An inclusive 10 x 5 bar gives 50 pixels.
    EXPECT_EQ(countColour(BLUE), 50);
    setfillstyle(LINE_FILL, RED);
    bar(40, 0, 47, 7);
    // LINE_FILL: rows 0, 1, 4, 5 in the colour, the others in the background colour.
    EXPECT_EQ(countColour(RED, 40, 0, 47, 7), 32);
    EXPECT_EQ(planePixel(40, 2), 0);
    setfillstyle(SOLID_FILL, GREEN);
    bar(219, 30, 200, 20);  // corners in either order
    // The corners are swapped on both axes: x 200..219 and y 20..30 give 20 * 11.
    EXPECT_EQ(countColour(GREEN), 20 * 11);
}

TEST_F(Draw, ClearviewportClearsOnlyTheViewport) {
    setfillstyle(SOLID_FILL, YELLOW);
    bar(0, 0, 639, 349);
    setviewport(10, 10, 20, 20, 1);
    moveto(5, 5);
    clearviewport();
    // The 10..20 viewport is 11 x 11 = 121 pixels.
    EXPECT_EQ(countColour(0), 121);
    EXPECT_EQ(getx(), 0);
}

TEST_F(Draw, StylesAreRefusedWhenUnknown) {
    setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
    setlinestyle(9, 0, NORM_WIDTH);
    EXPECT_EQ(graphresult(), grError);
    setlinestyle(SOLID_LINE, 0, 2);
    EXPECT_EQ(graphresult(), grError);
    linesettingstype ls;
    getlinesettings(&ls);
    // The two refused calls leave the dashed thick style set before them.
    EXPECT_EQ(ls.linestyle, DASHED_LINE);
    EXPECT_EQ(ls.thickness, THICK_WIDTH);
    setfillstyle(13, RED);
    EXPECT_EQ(graphresult(), grError);
    setwritemode(7);
    EXPECT_EQ(graphresult(), grError);
}

TEST_F(Draw, GraphicsControllerIsBackToTheBiosDefaultsAfterDrawing) {
    // XOR mode and a pattern are set, and every path that touches the card runs: lines, bars,
    // getpixel, floodfill, stroked text and images.
    setwritemode(XOR_PUT);
    setfillstyle(HATCH_FILL, RED);
    line(0, 0, 100, 50);
    bar(5, 5, 60, 60);
    getpixel(3, 3);
    floodfill(200, 200, WHITE);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    outtextxy(10, 10, "Ag");
    uint16_t segment = 0, largest = 0;
    // 16 paragraphs is 256 bytes. A 16 x 16 image needs 4 + 2 * 4 * 16 = 132.
    ASSERT_EQ(pc::dos::allocate(16, segment, largest), 0);
    getimage(0, 0, 15, 15, pc::FarPtr{segment, 0});
    putimage(20, 20, pc::FarPtr{segment, 0}, XOR_PUT);
    pc::dos::free(segment);
    // These are the expected values of graphics controller indices 0 to 8, each read back after
    // writing its index to 0x3CE.
    const uint8_t defaults[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
    for (uint8_t i = 0; i < 9; ++i) {
        pc::outp(0x3CE, i);
        EXPECT_EQ(pc::inp(0x3CF), defaults[i]) << int(i);
    }
    pc::outp(0x3C4, 2);
    // Sequencer index 2 is the map mask, and 0x0F enables all four planes.
    EXPECT_EQ(pc::inp(0x3C5), 0x0F);
}

TEST_F(Draw, RegistersAProgramLeftBehindDoNotChangeWhatIsDrawn) {
    // outpw sends the index in the low byte and the value in the high byte.
    pc::outpw(0x3CE, 0x0F08);  // bit mask: right half only
    pc::outpw(0x3CE, 0x1803);  // XOR
    pc::outpw(0x3C4, 0x0302);  // planes 0 and 1 only
    setcolor(LIGHTRED);
    line(0, 0, 15, 0);
    // Whatever the leftover registers, all 16 pixels must come out light red, and all 32 bar
    // pixels must come out yellow.
    EXPECT_EQ(countColour(LIGHTRED, 0, 0, 15, 0), 16);
    setfillstyle(SOLID_FILL, YELLOW);
    bar(0, 2, 15, 3);
    EXPECT_EQ(countColour(YELLOW, 0, 2, 15, 3), 32);
}

}  // namespace
