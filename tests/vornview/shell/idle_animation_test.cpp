// The idle animation: the sprites' cells, flySprite's entry, drift, leaving and clipping,
// the trigger's draws and timing in the main loop, and whole runs under headless scripts.
// Everything runs in virtual time; keys are put into the BIOS buffer by scheduled events.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../../tools/cruncher/crunch.h"
#include "host/headless/headless.h"
#include "list_fixtures.h"
#include "pc/conio/conio.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"
#include "session_fixture.h"
#include "support/golden.h"
#include "support/test_machine.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/idle_animation.h"
#include "vornview/shell/main_loop.h"
#include "vornview/shell/vornview.h"

namespace {

using shell::settings;
using shell::sprites;
using shelltest::pushKey;

constexpr pc::Nanos tickNs = 65536ull * pc::nsPerSecond / 1193182;  // one BIOS tick
constexpr pc::Nanos ms = pc::nsPerMs;
constexpr uint16_t keySpace = 0x3920, keyEsc = 0x011B, keyF1 = 0x3B00;

uint16_t tickCount() { return pc::peekw(pc::bda::segment, pc::bda::tickCount); }

std::vector<uint8_t> videoMemory() {
    std::vector<uint8_t> cells(4000);
    for (uint32_t i = 0; i < cells.size(); ++i) cells[i] = pc::inspectLinear(0xB8000 + i);
    return cells;
}

// Idles until the tick count has just changed, so that steps fall at known times.
void alignToTick() {
    uint16_t tick = tickCount();
    while (tickCount() == tick) pc::idle();
}

void at(pc::Nanos when, std::function<void()> action) { pc::schedule(when, std::move(action)); }

// The draws flySprite makes first: the drift and the drift period's digit.
struct FlightDraws {
    int drift;   // -1 or +1
    int period;  // 0..9, before the direction's sign
};

FlightDraws drawsAfter(unsigned seed) {
    pc::srand(seed);
    FlightDraws f;
    f.drift = pc::rand() % 2 == 0 ? -1 : 1;
    f.period = pc::rand() % 10;
    return f;
}

// A seed whose flight draws give the wanted drift and period.
unsigned seedFor(int drift, int period) {
    for (unsigned seed = 1;; ++seed) {
        FlightDraws f = drawsAfter(seed);
        if (f.drift == drift && f.period == period) return seed;
    }
}

// Each cell is the sprite's where the sprite lies at column x, row y, else `before`'s.
void expectSpriteOver(const std::vector<uint8_t>& before, int s, int x, int y, const std::string& what) {
    const shell::CellBlock& sprite = *sprites[s];
    std::vector<uint8_t> now = videoMemory();
    int wrong = 0;
    for (int row = 0; row < 25 && wrong < 5; ++row)
        for (int column = 0; column < 80 && wrong < 5; ++column) {
            int sx = column - x, sy = row - y;
            bool inside = sx >= 0 && sx < sprite.width && sy >= 0 && sy < sprite.height;
            size_t o = size_t(row * 80 + column) * 2;
            uint8_t wantCh = inside ? sprite.cells[(sy * sprite.width + sx) * 2] : before[o];
            uint8_t wantAttr = inside ? sprite.cells[(sy * sprite.width + sx) * 2 + 1] : before[o + 1];
            if (now[o] != wantCh || now[o + 1] != wantAttr) {
                ++wrong;
                ADD_FAILURE() << what << ": cell at column " << column << ", row " << row
                              << (inside ? " should be the sprite's" : " should be unchanged");
            }
        }
}

// A screen of distinct cells, so that any stray write shows.
void fillScreenPattern() {
    for (uint16_t i = 0; i < 2000; ++i) pc::pokew(0xB800, uint16_t(i * 2), uint16_t(0x1700 | (0x41 + i % 26)));
}

class IdleTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        shell::resetSettings();
        shell::lastTick = shell::idleTicks = 0;
        shell::spriteIndex = shell::animationDrawn = 0;
        shell::emptyKeyboardBuffer();
    }
    // Flies a sprite and presses Space just after its n-th step has been drawn.
    static int flyFrames(int x, int y, int s, int direction, int orientation, int frames, unsigned seed) {
        alignToTick();
        at(pc::now() + pc::Nanos(frames) * tickNs + 35 * ms, [] { pushKey(keySpace); });
        pc::srand(seed);
        int result = shell::flySprite(x, y, s, direction, orientation);
        shell::emptyKeyboardBuffer();
        return result;
    }
};

// The list screen of a small folder, for runs of the main loop.
class IdleLoopTest : public IdleTest {
protected:
    void SetUp() override {
        IdleTest::SetUp();
        folder.write("A.VOR", shelltest::artFile("Alpha", "Ann"));
        folder.write("B.RIP", shelltest::artFile("Beta", "Bob"));
        folder.write("C.ANS", shelltest::artFile("Gamma", "Cid"));
        shell::listHead = shell::listTail = shell::currentEntry = nullptr;
        shell::listCacheValid = 0;
        std::strcpy(settings.masks[2], "*.ANS");
        std::strcpy(settings.directory, "\\");
        shell::scanList();
        shell::currentEntry = shell::listHead;
        shell::drawListScreen(shell::currentEntry);
        // The list screen as the main loop redraws it in place (titles from the cache).
        shell::drawListScreen(shell::currentEntry);
        listScreen = videoMemory();
    }
    // Ends the main loop: no further pass begins, and Esc is typed until the loop has
    // read it (the first may only end a pass).
    void endLoopAt(pc::Nanos when) {
        int run = runNumber;
        at(when, [this, run] {
            if (!running || run != runNumber) return;
            settings.idleDelay = 0;
            pushKey(keyEsc);
            endLoopAt(pc::now() + 300 * ms);
        });
    }
    // Runs the main loop from a tick change, with Esc typed twice at `endAt` (the first
    // may only end an animation); samples the screen and the sprite index every 10 ms.
    void runLoop(pc::Nanos endAt) {
        alignToTick();
        start = pc::now();
        shell::lastTick = tickCount();
        shell::idleTicks = 0;
        ++runNumber;
        running = true;
        endLoopAt(start + endAt);
        sample(start + endAt);
        shell::mainLoop();
        running = false;
        shell::emptyKeyboardBuffer();
    }
    void sample(pc::Nanos until) {
        at(pc::now() + samplePeriod, [this, until] {
            if (firstChange == 0 && videoMemory() != listScreen) firstChange = pc::now() - start;
            if (firstDrawn == 0 && shell::animationDrawn) firstDrawn = pc::now() - start;
            if (shownSprites.empty() || shownSprites.back() != shell::spriteIndex)
                shownSprites.push_back(shell::spriteIndex);
            if (pc::now() < until) sample(until);
        });
    }

    std::vector<uint8_t> listScreen;
    pc::Nanos samplePeriod = 10 * ms;
    pc::Nanos start = 0;
    pc::Nanos firstChange = 0;  // since start; 0 while the screen has not changed
    pc::Nanos firstDrawn = 0;   // since start; 0 while no pass has begun
    std::vector<int> shownSprites;
    bool running = false;
    int runNumber = 0;
};

TEST(Sprites, SizesMarginAndColours) {
    struct Case {
        int width, height;
    } cases[] = {{45, 18}, {37, 21}, {51, 15}};
    for (int s = 0; s < shell::spriteCount; ++s) {
        const shell::CellBlock& sprite = *sprites[s];
        ASSERT_EQ(sprite.width, cases[s].width) << "sprite " << s;
        ASSERT_EQ(sprite.height, cases[s].height) << "sprite " << s;
        int brown = 0, red = 0, yellow = 0, drawn = 0, onColour = 0;
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x) {
                uint8_t ch = sprite.cells[(y * sprite.width + x) * 2];
                uint8_t attr = sprite.cells[(y * sprite.width + x) * 2 + 1];
                bool edge = x == 0 || y == 0 || x == sprite.width - 1 || y == sprite.height - 1;
                if (edge) {
                    EXPECT_EQ(ch, 0x20) << "sprite " << s << " margin at " << x << "," << y;
                    EXPECT_EQ(attr, 0x0F) << "sprite " << s << " margin at " << x << "," << y;
                }
                EXPECT_LT(attr, 0x80) << "sprite " << s << ": no blinking cells";
                if (ch == 0x20 && attr >> 4 == 0) {
                    EXPECT_EQ(attr, 0x0F) << "sprite " << s << ": blanks on black carry 0Fh";
                    continue;
                }
                ++drawn;
                int fg = attr & 15, bg = attr >> 4;
                brown += fg == 6;
                red += fg == 4;
                yellow += fg == 14;
                if (bg) {
                    ++onColour;
                    EXPECT_TRUE(bg == 6 || bg == 4) << "sprite " << s << ": backgrounds are brown or red";
                }
            }
        EXPECT_EQ(brown + red + yellow, drawn) << "sprite " << s << ": brown, red and yellow only";
        EXPECT_GT(brown * 2, drawn) << "sprite " << s << ": mostly brown";
        EXPECT_GT(red, 0) << "sprite " << s;
        EXPECT_GT(yellow, 0) << "sprite " << s;
        EXPECT_GT(onColour, 0) << "sprite " << s;
        EXPECT_LT(onColour * 5, drawn) << "sprite " << s << ": only a few cells on a background";
    }
}

TEST(Sprites, GeneratedBlocksMatchTheirArt) {
    for (int s = 0; s < shell::spriteCount; ++s) {
        std::string path = std::string(VV_SOURCE_DIR) + "/assets/shell/sprite" + std::to_string(s) + ".art";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::ostringstream text;
        text << in.rdbuf();
        cruncher::ArtScreen art = cruncher::parseArt(text.str());
        std::vector<uint8_t> block = cruncher::cellBlock(art);
        EXPECT_EQ(art.name, "sprite" + std::to_string(s));
        ASSERT_EQ(block.size(), size_t(sprites[s]->width * sprites[s]->height * 2));
        EXPECT_EQ(std::memcmp(block.data(), sprites[s]->cells, block.size()), 0) << path;
    }
}

TEST(CellBlocks, TransparentCellsAndMissingMarginsAreRefused) {
    cruncher::ArtScreen open = cruncher::parseArt("name t\nsize 3 3\ntext\n\n x\n\ncolour\n\n 6\n.\n");
    EXPECT_THROW(cruncher::cellBlock(open), std::runtime_error);
    cruncher::ArtScreen framed = cruncher::parseArt("name t\nsize 3 3\ntext\n\n x\n\ncolour\n\n 6\n\n");
    EXPECT_TRUE(cruncher::hasBlankMargin(framed, cruncher::cellBlock(framed)));
    cruncher::ArtScreen touching = cruncher::parseArt("name t\nsize 3 3\ntext\n\n xx\n\ncolour\n\n 66\n\n");
    EXPECT_FALSE(cruncher::hasBlankMargin(touching, cruncher::cellBlock(touching)));
    cruncher::ArtScreen onRed = cruncher::parseArt("name t\nsize 3 3\ntext\n\n\n\ncolour\n\n\n\nbackground\n\n 4\n\n");
    EXPECT_EQ(cruncher::cellBlock(onRed)[9], 0x4F);  // a blank on red keeps its background
}

// The first frame of a pass is drawn after the first step: two columns or rows of the
// sprite on the edge it enters from.
TEST_F(IdleTest, FirstFrameOnEachEdge) {
    struct Case {
        const char* edge;
        int x, y, direction, orientation;
    };
    const Case cases[] = {
        {"left", 0, 5, 1, 0},
        {"right", 79, 3, 0, 0},
        {"top", 10, 0, 1, 1},
        {"bottom", 30, 24, 0, 1},
    };
    for (const Case& c : cases)
        for (int s = 0; s < shell::spriteCount; ++s)
            for (int period : {0, 1, 5}) {  // a period of 1 drifts already at the first step
                int w = sprites[s]->width, h = sprites[s]->height;
                int drift = s == 1 ? -1 : 1;
                unsigned seed = seedFor(drift, period);
                // Left: the last two columns on 0 and 1; right: the first two on 78 and 79;
                // top: the last two rows on 0 and 1; bottom: the first two on 23 and 24.
                int x = c.orientation == 0 ? (c.x == 0 ? -(w - 2) : 78) : c.x;
                int y = c.orientation == 1 ? (c.y == 0 ? -(h - 2) : 23) : c.y;
                bool drifts = period == 1;
                if (drifts && c.orientation == 0) y += drift;
                if (drifts && c.orientation == 1) x += drift;
                fillScreenPattern();
                std::vector<uint8_t> before = videoMemory();
                std::string what = std::string(c.edge) + ", sprite " + std::to_string(s) + ", period " +
                                   std::to_string(period);
                ASSERT_EQ(flyFrames(c.x, c.y, s, c.direction, c.orientation, 1, seed), 2) << what;
                expectSpriteOver(before, s, x, y, what);
            }
}

// Later frames follow one cell per tick with the drift every `period` steps.
TEST_F(IdleTest, StepsAndDriftOverSeveralFrames) {
    struct Case {
        int x, y, direction, orientation, drift, period, frames;
    } cases[] = {
        {0, 4, 1, 0, 1, 3, 7},     // from the left: right 7, down 2
        {79, 9, 0, 0, -1, 2, 6},   // from the right: left 6, up 3
        {20, 0, 1, 1, 1, 4, 9},    // from the top: down 9, right 2
        {40, 24, 0, 1, -1, 0, 8},  // from the bottom, no drift
    };
    for (const auto& c : cases) {
        int s = 2, w = sprites[s]->width, h = sprites[s]->height;
        int d = c.direction ? 1 : -1;
        int x = c.orientation == 0 && c.x == 0 ? -(w - 1) : c.x;
        int y = c.orientation == 1 && c.y == 0 ? -(h - 1) : c.y;
        int drifts = c.period ? c.frames / c.period : 0;
        if (c.orientation == 0) {
            x += d * c.frames;
            y += c.drift * drifts;
        } else {
            y += d * c.frames;
            x += c.drift * drifts;
        }
        fillScreenPattern();
        std::vector<uint8_t> before = videoMemory();
        ASSERT_EQ(flyFrames(c.x, c.y, s, c.direction, c.orientation, c.frames, seedFor(c.drift, c.period)), 2);
        // The sprite is whole at its place; what it passed over is untouched or wiped
        // blank by its margin, never left with pieces of the picture.
        std::vector<uint8_t> now = videoMemory();
        const uint8_t* cells = sprites[s]->cells;
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                int sx = column - x, sy = row - y;
                size_t o = size_t(row * 80 + column) * 2;
                if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                    ASSERT_EQ(now[o], cells[(sy * w + sx) * 2]) << column << "," << row;
                    ASSERT_EQ(now[o + 1], cells[(sy * w + sx) * 2 + 1]) << column << "," << row;
                } else {
                    bool untouched = now[o] == before[o] && now[o + 1] == before[o + 1];
                    bool wiped = now[o] == 0x20 && now[o + 1] == 0x0F;
                    ASSERT_TRUE(untouched || wiped) << column << "," << row;
                }
            }
    }
}

// Leaving: a drift that carries the sprite across the screen's edge ends the pass at the
// step it happens, not when the sprite has crossed.
TEST_F(IdleTest, DriftOffTheScreenEndsThePass) {
    struct Case {
        const char* what;
        int x, y, direction, orientation, drift, period, steps;
    };
    const int h0 = sprites[0]->height;
    const Case cases[] = {
        {"horizontal, off the bottom", 0, 24, 1, 0, 1, 3, 3},
        {"horizontal, off the bottom from the right", 79, 24, 0, 0, 1, 2, 2},
        {"horizontal, off the top", 0, 1 - h0, 1, 0, -1, 2, 2},
        {"vertical, off the right", 79, 0, 1, 1, 1, 4, 4},
        {"vertical, off the left (width 0 first)", -44, 24, 0, 1, -1, 1, 2},
        {"horizontal, no drift, crosses the screen", 0, 10, 1, 0, 1, 0, 80 + 44},
        {"vertical from the bottom, crosses the screen", 10, 24, 0, 1, 1, 0, 24 + 18},
    };
    for (const Case& c : cases) {
        alignToTick();
        uint16_t first = tickCount();
        pc::srand(seedFor(c.drift, c.period));
        EXPECT_EQ(shell::flySprite(c.x, c.y, 0, c.direction, c.orientation), 1) << c.what;
        EXPECT_EQ(uint16_t(tickCount() - first), c.steps) << c.what;
    }
}

// Entering at the corners and drifting outwards, the clipped copies stay within the
// 80 x 25 cells: the memory after B800:0F9F is never written.
TEST_F(IdleTest, ClippingNeverWritesOutsideTheScreen) {
    struct Corner {
        int x, y, direction, orientation;
    } corners[] = {
        {0, 0, 1, 0}, {0, 24, 1, 0}, {79, 0, 0, 0}, {79, 24, 0, 0},
        {0, 0, 1, 1}, {79, 0, 1, 1}, {0, 24, 0, 1}, {79, 24, 0, 1},
    };
    for (uint16_t o = 0x0FA0; o < 0x8000; ++o) pc::pokeb(0xB800, o, uint8_t(o * 7 + 3));
    uint8_t* ram = pc::ramBase();
    for (uint32_t a = 0xC0000; a < 0xC8000; ++a) ram[a] = uint8_t(a * 5 + 1);
    for (const Corner& c : corners)
        for (int s = 0; s < shell::spriteCount; ++s)
            for (int drift : {-1, 1}) {
                alignToTick();
                pc::srand(seedFor(drift, 2));
                EXPECT_EQ(shell::flySprite(c.x, c.y, s, c.direction, c.orientation), 1);
            }
    for (uint16_t o = 0x0FA0; o < 0x8000; ++o)
        ASSERT_EQ(pc::peekb(0xB800, o), uint8_t(o * 7 + 3)) << "B800:" << std::hex << o;
    for (uint32_t a = 0xC0000; a < 0xC8000; ++a) ASSERT_EQ(ram[a], uint8_t(a * 5 + 1)) << std::hex << a;
}

// The trigger seeds the generator with the tick count and draws the edge, the place and
// the side in order, then flies the next sprite.
TEST_F(IdleTest, TriggerDrawsTheEdgeFromTheTickCount) {
    settings.idleDelay = 100;
    int vertical = 0, horizontal = 0;
    for (int pass = 0; pass < 16; ++pass) {
        alignToTick();
        uint16_t tick = tickCount();
        pc::srand(tick);
        int column, row, orientation, t;
        if (pc::rand() % 2 == 1) {
            column = pc::rand() % 80;
            t = pc::rand() % 2;
            row = 24 * t;
            orientation = 1;
            ++vertical;
        } else {
            row = pc::rand() % 25;
            t = pc::rand() % 2;
            column = 79 * t;
            orientation = 0;
            ++horizontal;
        }
        FlightDraws f;
        f.drift = pc::rand() % 2 == 0 ? -1 : 1;
        f.period = pc::rand() % 10;
        int s = (pass + 1) % 3;
        int w = sprites[s]->width, h = sprites[s]->height;
        int x = orientation == 0 ? (t ? 78 : -(w - 2)) : column;
        int y = orientation == 1 ? (t ? 23 : -(h - 2)) : row;
        if (f.period == 1 && orientation == 0) y += f.drift;
        if (f.period == 1 && orientation == 1) x += f.drift;

        fillScreenPattern();
        std::vector<uint8_t> before = videoMemory();
        shell::idleTicks = 100;
        shell::animationDrawn = 0;
        at(pc::now() + tickNs + 35 * ms, [] { pushKey(keySpace); });
        EXPECT_EQ(shell::idleAnimationTrigger(), 1);
        EXPECT_EQ(shell::spriteIndex, s);
        EXPECT_EQ(shell::idleTicks, 99);
        EXPECT_EQ(shell::animationDrawn, 1);
        expectSpriteOver(before, s, x, y, "pass " + std::to_string(pass));
        shell::emptyKeyboardBuffer();
    }
    EXPECT_GT(vertical, 0);
    EXPECT_GT(horizontal, 0);
    // Below the delay the trigger does nothing.
    shell::idleTicks = 99;
    shell::animationDrawn = 0;
    EXPECT_EQ(shell::idleAnimationTrigger(), 0);
    EXPECT_EQ(shell::animationDrawn, 0);
}

TEST_F(IdleLoopTest, FirstSpriteAfterTheDelay) {
    struct Case {
        uint16_t delay;
    } cases[] = {{100}, {18}, {1}};  // 100 ticks: about 5.5 s
    for (const auto& c : cases) {
        settings.idleDelay = c.delay;
        firstChange = firstDrawn = 0;
        shell::spriteIndex = 0;
        pc::Nanos delay = c.delay * tickNs;
        runLoop(delay + 3 * tickNs);
        // The pass begins at the delay's tick, its first frame is drawn one tick later.
        EXPECT_GE(firstDrawn, delay) << "delay " << c.delay;
        EXPECT_LT(firstDrawn, delay + 20 * ms) << "delay " << c.delay;
        EXPECT_GT(firstChange, delay + tickNs) << "delay " << c.delay;
        EXPECT_LT(firstChange, delay + tickNs + 30 * ms) << "delay " << c.delay;
        EXPECT_EQ(shell::spriteIndex, 1) << "delay " << c.delay;
        EXPECT_EQ(videoMemory(), listScreen) << "the key redrew the list screen";
    }
}

TEST_F(IdleLoopTest, NoAnimationWithDelayZeroOrAnimationOff) {
    struct Case {
        const char* what;
        uint8_t animation;
        uint16_t delay;
    } cases[] = {{"delay 0", 1, 0}, {"animation off", 0, 100}, {"animation off, delay 1", 0, 1}};
    for (const auto& c : cases) {
        settings.idleAnimation = c.animation;
        settings.idleDelay = c.delay;
        firstChange = firstDrawn = 0;
        samplePeriod = 500 * ms;
        runLoop(600 * pc::nsPerSecond);
        EXPECT_EQ(firstDrawn, 0u) << c.what;
        EXPECT_EQ(firstChange, 0u) << c.what;
        EXPECT_EQ(shell::spriteIndex, 0) << c.what;
        EXPECT_EQ(shell::animationDrawn, 0) << c.what;
    }
}

// A key during a pass ends it; the list screen is redrawn and the key is dropped, and
// the sprites go on in order 1, 2, 0, 1 across idle periods.
TEST_F(IdleLoopTest, KeyEndsThePassAndIsNotActedOn) {
    settings.idleDelay = 18;
    // Idle for 1 s and two passes, F1 in the third, then idle again into the next pass.
    alignToTick();
    start = pc::now();
    shell::lastTick = tickCount();
    std::vector<std::vector<uint8_t>> screens;
    std::vector<int> states;
    pc::Nanos keyAt = 0;
    bool sawSecond = false;
    std::function<void()> watchForPass = [&] {
        sawSecond |= shell::spriteIndex == 2;
        if (keyAt && pc::now() > keyAt && shell::spriteIndex == 1) {
            endLoopAt(pc::now());  // the next period's first pass has begun
            return;
        }
        if (!keyAt && sawSecond && shell::spriteIndex == 0) {
            // F1 just after the third pass has drawn its first frame.
            keyAt = pc::now() + tickNs + 35 * ms;
            at(keyAt, [&] {
                screens.push_back(videoMemory());  // the sprite is on the screen
                pushKey(keyF1);
            });
            at(keyAt + 500 * ms, [&] {
                screens.push_back(videoMemory());
                states.push_back(shell::animationDrawn);
            });
        }
        at(pc::now() + 10 * ms, watchForPass);
    };
    watchForPass();
    sample(start + 60 * pc::nsPerSecond);
    ++runNumber;
    running = true;
    shell::mainLoop();
    running = false;
    ASSERT_NE(keyAt, 0u);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[0], listScreen);
    EXPECT_EQ(screens[1], listScreen) << "F1 did not open the help screen";
    EXPECT_EQ(states[0], 0);
    EXPECT_TRUE(shelltest::keyboardEmpty());
    // Passes 1, 2, 0 before F1; after it the wait starts again, and 1 follows.
    std::vector<int> order(shownSprites.begin(), shownSprites.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
}

// Golden frames: sprites in mid-flight over the list screen.
TEST_F(IdleLoopTest, GoldenFramesInFlight) {
    struct Case {
        const char* name;
        int x, y, sprite, direction, orientation, frames, drift, period;
    } cases[] = {
        {"idle_rocket", 12, 24, 1, 0, 1, 20, 1, 7},
        {"idle_fish", 79, 5, 2, 0, 0, 60, -1, 0},
    };
    for (const auto& c : cases) {
        shell::drawListScreen(shell::currentEntry);
        ASSERT_EQ(flyFrames(c.x, c.y, c.sprite, c.direction, c.orientation, c.frames, seedFor(c.drift, c.period)), 2);
        pc::idleUntil(pc::now() + 40 * ms);
        const pc::vga::Frame& frame = pc::vga::captureFrame();
        testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", c.name, frame);
    }
}

// Whole runs of the program under headless scripts.
class IdleScenarioTest : public shelltest::ShellSession {
protected:
    void SetUp() override {
        folder.write("A.VOR", shelltest::artFile("Alpha picture", "Ann"));
        folder.write("B.RIP", shelltest::artFile("Beta drawing", "Bob"));
        folder.write("SUB/E.ANS", shelltest::artFile("Epsilon", "Eve"));
    }
};

TEST_F(IdleScenarioTest, F1DuringAPassOnlyEndsIt) {
    front::HeadlessResult result =
        // Help first, so that list.txt shows the list as it is redrawn in place.
        run("key F1\nkey Space\nwait 300ms\ntext list.txt\nwait 7s\ntext flying.txt\nkey F1\nwait 500ms\n"
            "text after.txt\nkey F1\nwait 500ms\ntext help.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_NE(dump("flying.txt"), dump("list.txt"));
    EXPECT_EQ(dump("after.txt"), dump("list.txt"));
    EXPECT_NE(dump("help.txt"), dump("list.txt")) << "the second F1 opens the help screen";
}

TEST_F(IdleScenarioTest, NoDosMemoryLeak) {
    ASSERT_TRUE(run("wait 200ms\nkey Esc\nwait 2s\n").programEnded);
    uint16_t free = pc::dos::largestFreeBlock();
    ASSERT_TRUE(run("wait 9s\nkey Down\nwait 9s\nkey F1\nwait 200ms\nkey Esc\nwait 200ms\nkey Esc\nwait 2s\n")
                    .programEnded);
    EXPECT_EQ(pc::dos::largestFreeBlock(), free);
}

// The host time of the same minute is measured by bench_shell (BM_IdleAnimationMinute).
TEST_F(IdleScenarioTest, SixtySecondsOfAnimationRunHeadless) {
    front::HeadlessResult result = run("wait 60s\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GE(pc::now(), 60 * pc::nsPerSecond);
    EXPECT_EQ(shell::animationDrawn, 1);
}

}  // namespace
