// The text display: the figures of a view, panning and scrolling frame by frame at the
// retrace, both storage modes, the colour options, and everything given back afterwards,
// also when memory runs out or the view is stopped half-way.
#include <algorithm>
#include <cstdlib>

#include "bin_fixture.h"
#include "pc/video/bios_video.h"

namespace {

using namespace bintest;

// Cell (column, row) of the visible text memory, read through the A000h window the view
// maps; only valid while the view runs.
uint16_t windowCell(uint32_t cellIndex) {
    return uint16_t(pc::vga::inspectVideo(0xA0000 + 2 * cellIndex) |
                    pc::vga::inspectVideo(0xA0000 + 2 * cellIndex + 1) << 8);
}

uint16_t pictureCell(int row, int column) { return uint16_t(cellChar(row, column) | cellAttr(row, column) << 8); }

TEST_F(BinTest, WidePictureFiguresAndPanningToTheRightEdge) {
    uint16_t handle = openFile("WIDE.BIN", picture(160, 100) + sauce(80));
    Snapshot before = snapshot();
    recording = true;
    pressAt(200, "Right");
    releaseAt(9000, "Right");
    keyAt(9500, "Esc");
    view(handle);
    recording = false;

    EXPECT_EQ(bin::binView.storage, bin::SingleBlock);
    EXPECT_EQ(bin::binView.maxPan, 640);
    EXPECT_EQ(bin::binView.maxScroll, 1050);
    EXPECT_EQ(bin::binView.lineCount, 100);
    ASSERT_GT(frames.size(), 100u);

    // While Right is held and x moves, panVelocity goes up by 1 on every second frame.
    int risesSeen = 0;
    bool reachedEdge = false;
    for (size_t i = 1; i < frames.size(); ++i) {
        const FrameRecord& a = frames[i - 1];
        const FrameRecord& b = frames[i];
        EXPECT_LT(b.x, 640) << "frame " << i;
        if (b.start / 160 != 0 || b.preset != 0) ADD_FAILURE() << "vertical move without a key, frame " << i;
        if (a.heldRight && b.heldRight && !reachedEdge && b.x > a.x) {
            EXPECT_LE(std::abs(b.panVelocity - a.panVelocity), 1) << "frame " << i;
            if (b.panVelocity == a.panVelocity + 1) ++risesSeen;
            if (i >= 2 && frames[i - 2].heldRight && frames[i - 2].x < a.x) {
                EXPECT_EQ(b.panVelocity - frames[i - 2].panVelocity, 1) << "two frames raise the speed by 1, frame " << i;
            }
        }
        // At the right edge x stays and the speed is halved on every frame.
        if (a.heldRight && a.x + a.panVelocity >= 640 && b.x == a.x && a.panVelocity > 1) {
            reachedEdge = true;
            EXPECT_LE(b.panVelocity, a.panVelocity / 2 + 1) << "frame " << i;
        }
    }
    EXPECT_GT(risesSeen, 10);
    EXPECT_TRUE(reachedEdge);
    // The latched start and panning are x in cells and pixels.
    for (const FrameRecord& f : frames) {
        EXPECT_EQ(f.start, f.x / 8) << "start address";
        EXPECT_EQ(f.pan, f.x % 8) << "pixel panning";
    }
    expectRestored(before);
    expectClosed(handle);
}

TEST_F(BinTest, FiftyRowsScrollOverFewerSteps) {
    shell::settings.resolution = shell::Res80x50;
    uint16_t handle = openFile("WIDE.BIN", picture(160, 100) + sauce(80));
    Snapshot before = snapshot();
    keyAt(300, "Esc");
    view(handle);
    EXPECT_EQ(bin::binView.maxPan, 640);
    EXPECT_EQ(bin::binView.maxScroll, 350);
    expectRestored(before);
}

// Holding Right and then Down for a few seconds moves the picture smoothly: one update per
// retrace, the speeds change by at most 1 between frames, and the position moves by exactly
// the speed (or stays, at an edge).
TEST_F(BinTest, HoldingRightThenDownPansAndScrollsSmoothly) {
    uint16_t handle = openFile("WIDE.BIN", picture(320, 100) + sauce(160));
    Snapshot before = snapshot();
    recording = true;
    pressAt(200, "Right");
    releaseAt(3200, "Right");
    pressAt(3300, "Down");
    releaseAt(6300, "Down");
    keyAt(8000, "Esc");
    pc::Nanos startNs = pc::now();
    view(handle);
    recording = false;
    double seconds = double(pc::now() - startNs) / double(pc::nsPerSecond);
    ASSERT_GT(seconds, 7.9);
    // Mode 03h runs at 70 frames a second: one latched position per frame.
    EXPECT_NEAR(double(frames.size()), seconds * 70.0, 20.0);
    int32_t rowSteps = 14, width = 320;
    int32_t maxX = 0, maxY = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const FrameRecord& a = frames[i - 1];
        const FrameRecord& b = frames[i];
        // The position seen on the screen is the one the loop computed.
        EXPECT_EQ(b.start, b.x / 8 + (b.y / rowSteps) * width) << "frame " << i;
        EXPECT_EQ(b.pan, b.x % 8);
        EXPECT_EQ(b.preset, b.y % rowSteps);
        int32_t dx = b.x - a.x, dy = b.y - a.y;
        EXPECT_TRUE(dx == 0 || dx == b.panVelocity || dx == a.panVelocity) << "frame " << i << " dx " << dx;
        EXPECT_TRUE(dy == 0 || dy == b.scrollVelocity || dy == a.scrollVelocity) << "frame " << i << " dy " << dy;
        // Speeds change by 1 at most, except that a bounce at an edge halves them.
        if (dx != 0) {
            EXPECT_LE(std::abs(b.panVelocity - a.panVelocity), 1) << "frame " << i;
        }
        if (dy != 0) {
            EXPECT_LE(std::abs(b.scrollVelocity - a.scrollVelocity), 1) << "frame " << i;
        }
        EXPECT_LE(std::abs(b.panVelocity), std::abs(a.panVelocity) + 1) << "frame " << i;
        EXPECT_LE(std::abs(b.scrollVelocity), std::abs(a.scrollVelocity) + 1) << "frame " << i;
        EXPECT_GE(b.x, 0);
        EXPECT_LT(b.x, 1920);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y, 1050);
        EXPECT_LE(std::abs(b.scrollVelocity), 50);
        maxX = std::max(maxX, b.x);
        maxY = std::max(maxY, b.y);
    }
    EXPECT_GT(maxX, 1000) << "three seconds of Right pan far";
    EXPECT_GT(maxY, 500) << "three seconds of Down scroll far";
    EXPECT_EQ(frames.back().panVelocity, 0) << "the speed eases to rest";
    EXPECT_EQ(frames.back().scrollVelocity, 0);
    expectRestored(before);
}

TEST_F(BinTest, NarrowPictureNeitherPansNorScrollsPastItsEnd) {
    uint16_t handle = openFile("NARROW.BIN", picture(40, 10) + sauce(20));
    recording = true;
    pressAt(200, "Right");
    pressAt(250, "Down");
    releaseAt(2000, "Right");
    releaseAt(2000, "Down");
    keyAt(2500, "Enter");
    view(handle);
    recording = false;
    EXPECT_LT(bin::binView.maxPan, 0);
    EXPECT_EQ(bin::binView.maxScroll, 0);
    for (const FrameRecord& f : frames) {
        EXPECT_EQ(f.start, 0);
        EXPECT_EQ(f.pan, 0);
        EXPECT_EQ(f.preset, 0);
    }
}

// Half-width 1: rows of 4 bytes, 16250 rows, 227,150 steps of scrolling; the position goes
// past 65535 steps without wrapping, and the screen follows it row by row.
TEST_F(BinTest, NarrowTallPictureScrollsPastSixteenBitsOfSteps) {
    uint16_t handle = openFile("TALL.BIN", picture(2, 16250) + sauce(1));
    recording = true;
    pressAt(300, "Down");
    releaseAt(25000, "Down");
    keyAt(25100, "Esc");
    view(handle, 60000);
    recording = false;
    EXPECT_EQ(bin::binView.maxScroll, (16250 + 128 / 4 - 25) * 14) << "the record's bytes count as rows too";
    int32_t maxY = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i].y, frames[i - 1].y) << "frame " << i;
        EXPECT_LE(frames[i].y - frames[i - 1].y, 50) << "frame " << i;
        EXPECT_EQ(frames[i].start, (frames[i].y / 14) * 2) << "frame " << i;
        maxY = std::max(maxY, frames[i].y);
    }
    EXPECT_GT(maxY, 65535);
}

// What the picture puts into text memory, seen while the view runs.
struct MemoryCase {
    const char* name;
    uint8_t colourOption;
    bool incompleteLastLine;
    bool eofMarkLine;  // a row starting with 1Ah after 3 rows
};

class TextMemory : public BinTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(TextMemory, SingleBlockRowsInVideoMemory) {
    const MemoryCase& m = GetParam();
    shell::settings.colourOption = m.colourOption;
    // Rows of 400 bytes: an incomplete row and the SAUCE record together are not a row.
    std::string bytes = picture(200, 6);
    if (m.eofMarkLine) bytes[3 * 400] = 0x1A;
    if (m.incompleteLastLine) bytes += picture(200, 7).substr(6 * 400, 150);
    uint16_t handle = openFile("CELLS.BIN", bytes + sauce(100));
    std::vector<uint16_t> seen;
    at(500, [&seen] {
        for (uint32_t i = 0; i < 2000; ++i) seen.push_back(windowCell(i));
    });
    keyAt(600, "Esc");
    view(handle);
    ASSERT_EQ(seen.size(), 2000u);
    EXPECT_EQ(bin::binView.lineCount, 6) << "whole rows only, whether or not the copy stopped";
    int shownRows = m.eofMarkLine ? 3 : 6;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 200; ++column) {
            uint16_t want = 0;
            if (row < shownRows) {
                want = pictureCell(row, column);
                if (m.colourOption == shell::ColourAscii) want = uint16_t(cellChar(row, column) | 0x0700);
            }
            ASSERT_EQ(seen[size_t(row * 200 + column)], want) << m.name << " row " << row << " column " << column;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextMemory,
                         ::testing::Values(MemoryCase{"normal", shell::ColourNormal, false, false},
                                           MemoryCase{"ascii is grey on black", shell::ColourAscii, false, false},
                                           MemoryCase{"incomplete last row not shown", shell::ColourNormal, true, false},
                                           MemoryCase{"a row starting with 1Ah ends the copy", shell::ColourNormal,
                                                      false, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Files of 65520 bytes or more go into a line chain; Down and Up move whole rows.
TEST_F(BinTest, LineChainScrollsWholeRowsAndStillPans) {
    shell::settings.colourOption = shell::ColourAscii;
    const int width = 160, lines = 210;  // 67200 bytes
    std::string bytes = picture(width, lines) + picture(width, 1).substr(0, 100);
    uint16_t handle = openFile("BIG.BIN", bytes + sauce(80));
    Snapshot before = snapshot();
    std::vector<std::vector<uint16_t>> screens;
    auto look = [&screens, width] {
        std::vector<uint16_t> rows;
        for (uint32_t r = 0; r < 25; ++r) {
            uint16_t first = windowCell(r * width), second = windowCell(r * width + 1);
            if ((first >> 8) != 0x07 || (second >> 8) != 0x07) ADD_FAILURE() << "Ascii shows grey on black";
            rows.push_back(uint16_t((first & 0xFF) | (second & 0xFF) << 8));
        }
        screens.push_back(rows);
    };
    recording = true;
    at(300, look);
    pressAt(400, "Down");
    releaseAt(1400, "Down");  // about 70 frames of Down
    at(1500, look);
    pressAt(1600, "Up");
    releaseAt(1900, "Up");
    at(2000, look);
    pressAt(2100, "Right");
    releaseAt(3000, "Right");
    at(4000, look);
    pressAt(4100, "Down");  // far past the end
    releaseAt(8000, "Down");
    at(8100, look);
    keyAt(8200, "Esc");
    view(handle);
    recording = false;

    EXPECT_EQ(bin::binView.storage, bin::LineChain);
    EXPECT_EQ(bin::binView.lineCount, lines) << "the incomplete last row is not a row";
    ASSERT_EQ(screens.size(), 5u);
    auto topRow = [&](const std::vector<uint16_t>& rows) {
        // Ascii: the characters of columns 0 and 1 number the rows, attributes are 07h.
        for (int r = 0; r < lines; ++r) {
            bool all = true;
            for (int k = 0; k < 25 && all; ++k)
                all = r + k < lines && rows[size_t(k)] == uint16_t(cellChar(r + k, 0) | cellChar(r + k, 1) << 8);
            if (all) return r;
        }
        return -1;
    };
    EXPECT_EQ(topRow(screens[0]), 0);
    int afterDown = topRow(screens[1]);
    EXPECT_GT(afterDown, 50);
    EXPECT_LT(afterDown, 80);
    int afterUp = topRow(screens[2]);
    EXPECT_GT(afterUp, afterDown - 25);
    EXPECT_LT(afterUp, afterDown - 15);
    EXPECT_EQ(topRow(screens[3]), afterUp) << "Right does not scroll";
    EXPECT_EQ(topRow(screens[4]), lines - 25) << "the last screen shows the last complete rows";
    int32_t maxX = 0;
    for (const FrameRecord& f : frames) {
        EXPECT_EQ(f.y, 0);
        EXPECT_EQ(f.preset, 0);
        maxX = std::max(maxX, f.x);
    }
    EXPECT_GT(maxX, 100) << "Right still pans";
    expectRestored(before);
}

TEST_F(BinTest, StoppedHalfWayGivesEverythingBack) {
    for (int chain = 0; chain < 2; ++chain) {
        SCOPED_TRACE(chain ? "line chain" : "single block");
        uint16_t handle = openFile("STOP.BIN", picture(80, chain ? 420 : 50) + sauce(40));
        Snapshot before = snapshot();
        pressAt(200, "Right");
        at(400, [] { pc::requestStop(); });
        bool stopped = false;
        try {
            bin::viewBinFile(handle);
        } catch (const pc::ProgramStop&) {
            stopped = true;
        }
        pc::clearStopRequest();
        EXPECT_TRUE(stopped);
        pc::keyboard::release(key("Right"));
        pc::idleUntil(pc::now() + 50 * pc::nsPerMs);
        expectRestored(before);
        expectClosed(handle);
    }
}

// With little DOS memory: no single block (the chain is used for a small file), or no
// block for later rows (the picture ends at the rows it has), or none at all.
struct MemoryShortCase {
    const char* name;
    int lines;
    int freeParagraphs;  // what the test leaves free
    int expectedLines;   // -1: fewer than the file has, but some
};

class ShortOfMemory : public BinTest, public ::testing::WithParamInterface<MemoryShortCase> {};

TEST_P(ShortOfMemory, ShowsWhatFitsAndGivesItBack) {
    const MemoryShortCase& m = GetParam();
    uint16_t handle = openFile("MEM.BIN", picture(80, m.lines) + sauce(40));
    // Take everything but the wanted amount.
    uint16_t largest = pc::dos::largestFreeBlock();
    uint16_t filler = 0, ignored = 0;
    if (largest > m.freeParagraphs + 1) {
        ASSERT_EQ(pc::dos::allocate(uint16_t(largest - m.freeParagraphs - 1), filler, ignored), pc::dos::ok);
    }
    Snapshot before = snapshot();
    pressAt(200, "Down");
    releaseAt(600, "Down");
    keyAt(700, "Esc");
    view(handle);
    EXPECT_EQ(bin::binView.storage, bin::LineChain) << m.name;
    if (m.expectedLines >= 0) {
        EXPECT_EQ(bin::binView.lineCount, m.expectedLines) << m.name;
    } else {
        EXPECT_GT(bin::binView.lineCount, 0) << m.name;
        EXPECT_LT(bin::binView.lineCount, m.lines) << m.name;
    }
    expectRestored(before);
    if (filler) pc::dos::free(filler);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortOfMemory,
    ::testing::Values(MemoryShortCase{"no single block: the chain holds the file", 30, 2000, 30},
                      MemoryShortCase{"the chain ends where memory does", 400, 300, -1},
                      MemoryShortCase{"no block at all: nothing to show", 30, 0, 0},
                      MemoryShortCase{"a file shorter than one row", 0, 2000, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(BinTest, GreyscaleInFiftyRowsSumsTheDacAndIceShowsBrightBackgrounds) {
    struct Case {
        uint8_t colourOption;
        uint8_t resolution;
        uint8_t comments;
        bool grey;
        bool blink;
    };
    const Case cases[] = {
        {shell::ColourGray, shell::Res80x50, 0, true, false},
        {shell::ColourNormal, shell::Res80x25, 1, false, false},  // the iCE hint
        {shell::ColourNormal, shell::Res80x25, 0, false, true},
        {shell::ColourAscii, shell::Res80x25, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << int(c.colourOption) << " hint " << int(c.comments));
        shell::settings.colourOption = c.colourOption;
        shell::settings.resolution = c.resolution;
        uint16_t handle = openFile("COL.BIN", picture(80, 60) + sauce(40, c.comments));
        bool blink = true, grey = true;
        uint8_t rows = 0;
        at(500, [&] {
            blink = pc::vga::card.attribute.blink();
            for (int e = 0; e < 64; ++e) {
                const uint8_t* rgb = pc::vga::card.dac.colours[e];
                if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) grey = false;
            }
            rows = uint8_t(bin::textRows);
        });
        keyAt(600, "Esc");
        view(handle);
        EXPECT_EQ(blink, c.blink);
        EXPECT_EQ(grey, c.grey);
        EXPECT_EQ(rows, c.resolution == shell::Res80x50 ? 50 : 25);
        EXPECT_EQ(shell::settings.colourOption, c.colourOption) << "the setting is back";
    }
}

}  // namespace
