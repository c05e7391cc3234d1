// The scrollback viewer in the text layouts: pages, lines, the scroll lock, the autoscroll
// and its keys, and the state it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/dos/arena.h"
#include "vornview/ansi/reader_fixture.h"
#include "vornview/display/scrollback_viewer.h"
#include "vornview/store/timer_hook.h"

namespace {

using namespace readertest;
using shell::settings;

class ViewerTest : public ReaderTest {
protected:
    // A stored picture of `lines` lines labelled "L000", "L001", ... in a text layout.
    void picture(int lines, uint8_t layout = 0) {
        setUp(layout);
        std::string text;
        for (int i = 0; i < lines; ++i) {
            char label[16];
            std::snprintf(label, sizeof label, "L%03d", i);
            text += label;
            if (i + 1 < lines) text += "\r\n";
        }
        feed(text);
        ASSERT_EQ(reader::lineCount, lines);
    }
    // The labels on the screen rows, "----" for a row without one.
    static std::string rowLabel(int row) {
        std::string s = screenText(0, row, 4);
        return s[0] == 'L' ? s : "----";
    }
    // Runs the viewer with keys put in 100 ms apart from 200 ms on, noting the top and
    // bottom row labels 50 ms before each key.
    std::vector<std::string> view(const std::vector<uint16_t>& keys, int rows = 25) {
        auto seen = std::make_shared<std::vector<std::string>>();
        for (size_t i = 0; i < keys.size(); ++i) {
            pc::Nanos t = pc::Nanos(150 + 100 * i) * pc::nsPerMs;
            at(t, [seen, rows] { seen->push_back(rowLabel(0) + "/" + rowLabel(rows - 1)); });
            keyAt(t + 50 * pc::nsPerMs, keys[i]);
        }
        display::runScrollbackViewer();
        return *seen;
    }
    void expectViewEnded() {
        EXPECT_EQ(reader::firstLine, 0);
        EXPECT_EQ(reader::lastLine, 0);
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 3);
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::screenRowsMinus1), 24);
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::charHeight), 16);
        EXPECT_EQ(pc::dos::largestFreeBlock(), freeAtStart);
    }
    void SetUp() override {
        ReaderTest::SetUp();
        freeAtStart = pc::dos::largestFreeBlock();
    }
    uint16_t freeAtStart = 0;
};

TEST_F(ViewerTest, ShortPictureIsShownOnceAndDoesNotScroll) {
    settings.autoscroll = 0;
    picture(10);
    std::vector<std::string> seen = view({keyDown, keyPgDn, keyUp, keyPgUp, keyEsc});
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i], "L000/----") << i;
    EXPECT_EQ(display::scrollLocked, 1);
    expectViewEnded();
}

TEST_F(ViewerTest, EnterAndSpaceEndTheViewToo) {
    settings.autoscroll = 0;
    for (uint16_t key : {keyEnter, keySpace}) {
        picture(30);
        std::vector<std::string> seen = view({key});
        EXPECT_EQ(seen, std::vector<std::string>{"L000/L024"});
        expectViewEnded();
    }
}

TEST_F(ViewerTest, ShortPictureRollsInAndStaysAtTheBottom) {
    settings.autoscroll = 1;
    picture(10);
    auto row15 = std::make_shared<std::string>();
    at(120 * pc::nsPerMs, [row15] { *row15 = rowLabel(15); });
    std::vector<std::string> seen = view({keyUp, keyPgUp, keyEsc});
    EXPECT_EQ(*row15, "L000");
    EXPECT_EQ(seen, (std::vector<std::string>{"----/L009", "----/L009", "----/L009"}));
    expectViewEnded();
}

TEST_F(ViewerTest, OneLineMoreThanAPage) {
    settings.autoscroll = 0;
    picture(26);
    EXPECT_EQ(view({keyDown, keyDown, keyUp, keyPgDn, keyEsc}),
              (std::vector<std::string>{"L000/L024", "L001/L025", "L001/L025", "L000/L024", "L001/L025"}));
    expectViewEnded();
}

TEST_F(ViewerTest, PagesNeverPassTheLastPage) {
    settings.autoscroll = 0;
    picture(37);  // one and a half pages
    EXPECT_EQ(view({keyPgDn, keyPgDn, keyPgUp, keyPgUp, keyEsc}),
              (std::vector<std::string>{"L000/L024", "L012/L036", "L012/L036", "L000/L024", "L000/L024"}));
    picture(80);
    EXPECT_EQ(view({keyPgDn, keyPgDn, keyPgUp, keyPgDn, keyPgDn, keyPgDn, keyEsc}),
              (std::vector<std::string>{"L000/L024", "L025/L049", "L050/L074", "L025/L049", "L050/L074", "L055/L079",
                                        "L055/L079"}));
}

TEST_F(ViewerTest, FiftyLineLayoutPagesByFifty) {
    settings.autoscroll = 0;
    picture(120, 1);
    EXPECT_EQ(view({keyPgDn, keyDown, keyPgDn, keyUp, keyEsc}, 50),
              (std::vector<std::string>{"L000/L049", "L050/L099", "L051/L100", "L070/L119", "L069/L118"}));
    expectViewEnded();
}

TEST_F(ViewerTest, OtherKeysDoNotStopTheAutoscrollAndActAfterIt) {
    settings.autoscroll = 1;
    picture(40);
    // Bottom-row labels every 2 ms while the view runs.
    auto bottoms = std::make_shared<std::vector<std::string>>();
    for (int i = 1; i < 1000; ++i)
        at(pc::Nanos(i) * 2 * pc::nsPerMs, [bottoms] {
            std::string label = rowLabel(24);
            if (bottoms->empty() || bottoms->back() != label) bottoms->push_back(label);
        });
    at(20 * pc::nsPerMs, [] {
        pushKey(keyA);
        pushKey(keyPgUp);
        pushKey(keyEsc);
    });
    display::runScrollbackViewer();
    // The whole picture rolled past, then PgUp showed the first page, then Esc ended the view.
    ASSERT_GE(bottoms->size(), 3u);
    EXPECT_NE(std::find(bottoms->begin(), bottoms->end(), "L038"), bottoms->end());
    EXPECT_EQ((*bottoms)[bottoms->size() - 2], "L024");
    EXPECT_EQ(bottoms->back(), "----");
    expectViewEnded();
}

TEST_F(ViewerTest, StopKeyEndsTheAutoscrollAndLeavesTheKeysBehindIt) {
    settings.autoscroll = 1;
    settings.speed = shell::Largo;
    settings.scrollDelay = 9943;
    reader::installTimerHook();
    picture(40);
    at(2 * pc::nsPerSecond, [] {
        pushKey(keyEsc);
        pushKey(keyDown);
    });
    pc::Nanos start = pc::now();
    display::runScrollbackViewer();
    reader::removeTimerHook();
    // A line takes 80 ticks at 120 a second: the Esc ends the view after the line it came in.
    EXPECT_LT(pc::now() - start, 2 * pc::nsPerSecond + 700 * pc::nsPerMs);
    std::vector<uint16_t> left;
    while (!keyboardEmpty()) {
        uint16_t head = pc::peekw(pc::bda::segment, pc::bda::keyboardHead);
        left.push_back(pc::peekw(pc::bda::segment, head));
        pc::pokew(pc::bda::segment, pc::bda::keyboardHead,
                  uint16_t(head + 2 >= pc::bda::keyboardBufferEnd ? pc::bda::keyboardBuffer : head + 2));
    }
    EXPECT_EQ(left, std::vector<uint16_t>{keyDown});
    expectViewEnded();
}

TEST_F(ViewerTest, PrestoHasNoPacing) {
    EXPECT_FALSE(display::paceTick());
    EXPECT_FALSE(display::copyCellsPaced(0xB800, 0, 0xB800, 160, 80));
    settings.autoscroll = 1;
    picture(40);
    pc::Nanos start = pc::now();
    EXPECT_FALSE(display::autoscrollPicture());
    // Only the copies in video memory take time: well under a timer tick per line.
    EXPECT_LT(pc::now() - start, 40 * 20 * pc::nsPerMs);
    EXPECT_EQ(display::topLine, storeLine(15));
    EXPECT_EQ(display::scrollLocked, 0);
    reader::freeStore();
}

}  // namespace
