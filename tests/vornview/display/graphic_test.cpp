// Screen operations of the graphic thumbnails on corpus pictures: Planar640 pages, latch
// scrolling and autoscroll; Chunky320 pages, the twin copy invariant and the display start
// walking over it without a visible jump; Wide doubling.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphic_fixture.h"
#include "pc/core/ports.h"
#include "support/corpus.h"
#include "vornview/display/display_start.h"
#include "vornview/store/raster_tables.h"

namespace {

using namespace graphictest;

// The colour options as passed to the views and to reader::cellBackground.
constexpr uint8_t normal = 0, ice = 1;

// Colour index of a 640 x 480 pixel from the planes.
int planarColour(int x, int y) {
    int c = 0;
    // Plane p holds bit p of the colour, and a 640-pixel scan line is 80 bytes with the leftmost
    // pixel in bit 7. For example, x = 10 and y = 2 read bit 5 of byte 170 in each plane.
    for (int p = 0; p < 4; ++p) c |= ((pc::vga::planeByte(p, uint16_t(y * 80 + x / 8)) >> (7 - x % 8)) & 1) << p;
    return c;
}

// What pixel (x, y) of a Planar640 page should show, worked out from the cells alone.
int expectedPlanar(const std::vector<CellLine>& cells, size_t top, int x, int y, bool wide, uint8_t option) {
    // The band is 160 pixels from x 240 to 400, or in Wide 320 pixels from x 160 to 480.
    // Everything outside it must be black.
    const int left = wide ? 160 : 240, width = wide ? 320 : 160;
    if (x < left || x >= left + width) return 0;
    // A text line is four scan lines tall, so scan line y belongs to line top + y / 4. Lines past
    // the end of the picture show black.
    const size_t line = top + size_t(y / 4);
    if (line >= cells.size()) return 0;
    // A cell covers 2 pixels across, or 4 in Wide. Cells are stored as character and attribute
    // pairs, so column k is at 2k and 2k + 1.
    const int k = (x - left) / (wide ? 4 : 2);
    const int px = ((x - left) % (wide ? 4 : 2)) % 2;  // Wide repeats left, right
    const uint8_t pattern = reader::cellPattern(cells[line][2 * k]);
    const uint8_t attribute = cells[line][2 * k + 1];
    // The pattern holds four rows of two bits with the top row highest, row r at bits 7 - 2r
    // (left) and 6 - 2r (right). For example, y % 4 = 1 with px = 0 tests bit 5.
    const bool fore = (pattern >> (6 - 2 * (y % 4)) >> (1 - px)) & 1;
    // A set bit shows the foreground, and a clear bit shows the background as the colour option
    // maps it.
    return fore ? reader::cellForeground(attribute) : reader::cellBackground(attribute, option);
}

void expectPlanarPage(const std::vector<CellLine>& cells, size_t top, bool wide, uint8_t option,
                      bool bandOnly = false) {
    const int left = wide ? 160 : 240, right = wide ? 480 : 400;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!bandOnly || (x >= left && x < right)) {
                ASSERT_EQ(planarColour(x, y), expectedPlanar(cells, top, x, y, wide, option))
                    << "pixel " << x << "," << y << " top line " << top;
            }
}

std::vector<CellLine> corpusCells(const char* name, size_t atLeast) {
    // A picture shorter than atLeast is reported but still returned, so the test goes on and fails
    // further on.
    std::vector<CellLine> cells = decodeAnsi(readCorpus(name));
    EXPECT_GE(cells.size(), atLeast) << name;
    return cells;
}

class PlanarTest : public GraphicTest {};

TEST_F(PlanarTest, PageShowsEveryCellPatternNormalAndWide) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/H7-PEPSI.ANS", 200);
    auto picture = cellPicture(cells);
    for (uint8_t wide : {uint8_t(0), uint8_t(1)}) {
        planarView(wide, ice);
        display::planar640::drawPage(picture->line(30));
        expectPlanarPage(cells, 30, wide, ice);
        // Index 1 of the graphics controller is Enable Set/Reset. After a page is drawn it must
        // read back as all four planes.
        pc::outp(0x3CE, 0x01);
        EXPECT_EQ(pc::inp(0x3CF), 0x0F);
    }
}

TEST_F(PlanarTest, ScrollingDownAndUpAgainLeavesTheSameScreen) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/H7-PEPSI.ANS", 200);
    auto picture = cellPicture(cells);
    for (uint8_t wide : {uint8_t(0), uint8_t(1)}) {
        planarView(wide, normal);
        // Guard values beside the band in every scan line: the latch copies stay inside it.
        const uint16_t c0 = display::bandStart(), band = display::bandBytes();
        for (uint16_t y = 0; y < 484; ++y)
            for (int p = 0; p < 4; ++p) {
                // Marker bytes go just left and just right of the band in all four planes on 484
                // scan lines. They must survive the scrolling.
                pc::vga::setPlaneByte(p, uint16_t(y * 80 + c0 - 1), 0xA5);
                pc::vga::setPlaneByte(p, uint16_t(y * 80 + c0 + band), 0x5A);
            }
        display::planar640::drawPage(picture->line(0));
        const auto first = planeSnapshot();
        // For tops 1 to 7, each Down brings in line top + 119 at the bottom of the 120-line page.
        for (size_t top = 1; top <= 7; ++top) display::planar640::scrollOneDown(picture->line(top + 119));
        // Only the band is compared, because the marker bytes beside it are not black.
        expectPlanarPage(cells, 7, wide, normal, true);
        // The loop runs top from 6 down to 0, and each Up brings in the new top line.
        for (size_t top = 7; top-- > 0;) display::planar640::scrollOneUp(picture->line(top));
        EXPECT_EQ(planeSnapshot(), first);
        for (uint16_t y = 0; y < 484; ++y) {
            // One plane on each side is enough to catch a copy that spills past the band.
            ASSERT_EQ(pc::vga::planeByte(1, uint16_t(y * 80 + c0 - 1)), 0xA5) << y;
            ASSERT_EQ(pc::vga::planeByte(3, uint16_t(y * 80 + c0 + band)), 0x5A) << y;
        }
    }
}

TEST_F(PlanarTest, AutoscrollRollsThePictureUpFromTheBottomRow) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/FIL-GIRA.ANS", 150);
    auto picture = cellPicture(cells);
    planarView(0, ice);
    for (size_t i = 0; i < picture->size(); ++i) {
        // Each step rolls the picture up and adds line i at the bottom row.
        display::planar640::autoscrollStep(picture->line(i));
        if (i == 9) {
            // Ten lines in: they fill rows 110-119, the rows above are still black.
            for (int y = 0; y < 480; ++y)
                for (int x = 240; x < 400; x += 3) {
                    const int row = y / 4;
                    const int want = row < 110 ? 0 : expectedPlanar(cells, 0, x, y - 440, false, ice);
                    ASSERT_EQ(planarColour(x, y), want) << x << "," << y;
                }
        }
    }
    // Once every line has rolled in, the screen must equal a page whose top is the 120th line from
    // the end, which needs at least 120 lines.
    expectPlanarPage(cells, cells.size() - 120, false, ice);
}

TEST_F(PlanarTest, ShortPictureLeavesTheRestBlack) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/CALLERS.ANS", 3);
    auto picture = cellPicture(cells);
    planarView(1, ice);
    display::planar640::drawPage(picture->line(0));
    // expectedPlanar gives black past the last line, so this also checks that everything below the
    // picture stays black.
    expectPlanarPage(cells, 0, true, ice);
}

TEST_F(PlanarTest, RowsOutsideTheScreenAreNotDrawn) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/CALLERS.ANS", 3);
    auto picture = cellPicture(cells);
    planarView(0, normal);
    const auto before = planeSnapshot();
    // Row 120 lies past the last row (0 to 119) and row -1 before the first. A line segment of 0
    // is also rejected, so none of these three calls may change a plane byte.
    display::drawPlanarRow(picture->line(0), 120);
    display::drawPlanarRow(picture->line(0), -1);
    display::drawPlanarRow(0, 5);
    EXPECT_EQ(planeSnapshot(), before);
}

class ChunkyTest : public GraphicTest {
protected:
    // The band of scan line y equals the band of scan line y + 200 in all four planes.
    static void expectTwinCopies() {
        const uint16_t c0 = display::bandStart(), band = display::bandBytes();
        for (uint16_t y = 0; y < 200; ++y)
            for (uint16_t b = 0; b < band; ++b)
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(pc::vga::planeByte(p, uint16_t(y * 80 + c0 + b)),
                              pc::vga::planeByte(p, uint16_t((y + 200) * 80 + c0 + b)))
                        << "scan line " << y << " byte " << b << " plane " << p;
    }
    // The frame a fresh page from this top line shows, in the same mode.
    std::vector<uint32_t> freshPage(const Picture& picture, size_t top) {
        const uint8_t savedLine = display::windowLine;
        const uint16_t savedOffset = display::windowOffset;
        // Each snapshot value packs the four plane bytes of an offset, plane p in bits 8p to 8p +
        // 7. The restore loop below unpacks them the same way.
        const auto planes = planeSnapshot();
        display::chunky320::drawPage(picture.line(top));
        auto frame = framePixels();
        for (uint32_t o = 0; o < 0x10000; ++o)
            for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(o), uint8_t(planes[o] >> (8 * p)));
        // Restoring the window and the display start (80 bytes a scan line) leaves the test
        // exactly where it was, so freshPage can be called in the middle of scrolling.
        display::windowLine = savedLine;
        display::windowOffset = savedOffset;
        display::setDisplayStart(uint16_t(savedLine * 80));
        return frame;
    }
    // One text line is two frame rows: the frame after a Down is the frame before it moved
    // up by two rows, so nothing on the screen jumps.
    static void expectMovedBy(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int rows) {
        const int width = 320, height = 200;
        // Frame row y after the move must equal row y + rows before it. Rows that come from
        // outside the frame are skipped, so with rows = 2 only rows 0 to 197 are compared.
        for (int y = 0; y < height; ++y) {
            const int from = y + rows;
            if (from < 0 || from >= height) continue;
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(after[size_t(y) * width + x], before[size_t(from) * width + x]) << x << "," << y;
        }
    }
};

TEST_F(ChunkyTest, TwinCopiesHoldAfter100And101And250Downs) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/ZO-CHICK.ANS", 400);
    auto picture = pixelPicture(cells, ice);
    chunkyView(0, ice);
    display::chunky320::drawPage(picture->line(0));
    EXPECT_EQ(display::windowLine, 0);
    expectTwinCopies();
    auto before = framePixels();
    for (size_t down = 1; down <= 250; ++down) {
        // Line down + 99 is the one entering at the bottom of the 100-line page.
        display::chunky320::scrollOneDown(picture->line(down + 99));
        auto after = framePixels();
        expectMovedBy(before, after, 2);
        // A failed ASSERT only returns from the helper, so the loop is stopped here.
        if (::testing::Test::HasFatalFailure()) FAIL() << "after Down " << down;
        before = std::move(after);
        if (down == 100) {
            // Each Down moves the window by two scan lines, so after 100 Downs it sits at 200, the
            // top of the lower copy.
            EXPECT_EQ(display::windowLine, 200);
            expectTwinCopies();
        }
        if (down == 101) {
            EXPECT_EQ(display::windowLine, 2);
            EXPECT_EQ(display::windowOffset, 2 * 80 + 30);
            expectTwinCopies();
        }
    }
    expectTwinCopies();
    // The window is at scan line (250 % 100) * 2 = 100.
    EXPECT_EQ(display::windowLine, (250 % 100) * 2 + 0);
    EXPECT_EQ(before, freshPage(*picture, 250));
}

TEST_F(ChunkyTest, UpAtTheTopOfTheWindowJumpsToTheLowerCopyUnseen) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/H7-PEPSI.ANS", 200);
    auto picture = pixelPicture(cells, normal);
    chunkyView(0, normal);
    display::chunky320::drawPage(picture->line(60));
    auto before = framePixels();
    // The loop runs top from 59 down to 0, one Up per line.
    for (size_t top = 60; top-- > 0;) {
        display::chunky320::scrollOneUp(picture->line(top));
        auto after = framePixels();
        expectMovedBy(before, after, -2);
        if (::testing::Test::HasFatalFailure()) FAIL() << "after Up to line " << top;
        before = std::move(after);
        if (top == 59) {
            EXPECT_EQ(display::windowLine, 198);
        }
    }
    expectTwinCopies();
    EXPECT_EQ(before, freshPage(*picture, 0));
    // Down again past the lower copy's top.
    for (size_t down = 1; down <= 110; ++down) display::chunky320::scrollOneDown(picture->line(down + 99));
    expectTwinCopies();
    const auto scrolled = framePixels();
    EXPECT_EQ(scrolled, freshPage(*picture, 110));
}

TEST_F(ChunkyTest, WideShowsEachStoredPixelTwiceFromX80) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/H7-PEPSI.ANS", 200);
    auto picture = pixelPicture(cells, ice);
    chunkyView(1, ice);
    display::chunky320::drawPage(picture->line(0));
    const auto frame = framePixels();
    // The palette buffer holds three 6-bit components per entry.
    const auto& palette = reader::dynamicPalette.paletteBuffer;
    for (int y = 0; y < 200; ++y) {
        // Each text line covers two frame rows. The stored line holds them 80 bytes apart in its
        // own segment, read with peekb rather than from the planes.
        const uint16_t line = picture->line(size_t(y / 2));
        for (int x = 0; x < 320; ++x) {
            const uint32_t rgb = frame[size_t(y) * 320 + x];
            if (x < 80 || x >= 240) {
                ASSERT_EQ(rgb, 0u) << x << "," << y;
                continue;
            }
            // In Wide the band runs from x 80 to 240, and frame pixel x shows stored pixel (x -
            // 80) / 2.
            const uint8_t entry = pc::peekb(line, uint16_t((y % 2) * 80 + (x - 80) / 2));
            const uint8_t red6 = palette[3 * entry];
            // The 6-bit red is widened to 8 bits. For example, 63 gives 252 | 3 = 255.
            ASSERT_EQ((rgb >> 16) & 0xFF, uint32_t((red6 << 2) | (red6 >> 4))) << x << "," << y;
            // Each odd column repeats the pixel to its left, so every stored pixel shows twice.
            if (x % 2) {
                ASSERT_EQ(rgb, frame[size_t(y) * 320 + x - 1]);
            }
        }
    }
    // 102 Downs cross the wrap at 100, and the frame must still equal a fresh page.
    for (size_t down = 1; down <= 102; ++down) display::chunky320::scrollOneDown(picture->line(down + 99));
    expectTwinCopies();
    const auto scrolled = framePixels();
    EXPECT_EQ(scrolled, freshPage(*picture, 102));
}

TEST_F(ChunkyTest, ShortPictureAndAutoscrollFromAnEmptyWindow) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/CALLERS.ANS", 3);
    auto picture = pixelPicture(cells, ice);
    chunkyView(0, ice);
    display::chunky320::drawPage(picture->line(0));
    const auto frame = framePixels();
    // Lines fill two rows each, so every row from twice the line count down must be black.
    for (int y = 2 * int(cells.size()); y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(frame[size_t(y) * 320 + x], 0u) << x << "," << y;

    // A fresh view starts the autoscroll from an empty window.
    chunkyView(0, ice);
    display::chunky320::beginAutoscroll();
    const uint64_t frames = pc::vga::frameCount();
    for (size_t i = 0; i < picture->size(); ++i) display::chunky320::autoscrollStep(picture->line(i));
    // One line per frame: each step's display start waits for its own retrace.
    EXPECT_EQ(pc::vga::frameCount() - frames, picture->size());
    const auto rolled = framePixels();
    const int shown = 2 * int(picture->size());
    // The picture ends in the bottom `shown` rows, so the first page has moved down by 200 - shown
    // rows. With 3 lines, rows 194 to 199 show what rows 0 to 5 showed.
    expectMovedBy(frame, rolled, -(200 - shown));
    expectTwinCopies();
}

// Every frame shown at a retrace while the window moves: each must be the page before the
// step or the page after it, never a half-drawn page or a line in the wrong place.
struct FrameWatch {
    // These are set by the test before each step. They point to the page shown before the step and
    // to the page expected after it.
    static inline const std::vector<uint32_t>* before = nullptr;
    static inline const std::vector<uint32_t>* after = nullptr;
    static inline int frames = 0, wrong = 0;
    static inline bool lastWasAfter = false;
    static void onRetrace() {
        const auto& pixels = pc::vga::captureFrame().pixels;
        ++frames;
        // Records whether the latest retrace showed the target page. A frame that matches neither
        // page counts as wrong.
        lastWasAfter = pixels == *after;
        if (!lastWasAfter && pixels != *before) ++wrong;
    }
};

TEST_F(ChunkyTest, EveryFrameShowsAWholePageThroughWrapsAndRedraws) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/ZO-CHICK.ANS", 400);
    auto picture = pixelPicture(cells, ice);
    for (uint8_t wide : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(wide));
        chunkyView(wide, ice);
        const std::vector<uint32_t> black(320 * 200, 0);
        // Before the first page the screen is black.
        std::vector<uint32_t> shown = black;
        size_t top = 0;
        // One step of the viewer, watched from its first frame to its last.
        auto watch = [&](const char* what, size_t newTop, const std::function<void()>& step) {
            // The target page is built before the step; freshPage restores planes and window
            // afterwards.
            const auto next = freshPage(*picture, newTop);
            FrameWatch::before = &shown;
            FrameWatch::after = &next;
            FrameWatch::frames = FrameWatch::wrong = 0;
            // The listener is installed only for the duration of the step.
            pc::vga::setRetraceListener(FrameWatch::onRetrace);
            step();
            pc::vga::setRetraceListener(nullptr);
            EXPECT_EQ(FrameWatch::wrong, 0) << what << " to top line " << newTop;
            // At least one retrace must have passed, and the last one must have shown the new
            // page.
            EXPECT_TRUE(FrameWatch::frames > 0 && FrameWatch::lastWasAfter) << what << " to top line " << newTop;
            shown = next;
            top = newTop;
        };
        watch("first page", 0, [&] { display::chunky320::drawPage(picture->line(0)); });
        // Down past the window's wrap from the lower copy to the upper one.
        for (int i = 0; i < 103; ++i)
            watch("Down", top + 1, [&] { display::chunky320::scrollOneDown(picture->line(top + 100)); });
        // Page redraws with the window at scan line 6 (mostly the upper copy), 106 (across
        // both copies), 200 (exactly the lower copy) and 0, each asked for at some moment
        // into a frame, as a key comes whenever it is pressed.
        struct Redraw {
            // Each redraw is given the Downs that come before it, its new top line, and the time
            // to wait before the key.
            size_t downsBefore, newTop;
            pc::Nanos keyDelay;
        };
        for (Redraw r : {Redraw{0, 200, 9 * pc::nsPerMs}, Redraw{53, 30, 6 * pc::nsPerMs},
                         Redraw{100, 250, 11 * pc::nsPerMs}, Redraw{0, 20, 4 * pc::nsPerMs}}) {
            for (size_t i = 0; i < r.downsBefore; ++i)
                watch("Down", top + 1, [&] { display::chunky320::scrollOneDown(picture->line(top + 100)); });
            watch("page", r.newTop, [&] {
                // Waiting the key delay makes drawPage start partway into a frame.
                pc::idleUntil(pc::now() + r.keyDelay);
                display::chunky320::drawPage(picture->line(r.newTop));
            });
            EXPECT_EQ(display::windowLine, 0);
            expectTwinCopies();
        }
        // Stops after the first width that fails, so its failures are not repeated for the other
        // width.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_F(ChunkyTest, LinesOutsideTheTwoCopiesAreNotDrawn) {
    SKIP_WITHOUT_CORPUS();
    const auto cells = corpusCells("ansi/CALLERS.ANS", 3);
    auto picture = pixelPicture(cells, ice);
    chunkyView(1, ice);
    const auto before = planeSnapshot();
    display::drawChunkyLine(picture->line(0), uint16_t(399 * 80 + 20));
    display::drawChunkyLine(picture->line(0), 0xFFF0);
    display::drawChunkyLine(0, 20);
    EXPECT_EQ(planeSnapshot(), before);
}

}  // namespace
