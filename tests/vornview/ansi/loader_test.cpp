// The loading pipeline: SAUCE hints for one file, the block count and the Working bar,
// the timer hook, the clean-up, and files that must end soundly whatever they hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "pc/timer/pit.h"
#include "reader_fixture.h"
#include "vornview/store/timer_hook.h"

namespace {

using namespace readertest;
using shell::settings;

// What must be as it was after every file.
struct MachineState {
    uint16_t largestFree;
    size_t arenaBlocks;
    pc::Isr timer, keyboard;
    uint32_t divisor;
    uint8_t resolution, displayMode, colourOption;

    static MachineState now() {
        return {pc::dos::largestFreeBlock(), pc::dos::arena::blocks().size(), pc::getVector(0x08), pc::getVector(0x09),
                pc::pit::divisor(), settings.resolution, settings.displayMode, settings.colourOption};
    }
};

void expectSame(const MachineState& a, const MachineState& b) {
    EXPECT_EQ(a.largestFree, b.largestFree);
    EXPECT_EQ(a.arenaBlocks, b.arenaBlocks);
    EXPECT_EQ(a.timer, b.timer);
    EXPECT_EQ(a.keyboard, b.keyboard);
    EXPECT_EQ(a.divisor, b.divisor);
    EXPECT_EQ(a.resolution, b.resolution);
    EXPECT_EQ(a.displayMode, b.displayMode);
    EXPECT_EQ(a.colourOption, b.colourOption);
}

class LoaderTest : public ReaderTest {
protected:
    // Esc every `period` of virtual time while the reader runs, so every view ends.
    void escEvery(pc::Nanos period) {
        auto active = escActive;
        *active = true;
        std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
        *tick = [this, period, active, weak = std::weak_ptr<std::function<void()>>(tick)] {
            if (!*active) return;
            pushKey(keyEsc);
            if (auto t = weak.lock()) at(period, *t);
        };
        ticker = tick;
        at(period, *tick);
    }
    void TearDown() override { *escActive = false; }

    // Reads a file with Esc pressed every 50 ms and checks what must come back.
    void readSoundly(const std::string& bytes) {
        MachineState before = MachineState::now();
        uint16_t handle = nextHandle();
        escEvery(50 * pc::nsPerMs);
        readArt(bytes);
        *escActive = false;
        expectSame(MachineState::now(), before);
        EXPECT_EQ(nextHandle(), handle);
        EXPECT_EQ(reader::firstLine, 0);
        EXPECT_EQ(reader::wideFlag, 0);
    }

    // The bar as drawn on row 25: eighths, 0 for the empty bar, -1 when there is none.
    static int barNow() {
        uint32_t base = 0xB8000 + 24 * 160 + 9 * 2;
        uint8_t first = pc::inspectLinear(base + 1);
        if (first != 0x19) return (first & 0xF0) == 0x10 && pc::inspectLinear(base) == ' ' ? 0 : -1;
        int eighths = 0;
        for (int i = 0; i < 14; ++i) {
            uint8_t c = pc::inspectLinear(base + i * 2);
            if (pc::inspectLinear(base + i * 2 + 1) != 0x19) break;
            if (c == 0xDB) eighths += 8;
            else if (c >= 0xE0 && c <= 0xE6) eighths += c - 0xDF;
            else break;
        }
        return eighths;
    }

    // Samples the bar every 50 us of virtual time for 100 ms. A value counts once two samples
    // in a row see it (drawing the bar takes less than 50 us); repeats are dropped.
    std::shared_ptr<std::vector<int>> sampleBar() {
        auto seen = std::make_shared<std::vector<int>>();
        auto last = std::make_shared<int>(-2);
        for (int i = 0; i < 2000; ++i)
            at(pc::Nanos(i) * 50'000, [seen, last] {
                int bar = barNow();
                if (bar == *last && (seen->empty() || seen->back() != bar)) seen->push_back(bar);
                *last = bar;
            });
        return seen;
    }

    std::shared_ptr<bool> escActive = std::make_shared<bool>(false);
    std::shared_ptr<std::function<void()>> ticker;
};

TEST_F(LoaderTest, BarFollowsTheBlocks) {
    settings.autoscroll = 0;
    struct Case {
        size_t size;
        std::vector<int> bars;
    };
    // Before the status line, then the bar as it grows, then the viewer's screen.
    const std::vector<Case> cases = {
        {1000, {-1, 112, -1}},  // full before the reading starts
        {4096, {-1, 0, 56, 112, -1}},
        {5000, {-1, 0, 56, 112, -1}},
        {2048 * 20, {-1, 0, 5, 11, 16, 22, 28, 33, 39, 44, 50, 56, 61, 67, 72, 78, 84, 89, 95, 100, 106, 112, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto seen = sampleBar();
        keyAt(300 * pc::nsPerMs, keyEsc);
        readArt(std::string(c.size, 'a'));
        EXPECT_EQ(*seen, c.bars);
    }
}

TEST_F(LoaderTest, BarGlyphsAreFullBlocksThenOneNarrowBar) {
    reader::drawWorkingBar(59);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pc::inspectLinear(0xB8000 + 24 * 160 + (9 + i) * 2), 0xDB);
    EXPECT_EQ(pc::inspectLinear(0xB8000 + 24 * 160 + 16 * 2), 0xE2);
    EXPECT_EQ(pc::inspectLinear(0xB8000 + 24 * 160 + 16 * 2 + 1), 0x19);
    EXPECT_EQ(barNow(), 59);
    reader::clearStatusRow(1);
    EXPECT_EQ(barNow(), 59);
    reader::clearStatusRow(0);
    for (int i = 0; i < 160; ++i) EXPECT_EQ(pc::inspectLinear(0xB8000 + 24 * 160 + i), 0);
}

struct Seen {
    uint8_t resolution = 0xFF, displayMode = 0xFF, colourOption = 0xFF, wide = 0xFF, blink = 0xFF, rows = 0;
    pc::Isr timer = nullptr;
    uint32_t divisor = 0;
};

class HintTest : public LoaderTest {
protected:
    // Reads the file and notes the settings and the screen 200 ms into the view.
    Seen view(const std::string& bytes) {
        auto seen = std::make_shared<Seen>();
        at(200 * pc::nsPerMs, [seen] {
            seen->resolution = settings.resolution;
            seen->displayMode = settings.displayMode;
            seen->colourOption = settings.colourOption;
            seen->wide = reader::wideFlag;
            seen->blink = (pc::peekb(pc::bda::segment, pc::bda::modeControl) & 0x20) ? 1 : 0;
            seen->rows = uint8_t(pc::peekb(pc::bda::segment, pc::bda::screenRowsMinus1) + 1);
            seen->timer = pc::getVector(0x08);
            seen->divisor = pc::pit::divisor();
        });
        keyAt(300 * pc::nsPerMs, keyEsc);
        MachineState before = MachineState::now();
        readArt(bytes);
        expectSame(MachineState::now(), before);
        return *seen;
    }
};

TEST_F(HintTest, AnimationTypeMakesThisFileAnAnsimation) {
    settings.autoscroll = 0;
    Seen seen = view("moving\x1a" + sauce(2, 0, 0));
    EXPECT_EQ(seen.displayMode, shell::Ansimation);
    EXPECT_EQ(screenText(0, 0, 6), "moving");  // drawn on the screen, left as it is
    EXPECT_EQ(settings.displayMode, shell::Scrollback);
}

TEST_F(HintTest, IceHintOnlyChangesNormal) {
    settings.autoscroll = 0;
    settings.colourOption = shell::ColourNormal;
    Seen seen = view("x\x1a" + sauce(1, 0, 1));
    EXPECT_EQ(seen.colourOption, shell::ColourIce);
    EXPECT_EQ(seen.blink, 0);
    settings.colourOption = shell::ColourNormal;
    seen = view("x\x1a" + sauce(1, 0, 0));
    EXPECT_EQ(seen.colourOption, shell::ColourNormal);
    EXPECT_EQ(seen.blink, 1);
    settings.colourOption = shell::ColourAscii;
    seen = view("x\x1a" + sauce(1, 0, 1));
    EXPECT_EQ(seen.colourOption, shell::ColourAscii);
    EXPECT_EQ(seen.blink, 0);
}

TEST_F(HintTest, FiftyLineHintPicksThePartnerResolution) {
    settings.autoscroll = 0;
    struct Case {
        uint8_t resolution, lineSwitch, hint;
        uint8_t layout, wide;
    };
    const std::vector<Case> cases = {
        {0, 1, 50, 1, 0}, {0, 0, 50, 0, 0}, {0, 1, 25, 0, 0}, {1, 1, 50, 1, 0},
        {2, 1, 50, 2, 1}, {3, 1, 0, 2, 1},  {4, 1, 50, 3, 1}, {4, 0, 50, 3, 0}, {5, 1, 50, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.resolution) * 100 + c.lineSwitch * 10 + (c.hint == 50));
        settings.resolution = c.resolution;
        settings.fiftyLineSwitch = c.lineSwitch;
        Seen seen = view("x\x1a" + sauce(1, c.hint, 0));
        EXPECT_EQ(seen.resolution, c.layout);
        EXPECT_EQ(seen.wide, c.wide);
        if (c.layout == 1) {
            EXPECT_EQ(seen.rows, 50);
        }
        EXPECT_EQ(settings.resolution, c.resolution);
    }
}

TEST_F(HintTest, TimerHookOnlyAwayFromPresto) {
    settings.autoscroll = 0;
    pc::Isr biosTimer = pc::getVector(0x08);
    Seen seen = view("x");
    EXPECT_EQ(seen.timer, biosTimer);
    EXPECT_EQ(seen.divisor, 65536u);
    settings.speed = shell::Largo;
    settings.scrollDelay = 9943;
    seen = view("x");
    EXPECT_EQ(seen.timer, &reader::timerTick);
    EXPECT_EQ(seen.divisor, 9943u);
    EXPECT_EQ(reader::chainPeriod, 7);
    EXPECT_EQ(pc::getVector(0x08), biosTimer);
    EXPECT_EQ(pc::pit::divisor(), 65536u);
}

TEST_F(HintTest, RecordWithoutEndOfFileByteIsReadAsText) {
    settings.autoscroll = 0;
    auto row = std::make_shared<std::string>();
    at(200 * pc::nsPerMs, [row] { *row = screenText(0, 0, 80); });
    keyAt(300 * pc::nsPerMs, keyEsc);
    readArt("pic" + sauce(1, 0, 0));
    EXPECT_NE(row->find("SAUCE00"), std::string::npos);
    at(200 * pc::nsPerMs, [row] { *row = screenText(0, 0, 80); });
    keyAt(300 * pc::nsPerMs, keyEsc);
    readArt("pic\x1a" + sauce(1, 0, 0));
    EXPECT_EQ(row->find("SAUCE00"), std::string::npos);
    EXPECT_EQ(row->substr(0, 3), "pic");
}

TEST_F(LoaderTest, KeyStopsAnAnsimationWithoutASecondKey) {
    settings.displayMode = shell::Ansimation;
    settings.speed = shell::Largo;
    settings.scrollDelay = 9943;
    keyAt(100 * pc::nsPerMs, keyA);
    pc::Nanos start = pc::now();
    readArt(std::string(5000, 'a'));
    EXPECT_LT(pc::now() - start, 200 * pc::nsPerMs);
    EXPECT_EQ(reader::ansimationAborted, 0);
    EXPECT_TRUE(keyboardEmpty());
    EXPECT_EQ(settings.displayMode, shell::Ansimation);
}

TEST_F(LoaderTest, AnsimationToTheEndWaitsForAKey) {
    settings.displayMode = shell::Ansimation;
    keyAt(500 * pc::nsPerMs, keyA);
    pc::Nanos start = pc::now();
    readArt("short\r\n");
    EXPECT_GE(pc::now() - start, 500 * pc::nsPerMs);
    EXPECT_TRUE(keyboardEmpty());
}

TEST_F(LoaderTest, FilesThatEndSoundly) {
    std::string bigLine;
    for (int i = 0; i < 40; ++i) bigLine += esc(std::to_string(30 + i % 8) + "m") + "0123456789";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"only escape sequences", esc("0m") + esc("1;31m") + esc("2J") + esc("s") + esc("u") + esc("5A")},
        {"ends inside a sequence", "text" + esc("1;3")},
        {"ends after ESC", "text\x1b"},
        {"long parameters", esc(std::string(5000, '1'))},
        {"cursor far down", esc("999;1H") + "x" + esc("999B") + "y" + esc("99A")},
        {"lines above the top", esc("99A") + "x" + esc("99A") + "y"},
        {"tabs at the end of lines", std::string(100, '\t') + "x"},
        {"only Ctrl-Z", std::string(5000, '\x1A')},
        {"endless cursor down", [] {
             std::string s;
             for (int i = 0; i < 20000; ++i) s += esc("B") + (i % 100 == 0 ? "x" : "");
             return s;
         }()},
        {"endless cursor right", [] {
             std::string s;
             for (int i = 0; i < 20000; ++i) s += esc("C") + (i % 100 == 0 ? "x" : "");
             return s;
         }()},
        {"many lines", [&] {
             std::string s;
             for (int i = 0; i < 1200; ++i) s += bigLine + "\r\n";
             return s;
         }()},
    };
    for (uint8_t mode : {shell::Scrollback, shell::Ansimation}) {
        for (uint8_t resolution : {0, 1}) {
            for (const auto& [name, bytes] : files) {
                SCOPED_TRACE(name + " mode " + std::to_string(mode) + " resolution " + std::to_string(resolution));
                settings.displayMode = mode;
                settings.resolution = resolution;
                settings.autoscroll = name.size() % 2;
                readSoundly(bytes);
            }
        }
    }
}

TEST_F(LoaderTest, GraphicResolutionsEndSoundly) {
    std::string picture;
    for (int i = 0; i < 150; ++i) picture += esc("1;3" + std::to_string(i % 8) + "m") + "row " + std::to_string(i) + "\r\n";
    picture += esc("2J") + esc("200;90H") + "x" + esc("99A") + esc("K") + std::string(90 * 80, 'y');
    for (uint8_t resolution : {2, 3, 4, 5}) {
        for (uint8_t mode : {shell::Scrollback, shell::Ansimation}) {
            SCOPED_TRACE(std::to_string(resolution) + " mode " + std::to_string(mode));
            settings.resolution = resolution;
            settings.displayMode = mode;
            settings.speed = resolution % 2 ? shell::Allegro : shell::Presto;
            settings.scrollDelay = shell::speedToDelay(settings.speed);
            readSoundly(picture);
        }
    }
}

TEST_F(LoaderTest, FiftyMegabytesEndSoundly) {
    std::string block;
    while (block.size() < (1 << 20)) block += esc("1;3" + std::to_string(block.size() % 8) + "m") + "fifty megabytes\r\n";
    block.resize(1 << 20);
    std::string file;
    file.reserve(50u << 20);
    for (int i = 0; i < 50; ++i) file += block;
    settings.autoscroll = 0;
    readSoundly(file);
}

TEST_F(LoaderTest, NoReadBufferSkipsTheFile) {
    pc::BootConfig config = defaultConfig();
    config.dos.heapBytes = 1024;
    bootWith(config);
    shell::resetSettings();
    readSoundly("picture");
}

TEST_F(LoaderTest, NoFirstLineShowsNothing) {
    pc::BootConfig config = defaultConfig();
    config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 8);
    bootWith(config);
    shell::resetSettings();
    settings.speed = shell::Allegro;
    settings.scrollDelay = 828;
    readSoundly("picture");
}

TEST_F(LoaderTest, FailingReadsEndTheFile) {
    MachineState before = MachineState::now();
    escEvery(50 * pc::nsPerMs);
    reader::readTextArt(99);  // no such handle: every read fails
    *escActive = false;
    expectSame(MachineState::now(), before);
}

TEST_F(LoaderTest, GreySummingOnlyDuringAGrayView) {
    settings.colourOption = shell::ColourGray;
    settings.autoscroll = 0;
    auto summing = std::make_shared<int>(-1);
    at(200 * pc::nsPerMs, [summing] { *summing = pc::peekb(pc::bda::segment, pc::bda::vgaFlags) & 0x02 ? 1 : 0; });
    keyAt(300 * pc::nsPerMs, keyEsc);
    readArt("grey");
    EXPECT_EQ(*summing, 1);
    EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::vgaFlags) & 0x02, 0);
}

}  // namespace
