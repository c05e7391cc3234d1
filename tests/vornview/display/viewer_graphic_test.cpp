// The scrollback viewer in the graphic layouts, driven by its keys: the screen depends only
// on the top line, however it was reached (line keys across the wrap of the twin copies,
// Up from the top of the window, page keys that redraw), the twin copies of Chunky320 stay
// equal, and the autoscroll ends on the last page as a redraw shows it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/vga/vga.h"
#include "vornview/ansi/reader_fixture.h"
#include "vornview/display/graphic.h"
#include "vornview/display/scrollback_viewer.h"
#include "vornview/display/view_modes.h"
#include "vornview/store/timer_hook.h"

namespace {

using namespace readertest;
using shell::settings;

struct GraphicView {
    const char* name;
    uint8_t layout;
    uint8_t wide;
    uint8_t colourOption;
};

void PrintTo(const GraphicView& view, std::ostream* os) { *os << view.name; }

// What the screen showed while the viewer waited for a key.
struct Sample {
    int top = -1;
    size_t frameHash = 0;
    bool twinsEqual = true;
};

class GraphicViewerTest : public ReaderTest, public ::testing::WithParamInterface<GraphicView> {
protected:
    // A picture of `lines` lines, each one different: a run of full blocks whose length and
    // colour follow the line number, then a few shaded cells in another colour.
    void picture(int lines) {
        const GraphicView& view = GetParam();
        settings.colourOption = view.colourOption;
        setUp(view.layout);
        reader::wideFlag = view.wide;
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += esc("0;3" + std::to_string(i % 8) + (i % 3 ? ";1m" : "m"));
            text += std::string(size_t(1 + i % 61), '\xDB');
            text += esc("3" + std::to_string(i / 8 % 8) + ";4" + std::to_string(i / 64 % 8) + "m");
            text += std::string(10, '\xB1');
            if (i + 1 < lines) text += "\r\n";
        }
        feed(text);
        ASSERT_EQ(reader::lineCount, lines);
    }

    static int lineIndex(uint16_t segment) {
        int index = 0;
        for (uint16_t line = reader::firstLine; line != 0; line = reader::nextSeg(line), ++index)
            if (line == segment) return index;
        return -1;
    }

    static bool twinsEqual() {
        if (settings.resolution != display::Chunky320) return true;
        const uint16_t c0 = display::bandStart(), width = display::bandBytes();
        for (uint16_t y = 0; y < 200; ++y)
            for (uint16_t b = c0; b < c0 + width; ++b)
                for (int p = 0; p < 4; ++p)
                    if (pc::vga::planeByte(p, uint16_t(y * 80 + b)) != pc::vga::planeByte(p, uint16_t((y + 200) * 80 + b)))
                        return false;
        return true;
    }

    // Runs the viewer with the keys 100 ms apart (500 ms in Planar640, whose page takes about
    // 420 ms to draw), sampling the screen 50 ms before each key and once after the last
    // one; Esc ends the view.
    std::vector<Sample> view(const std::vector<uint16_t>& keys) {
        const pc::Nanos spacing = (settings.resolution == display::Planar640 ? 500 : 100) * pc::nsPerMs;
        auto samples = std::make_shared<std::vector<Sample>>();
        auto sample = [samples] {
            const pc::vga::Frame& frame = pc::vga::captureFrame();
            std::string bytes(reinterpret_cast<const char*>(frame.pixels.data()), frame.pixels.size() * 4);
            samples->push_back({lineIndex(display::topLine), std::hash<std::string>()(bytes), twinsEqual()});
        };
        size_t i = 0;
        for (; i < keys.size(); ++i) {
            pc::Nanos t = pc::Nanos(i + 1) * spacing + 50 * pc::nsPerMs;
            at(t, sample);
            keyAt(t + 50 * pc::nsPerMs, keys[i]);
        }
        pc::Nanos t = pc::Nanos(i + 1) * spacing + 50 * pc::nsPerMs;
        at(t, sample);
        keyAt(t + 50 * pc::nsPerMs, keyEsc);
        display::runScrollbackViewer();
        return *samples;
    }
};

// Every top line seen twice shows the same frame; the tops named must have been reached
// by at least two routes.
void expectFramesFollowTheTopLine(const std::vector<Sample>& samples, const std::vector<int>& reachedTwice) {
    std::map<int, std::vector<size_t>> byTop;
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_TRUE(samples[i].twinsEqual) << "sample " << i << " top " << samples[i].top;
        byTop[samples[i].top].push_back(samples[i].frameHash);
    }
    for (const auto& [top, hashes] : byTop)
        for (size_t hash : hashes) EXPECT_EQ(hash, hashes.front()) << "top line " << top;
    for (int top : reachedTwice) EXPECT_GE(byTop[top].size(), 2u) << "top line " << top;
}

TEST_P(GraphicViewerTest, TheScreenFollowsTheTopLineWhateverTheRoute) {
    settings.autoscroll = 0;
    picture(500);
    const int page = reader::rowsPerPage;
    std::vector<uint16_t> keys(size_t(page), keyDown);  // to the top line `page`: the window's wrap
    keys.push_back(keyDown);                            // one past it
    for (uint16_t key : {keyPgUp, keyPgDn, keyPgUp, keyPgUp, keyPgDn}) keys.push_back(key);  // redraws
    keys.insert(keys.end(), 150, keyDown);
    // A redraw of the top line reached by lines, Up from the top of a redrawn window, and
    // the same top line again by a redraw and by a line.
    for (uint16_t key : {keyPgDn, keyPgUp, keyUp, keyPgDn, keyPgUp, keyDown}) keys.push_back(key);
    std::vector<Sample> samples = view(keys);
    ASSERT_EQ(samples.size(), keys.size() + 1);
    EXPECT_EQ(samples[size_t(page)].top, page);
    EXPECT_EQ(samples[size_t(page) + 1].top, page + 1);
    const int afterDowns = page + 150;
    const int pageUpTop = page == 100 ? afterDowns : 500 - page - page;  // Planar640: PgDn stops at the last page
    expectFramesFollowTheTopLine(samples, {page, page + 1, pageUpTop, pageUpTop - 1});
    if (page == 100) {
        // Chunky320: Up right after a redraw (window line 0) jumps to the lower copy unseen.
        EXPECT_EQ(samples.back().top, 250);
        EXPECT_EQ(samples[samples.size() - 4].top, 249);
    }
    EXPECT_EQ(reader::firstLine, 0);
    EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 3);
}

TEST_P(GraphicViewerTest, AutoscrollEndsOnTheLastPageAsARedrawShowsIt) {
    settings.autoscroll = 1;
    settings.speed = shell::Allegro;
    settings.scrollDelay = shell::speedToDelay(shell::Allegro);
    reader::installTimerHook();
    picture(reader::rowsPerPage + 30);
    // 80 ticks a line at Allegro: the whole picture rolls past in about ten seconds.
    const pc::Nanos rolled = 15 * pc::nsPerSecond;
    auto samples = std::make_shared<std::vector<size_t>>();
    auto sample = [samples] {
        const pc::vga::Frame& frame = pc::vga::captureFrame();
        samples->push_back(std::hash<std::string>()(
            std::string(reinterpret_cast<const char*>(frame.pixels.data()), frame.pixels.size() * 4)));
    };
    at(rolled, sample);
    keyAt(rolled + 50 * pc::nsPerMs, keyPgDn);  // on the last page: a redraw of the same page
    at(rolled + 150 * pc::nsPerMs, sample);
    keyAt(rolled + 200 * pc::nsPerMs, keyEsc);
    display::runScrollbackViewer();
    reader::removeTimerHook();
    ASSERT_EQ(samples->size(), 2u);
    EXPECT_EQ((*samples)[0], (*samples)[1]);
    EXPECT_EQ(reader::firstLine, 0);
}

// At Presto the Chunky320 autoscroll moves the display start once a line, so it keeps one
// line per frame (70 a second) and no more.
class ChunkyViewerTest : public GraphicViewerTest {};

TEST_P(ChunkyViewerTest, PrestoAutoscrollTakesOneFrameALine) {
    settings.autoscroll = 1;
    picture(300);
    const pc::Nanos start = pc::now();
    EXPECT_FALSE(display::autoscrollPicture());
    const double frames = double(pc::now() - start) / (1e9 / 70.086);
    EXPECT_GE(frames, 299.0);
    EXPECT_LE(frames, 302.0);
    EXPECT_EQ(display::topLine, storeLine(200));
    reader::freeStore();
}

INSTANTIATE_TEST_SUITE_P(Layouts, GraphicViewerTest,
                         ::testing::Values(GraphicView{"Chunky320", display::Chunky320, 0, shell::ColourNormal},
                                           GraphicView{"Chunky320Wide", display::Chunky320, 1, shell::ColourIce},
                                           GraphicView{"Planar640", display::Planar640, 0, shell::ColourGray},
                                           GraphicView{"Planar640Wide", display::Planar640, 1, shell::ColourNormal}),
                         [](const ::testing::TestParamInfo<GraphicView>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Layouts, ChunkyViewerTest,
                         ::testing::Values(GraphicView{"Chunky320", display::Chunky320, 0, shell::ColourNormal},
                                           GraphicView{"Chunky320Wide", display::Chunky320, 1, shell::ColourGray}),
                         [](const ::testing::TestParamInfo<GraphicView>& info) { return std::string(info.param.name); });

}  // namespace
