// Every corpus ANSI picture through both graphic layouts, normal and Wide: the first page,
// scrolling down to the end and back up a little, with nothing written outside the band and
// the twin copies of Chunky320 equal throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "graphic_fixture.h"
#include "support/corpus.h"

namespace {

using namespace graphictest;

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    for (const std::string& name : testsupport::corpusFiles("ansi")) names.push_back("ansi/" + name);
    return testsupport::orNoCorpus(names);
}

// Plane bytes outside the band of scan lines 0..lastScanLine are still as the mode set left them.
void expectOnlyBandWritten(uint16_t lastScanLine, const char* what) {
    const uint16_t c0 = display::bandStart(), end = uint16_t(c0 + display::bandBytes());
    for (uint32_t o = 0; o < 0x10000; ++o) {
        const uint32_t y = o / 80, b = o % 80;
        if (y <= lastScanLine && b >= c0 && b < end) continue;
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(pc::vga::planeByte(p, uint16_t(o)), 0) << what << ": plane " << p << " offset " << o;
    }
}

class GraphicCorpus : public GraphicTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GraphicCorpus, ScrollsThroughInBothLayouts) {
    SKIP_WITHOUT_CORPUS();
    auto cells = decodeAnsi(readCorpus(GetParam()));
    cells.resize(std::min<size_t>(cells.size(), 220));  // past the wrap of the twin copies
    const uint8_t wide = uint8_t(GetParam().size() % 2);
    {
        auto picture = pixelPicture(cells, 1);
        chunkyView(wide, 1);
        display::chunky320::drawPage(picture->line(0));
        size_t top = 0;
        while (top + 100 < picture->size()) {
            ++top;
            display::chunky320::scrollOneDown(picture->line(top + 99));
        }
        for (int i = 0; i < 3 && top > 0; ++i) display::chunky320::scrollOneUp(picture->line(--top));
        ASSERT_LE(display::windowLine, 200);
        for (uint16_t y = 0; y < 200; ++y)
            for (uint16_t b = display::bandStart(); b < display::bandStart() + display::bandBytes(); ++b)
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(pc::vga::planeByte(p, uint16_t(y * 80 + b)),
                              pc::vga::planeByte(p, uint16_t((y + 200) * 80 + b)));
        expectOnlyBandWritten(399, "Chunky320");
    }
    {
        auto picture = cellPicture(cells);
        planarView(wide, 0);
        display::planar640::drawPage(picture->line(0));
        size_t top = 0;
        while (top + 120 < picture->size() && top < 20) {
            ++top;
            display::planar640::scrollOneDown(picture->line(top + 119));
        }
        if (top > 0) display::planar640::scrollOneUp(picture->line(--top));
        expectOnlyBandWritten(479, "Planar640");
    }
}

INSTANTIATE_TEST_SUITE_P(Ansi, GraphicCorpus, ::testing::ValuesIn(corpusFiles()), [](const auto& info) {
    std::string name = info.param.substr(info.param.find('/') + 1);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
