// Golden frames of a corpus picture with blinking cells in the four graphic resolutions,
// Normal and iCE, at the first page and after scrolling down (past the twin copy's wrap in
// 320 x 200).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphic_fixture.h"
#include "support/corpus.h"
#include "support/golden.h"

namespace {

using namespace graphictest;

struct GoldenCase {
    const char* name;
    bool chunky;
    uint8_t wide;
    uint8_t colourOption;
    int downs;
};

const GoldenCase goldenCases[] = {
    {"we40_320x200_normal_first", true, 0, 0, 0},    {"we40_320x200_ice_first", true, 0, 1, 0},
    {"we40_320x200_normal_down120", true, 0, 0, 120}, {"we40_320x200_ice_down120", true, 0, 1, 120},
    {"we40_320wide_normal_first", true, 1, 0, 0},     {"we40_320wide_ice_first", true, 1, 1, 0},
    {"we40_320wide_normal_down120", true, 1, 0, 120}, {"we40_320wide_ice_down120", true, 1, 1, 120},
    {"we40_640x480_normal_first", false, 0, 0, 0},    {"we40_640x480_ice_first", false, 0, 1, 0},
    {"we40_640x480_normal_down100", false, 0, 0, 100}, {"we40_640x480_ice_down100", false, 0, 1, 100},
    {"we40_640wide_normal_first", false, 1, 0, 0},    {"we40_640wide_ice_first", false, 1, 1, 0},
    {"we40_640wide_normal_down100", false, 1, 0, 100}, {"we40_640wide_ice_down100", false, 1, 1, 100},
};

class GraphicGolden : public GraphicTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GraphicGolden, FrameMatches) {
    SKIP_WITHOUT_CORPUS();
    const GoldenCase& c = GetParam();
    auto cells = decodeAnsi(readCorpus("ansi/WE-THE40.ANS"));
    // Keeps at most 300 lines, and the assert then requires at least 300, so every case draws from
    // the same fixed stretch of the picture.
    cells.resize(std::min<size_t>(cells.size(), 300));
    ASSERT_EQ(cells.size(), 300u);
    if (c.chunky) {
        auto picture = pixelPicture(cells, c.colourOption);
        chunkyView(c.wide, c.colourOption);
        display::chunky320::drawPage(picture->line(0));
        for (int d = 1; d <= c.downs; ++d) display::chunky320::scrollOneDown(picture->line(size_t(d + 99)));
    } else {
        auto picture = cellPicture(cells);
        planarView(c.wide, c.colourOption);
        display::planar640::drawPage(picture->line(0));
        for (int d = 1; d <= c.downs; ++d) display::planar640::scrollOneDown(picture->line(size_t(d + 119)));
    }
    // Lets 40 ms of machine time pass, a few frames at about 70 a second, before the frame is
    // captured.
    pc::idleUntil(pc::now() + 40 * pc::nsPerMs);
    testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", c.name,
                                   pc::vga::captureFrame());
}

// Each instance is named after its case, and that same name picks its golden file.
INSTANTIATE_TEST_SUITE_P(Thumbnails, GraphicGolden, ::testing::ValuesIn(goldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
