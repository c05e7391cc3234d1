// The intro run headless from start to end: keys waiting at start, extended keys, the
// palette on the previous picture, the scroller's drawing, repeat and speed, and the
// closing screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "intro_probe.h"
#include "memberlist/95_exit.h"
#include "memberlist/int10tst.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/vga/vga_dac.h"

using namespace introtest;

namespace {

std::vector<uint8_t> paletteOf(int scene) { return {scenes[scene].palette, scenes[scene].palette + 768}; }

bool sameOutsideRows(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int firstRow, int lastRow) {
    for (int y = 0; y < 200; ++y) {
        if (y >= firstRow && y <= lastRow) continue;
        if (!std::equal(a.begin() + y * 320, a.begin() + y * 320 + 320, b.begin() + y * 320)) return false;
    }
    return true;
}

uint32_t rgbOf(const std::vector<uint8_t>& dac, uint8_t entry) {
    return pc::vga::dacTo8Bit(dac[entry * 3]) << 16 | pc::vga::dacTo8Bit(dac[entry * 3 + 1]) << 8 |
           pc::vga::dacTo8Bit(dac[entry * 3 + 2]);
}

// The frame shows the video memory through the DAC, pixel for pixel.
void expectFrameShows(const Snapshot& s) {
    ASSERT_EQ(s.frame.width, 320);
    ASSERT_EQ(s.frame.height, 200);
    long wrong = 0;
    for (int i = 0; i < 64000; ++i)
        if (s.frame.pixels[size_t(i)] != rgbOf(s.dac, s.video[size_t(i)])) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST(IntroScenario, KeyWaitingAtStartEndsSceneOneBeforeAnyCharacter) {
    Probe p;
    front::HeadlessResult r = runProbed(p, "key Space\nwait 3s\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_GE(p.scenesStarted, 2);
    EXPECT_EQ(p.statusReads[0], 0);  // not one pixel slot waited for
    // getch found scene 1's picture untouched, its band still black.
    EXPECT_EQ(p.atKeyRead[0].video, scenePicture(0));
    // Scene 2 then runs as usual.
    EXPECT_EQ(p.scenesStarted, 2);
    EXPECT_GT(p.nonZeroWaits[1], 10 * waitsPerChar);
}

TEST(IntroScenario, ExtendedKeyEndsOneSceneAndTheNextAtOnce) {
    Probe p;
    front::HeadlessResult r = runProbed(p, "wait 2s\nkey Right\nwait 3s\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(p.scenesStarted, 3);
    // Scene 1 finished the character it was drawing when the key came.
    EXPECT_GT(p.nonZeroWaits[0], 0);
    EXPECT_EQ(p.nonZeroWaits[0] % waitsPerChar, 0);
    // Scene 2 showed its picture, scrolled nothing and took the second byte at once.
    // (getch returns the pending byte without asking the BIOS, so the picture is seen
    // on the frames shown before scene 3 clears the screen.)
    EXPECT_EQ(p.statusReads[1], 0);
    EXPECT_TRUE(p.lowerHalfSeen[1]);
    EXPECT_LT(p.afterPalette[2].at - p.afterPalette[1].at, 200 * pc::nsPerMs);
    // Scene 3 scrolls again.
    EXPECT_GT(p.nonZeroWaits[2], 0);
}

TEST(IntroScenario, NewPaletteShowsOnThePreviousPictureInScenesOneAndTwo) {
    Probe p;
    front::HeadlessResult r = runProbed(p, "wait 2s\nkey Space\nwait 200ms\nkey Space\nwait 200ms\nkey Space\nwait 200ms\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(p.scenesStarted, 4);

    // Scene 1: the palette is in the DAC while the screen is still the blank of the mode set.
    const Snapshot& one = p.afterPalette[0];
    EXPECT_EQ(one.dac, paletteOf(0));
    EXPECT_EQ(one.video, std::vector<uint8_t>(64000, 0));
    expectFrameShows(one);

    // Scene 2: scene 1's picture (its band holding text in 0 and 255) under scene 2's palette.
    const Snapshot& two = p.afterPalette[1];
    EXPECT_EQ(two.dac, paletteOf(1));
    EXPECT_TRUE(sameOutsideRows(two.video, scenePicture(0), 186, 198));
    long textPixels = std::count(two.video.begin() + 186 * 320, two.video.begin() + 199 * 320, 255);
    long blackPixels = std::count(two.video.begin() + 186 * 320, two.video.begin() + 199 * 320, 0);
    EXPECT_GT(textPixels, 100);
    EXPECT_EQ(textPixels + blackPixels, 13 * 320);
    expectFrameShows(two);

    // Scenes 3 and 4 start from a black screen.
    for (int s : {2, 3}) {
        EXPECT_EQ(p.afterPalette[s].dac, paletteOf(s));
        EXPECT_EQ(p.afterPalette[s].video, std::vector<uint8_t>(64000, 0)) << "scene " << s + 1;
    }
}

// The band as the scroller must have drawn it after `drawn` characters of a text.
std::vector<uint8_t> expectedBand(const std::string& text, long drawn, bool bottom) {
    int rows = bottom ? 13 : 14;
    int glyphTop = bottom ? 1 : 0;  // glyph row 0 within the band
    std::vector<uint8_t> band(size_t(rows) * 320, 0);
    for (int column = 1; column <= 317; ++column) {
        int d = 317 - column;
        long index = drawn - 1 - d / 8;
        if (index < 0) continue;
        uint8_t ch = uint8_t(text[size_t(index % long(text.size()))]);
        pc::FarPtr glyph = intro::FontChar[ch];
        EXPECT_FALSE(glyph.isNull()) << "character " << int(ch);
        for (int row = 0; row < 8; ++row)
            if (pc::peekb(glyph + uint16_t(8 * row + 7 - d % 8)))
                band[size_t(glyphTop + row) * 320 + size_t(column)] = 255;
    }
    return band;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string bandPicture(const std::vector<uint8_t>& band) {
    std::string s;
    for (size_t y = 0; y < band.size() / 320; ++y) {
        for (size_t x = 0; x < 320; ++x) s += band[y * 320 + x] ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(IntroScenario, TextRepeatsWithoutAGapAfterItsLastCharacter) {
    Probe p;
    const std::string text = upper(intro::codText);
    p.bandScene = 2;
    p.bandAtChar = long(text.size()) + 30;  // the band shows the text's end and its new start
    front::HeadlessResult r = runProbed(p, "type ab\nwait 15s\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_GE(p.scenesStarted, 3);
    ASSERT_FALSE(p.band.empty()) << "scene 3 drew " << p.nonZeroWaits[2] / waitsPerChar << " characters";
    EXPECT_EQ(bandPicture(p.band), bandPicture(expectedBand(text, p.bandAtChar, true)));
}

TEST(IntroScenario, TopBandScrollsTheMembersText) {
    Probe p;
    const std::string text = intro::gsText;
    p.bandScene = 1;
    p.bandAtChar = 45;
    front::HeadlessResult r = runProbed(p, "key Space\nwait 4s\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(p.band.empty());
    EXPECT_EQ(bandPicture(p.band), bandPicture(expectedBand(text, p.bandAtChar, false)));
}

TEST(IntroScenario, ScrollerSpeedIsThatOfAVgaOfTheTime) {
    Probe p;
    front::HeadlessResult r = runProbed(p, "wait 4s\nkey Space\nwait 4s\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(p.scenesStarted, 2);
    for (int scene : {0, 1}) {
        long steps = p.nonZeroWaits[scene] / waitsPerStep - 1;
        double seconds = double(p.lastStepEnd[scene] - p.firstStepEnd[scene]) / pc::nsPerSecond;
        ASSERT_GT(seconds, 3.0);
        double pixelsPerSecond = steps / seconds;
        const char* band = scenes[scene].bottomBand ? "bottom" : "top";
        std::printf("scroller, %s band: %ld one-pixel steps in %.3f virtual seconds = %.1f pixels/s\n", band, steps,
                    seconds, pixelsPerSecond);
        RecordProperty(std::string(band) + "PixelsPerSecond", std::to_string(pixelsPerSecond));
        EXPECT_GE(pixelsPerSecond, 60.0);
        EXPECT_LE(pixelsPerSecond, 200.0);
    }
}

TEST(IntroScenario, EndsWithTheClosingScreenAndTheCursorOnRow24) {
    front::HeadlessResult r = runPlain("type abcd\nwait 1s\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.programEnded);
    EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 0x03);
    std::string screen = front::textScreen();
    std::vector<std::string> lines;
    for (size_t at = 0; at < screen.size();) {
        size_t end = screen.find('\n', at);
        if (end == std::string::npos) end = screen.size();
        lines.push_back(screen.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 25u);
    auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    EXPECT_EQ(trimmed(lines[0]), "VORNAX Member List");
    EXPECT_EQ(trimmed(lines[1]), "Version 01.95");
    EXPECT_EQ(trimmed(lines[2]).substr(0, 16), "Coding & Art By ");
    EXPECT_EQ(trimmed(lines[3]), "\"Be a sprot, 'kay?\"");
    for (size_t i = 4; i < 25; ++i) EXPECT_EQ(trimmed(lines[i]), "") << "row " << i + 1;
    for (uint16_t i = 0; i < 640; ++i) ASSERT_EQ(pc::peekb(0xB800, i), intro::END_SCR[i]) << "byte " << i;
    uint16_t cursor = pc::peekw(pc::bda::segment, pc::bda::cursorPositions);
    EXPECT_EQ(cursor >> 8, 23);   // row 24
    EXPECT_EQ(cursor & 0xFF, 0);  // column 1
    uint16_t shape = pc::peekw(pc::bda::segment, pc::bda::cursorShape);
    EXPECT_EQ(shape & 0x2000, 0) << "cursor hidden";
    EXPECT_LE(shape >> 8, shape & 0x1F) << "an underline cursor starts above its end";
}

}  // namespace
