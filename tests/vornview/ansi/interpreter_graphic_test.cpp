// The interpreter in the graphic layouts: 320 x 200 cells rasterised into stored pixel
// lines and onto the chained screen, 640 x 480 Ansimation drawn through the planes, and
// the scroll and erase commands there.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "reader_fixture.h"
#include "vornview/display/view_modes.h"
#include "vornview/store/palette.h"

namespace {

using namespace readertest;
using shell::settings;

std::array<uint8_t, 3> dacColour(uint8_t e) {
    pc::outp(0x3C7, e);
    std::array<uint8_t, 3> rgb{};
    for (auto& c : rgb) c = pc::inp(0x3C9);
    return rgb;
}

uint8_t chunkyPixel(int x, int y) { return pc::inspectLinear(0xA0000 + uint32_t(y * 320 + x)); }

// Pixel value 0-15 of 640 x 480 from the four planes.
uint8_t planarPixel(int x, int y) {
    uint8_t value = 0;
    for (int p = 0; p < 4; ++p)
        if (pc::vga::planeByte(p, uint16_t(y * 80 + x / 8)) & (0x80 >> (x % 8))) value |= uint8_t(1 << p);
    return value;
}

class GraphicInterpreterTest : public ReaderTest {};

TEST_F(GraphicInterpreterTest, ScrollbackChunkyStoresPixelLinesThroughThePalette) {
    setUp(display::Chunky320);
    // "A" light grey on black, then a light shade yellow on blue, a line end, an upper half
    // block and erase to end of line in red.
    feed("A" + esc("1;33;44m") + "\xB0\r\n\xDF" + esc("41m") + esc("K"));
    uint8_t* first = reader::lineBytes(storeLine(0));
    EXPECT_EQ(first[0], 1);   // both pixels of "A": the foreground entry made first
    EXPECT_EQ(first[80], 1);
    EXPECT_EQ(first[1], 3);   // the blend: one entry for both pixels, after black (2)
    EXPECT_EQ(first[81], 3);
    EXPECT_EQ(first[2], 0);   // cells not written stay entry 0, black
    const uint8_t* buffer = reader::dynamicPalette.paletteBuffer;
    EXPECT_EQ((std::array<uint8_t, 3>{buffer[3], buffer[4], buffer[5]}), (std::array<uint8_t, 3>{42, 42, 42}));
    EXPECT_EQ((std::array<uint8_t, 3>{buffer[9], buffer[10], buffer[11]}), (std::array<uint8_t, 3>{15, 15, 36}));
    uint8_t* second = reader::lineBytes(storeLine(1));
    const uint8_t yellow = second[0], blue = second[80];
    EXPECT_NE(yellow, blue);
    // ESC[K at column 1: both rows from there take the red background's entry.
    const uint8_t red = second[81];
    EXPECT_EQ(buffer[3 * red], 42);
    for (int k = 1; k < 80; ++k) {
        ASSERT_EQ(second[k], red) << k;
        ASSERT_EQ(second[80 + k], red) << k;
    }
    EXPECT_EQ(reader::nextSeg(storeLine(1)), 0);  // the links are untouched
    reader::freeStore();
}

TEST_F(GraphicInterpreterTest, AnsimationChunkyDrawsCentredWritesTheDacAndScrollsByARow) {
    settings.colourOption = shell::ColourGray;
    setUp(display::Chunky320, shell::Ansimation);
    EXPECT_EQ(reader::cursorOffset, 120);
    feed("A\r\n" + esc("31m") + "B");
    EXPECT_EQ(chunkyPixel(120, 0), 1);
    EXPECT_EQ(chunkyPixel(120, 1), 1);
    EXPECT_EQ(chunkyPixel(120, 2), 3);  // "B" in red on the next text row
    // Grayscale: each entry is summed to grey as it is made.
    for (uint8_t e : {1, 2, 3}) {
        auto rgb = dacColour(e);
        EXPECT_EQ(rgb[0], rgb[1]);
        EXPECT_EQ(rgb[1], rgb[2]);
    }
    EXPECT_GT(dacColour(3)[0], 0);
    // 99 more line feeds bring the cursor to row 100: the screen moves up one text row.
    feed(std::string(99, '\n'));
    EXPECT_EQ(chunkyPixel(120, 0), 3);
    EXPECT_EQ(chunkyPixel(120, 1), 3);
    EXPECT_EQ(chunkyPixel(120, 2), 0);
    EXPECT_EQ(reader::cursorOffset, 120 + 99 * 640);
    // Erase display in a blue background: the page takes blue's plain entry.
    feed(esc("44m") + esc("2J"));
    const uint8_t blue = chunkyPixel(0, 0);
    EXPECT_NE(blue, 0);
    EXPECT_EQ(chunkyPixel(319, 199), blue);
    EXPECT_EQ(reader::cursorOffset, 120);
}

TEST_F(GraphicInterpreterTest, AnsimationWideChunkyDoublesEachPixel) {
    setUp(display::Chunky320, shell::Ansimation);
    reader::wideFlag = 1;
    feed(" \xDB");
    // Column 1 lands at x 82 and 83, both rows in the foreground.
    for (int x : {82, 83})
        for (int y : {0, 1}) EXPECT_EQ(chunkyPixel(x, y), 1) << x << "," << y;
    EXPECT_EQ(chunkyPixel(80, 0), 2);  // the space before it: background
    EXPECT_EQ(chunkyPixel(84, 0), 0);
}

TEST_F(GraphicInterpreterTest, AnsimationPlanarDrawsCellsAndErasesAsTheLayoutSays) {
    settings.colourOption = shell::ColourNormal;
    setUp(display::Planar640, shell::Ansimation);
    // A full block in light red on blue at row 2, column 5; under Normal a blinking blue
    // background stays blue.
    feed(esc("3;6H") + esc("1;31;44;5m") + "\xDB" + esc("3;6H") + esc("K"));
    for (int y = 8; y < 12; ++y) {
        EXPECT_EQ(planarPixel(240 + 10, y), 12) << y;
        EXPECT_EQ(planarPixel(240 + 11, y), 12) << y;
    }
    EXPECT_EQ(planarPixel(240 + 12, 8), 0);  // the next cell was never drawn
    // Erase display: every pixel row in the background (blink dropped under Normal).
    feed(esc("2J"));
    for (int y : {0, 250, 479})
        for (int x : {0, 320, 639}) EXPECT_EQ(planarPixel(x, y), 1) << x << "," << y;
}

TEST_F(GraphicInterpreterTest, AnsimationPlanarScrollsAtTheBottomAndWideCellsAreFourPixels) {
    setUp(display::Planar640, shell::Ansimation);
    reader::wideFlag = 1;
    feed("\n\xDD");  // a left half block on row 1, column 0: stripes L R L R
    for (int x = 0; x < 4; ++x) EXPECT_EQ(planarPixel(160 + x, 4), x % 2 == 0 ? 7 : 0) << x;
    feed(std::string(119, '\n'));  // row 120: one scroll moves the block to row 0
    for (int x = 0; x < 4; ++x) EXPECT_EQ(planarPixel(160 + x, 0), x % 2 == 0 ? 7 : 0) << x;
    EXPECT_EQ(planarPixel(160, 4), 0);
}

}  // namespace
