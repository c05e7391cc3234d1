// The thumbnail: where each cell's two pixels land in the planes and in which colours,
// centring, the first 100 rows, wide pictures with their Offset register and Left/Right
// panning, the colour options, and everything given back afterwards.
#include <cstring>

#include "bin_fixture.h"
#include "vornview/bin/thumbnail.h"
#include "vornview/store/palette.h"
#include "vornview/store/raster_tables.h"

namespace {

using namespace bintest;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colours of a cell's upper and lower pixel as the thumbnail must show them.
void expectedColours(uint8_t character, uint8_t attribute, uint8_t option, Rgb& upper, Rgb& lower) {
    uint8_t fg = reader::cellForeground(attribute), bg = reader::cellBackground(attribute, option);
    if (option == shell::ColourAscii) fg = 7, bg = 0;
    auto plain = [](uint8_t c) {
        const reader::Rgb6& s = reader::StandardColours[c];
        return Rgb{s.red, s.green, s.blue};
    };
    uint8_t code = reader::pairCode(character);
    if (code < 4) {
        upper = plain(code & 2 ? fg : bg);
        lower = plain(code & 1 ? fg : bg);
        return;
    }
    uint8_t rgb[3];
    reader::blendColour(bg, fg, reader::blendKind(code), rgb);
    upper = lower = Rgb{rgb[0], rgb[1], rgb[2]};
}

// The screen as the view shows it: planes and the loaded DAC, taken during the view.
struct Screen {
    std::vector<uint8_t> planes[4];
    uint8_t dac[256][3];
    uint16_t pitch = 0;
    uint8_t offsetRegister = 0;
    uint16_t start = 0;

    void take() {
        for (int p = 0; p < 4; ++p) {
            planes[p].resize(0x10000);
            for (uint32_t o = 0; o < 0x10000; ++o) planes[p][o] = pc::vga::planeByte(p, uint16_t(o));
        }
        std::memcpy(dac, pc::vga::card.dac.colours, sizeof dac);
        offsetRegister = pc::vga::card.crtc.offset;
        pitch = uint16_t(2 * offsetRegister);
        start = uint16_t(pc::vga::card.crtc.startAddressHigh << 8 | pc::vga::card.crtc.startAddressLow);
    }
    uint8_t entry(int x, int y) const { return planes[x % 4][size_t(y * pitch + x / 4)]; }
    Rgb colour(int x, int y) const {
        const uint8_t* c = dac[entry(x, y)];
        return Rgb{c[0], c[1], c[2]};
    }
};

class Thumbnail : public BinTest {
protected:
    void SetUp() override {
        BinTest::SetUp();
        shell::settings.resolution = shell::Res320x200;
    }
};

// Every cell of the first rows lands at (left + column, 2 row) and the row below, in its
// colours; everything else on the screen is entry 0.
void expectPicture(const Screen& s, const std::string& bytes, int width, int rows, int left, uint8_t option) {
    int shown = std::min(rows, 100);
    int visible = std::min(width, 320);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int column = x - left, row = y / 2;
            if (column < 0 || column >= visible || row >= shown) {
                ASSERT_EQ(s.entry(x, y), 0) << "outside the picture at " << x << "," << y;
                continue;
            }
            size_t cell = size_t(row * width + column) * 2;
            Rgb upper, lower;
            expectedColours(uint8_t(bytes[cell]), uint8_t(bytes[cell + 1]), option, upper, lower);
            ASSERT_TRUE(s.colour(x, y) == (y % 2 ? lower : upper)) << "cell " << column << "," << row;
        }
}

TEST_F(Thumbnail, NarrowPictureIsCentredAndOnlyItsFirst100RowsShow) {
    // The SAUCE record's 128 bytes make one more row of 80 bytes, shown as any row.
    std::string bytes = picture(40, 130) + sauce(20);
    uint16_t handle = openFile("NARROW.BIN", bytes);
    Snapshot before = snapshot();
    Screen s, afterKeys;
    at(400, [&s] { s.take(); });
    keyAt(500, "Right");
    keyAt(600, "Left");
    keyAt(700, "Up");
    at(900, [&afterKeys] { afterKeys.take(); });
    keyAt(1000, "Q");
    view(handle);
    EXPECT_EQ(bin::thumbnailView.lineCount, 131);
    EXPECT_EQ(s.pitch, 80);
    expectPicture(s, bytes, 40, 130, 140, shell::ColourNormal);
    EXPECT_EQ(afterKeys.start, 0) << "Left and Right do nothing";
    EXPECT_EQ(bin::thumbnailView.displayStart, 0);
    expectRestored(before);
    expectClosed(handle);
}

TEST_F(Thumbnail, WidePictureHasLongerScanLinesAndPansTwentySteps) {
    std::string bytes = picture(400, 60);
    uint16_t handle = openFile("WIDE.BIN", bytes + sauce(200));
    Snapshot before = snapshot();
    Screen s, right, left;
    at(400, [&s] { s.take(); });
    for (int i = 0; i < 25; ++i) keyAt(500 + 50 * i, "Right");
    at(2000, [&right] { right.take(); });
    keyAt(2100, "Left");
    at(2300, [&left] { left.take(); });
    keyAt(2400, "Enter");
    view(handle);
    EXPECT_EQ(s.offsetRegister, 51);
    EXPECT_EQ(s.pitch, 102);
    EXPECT_EQ(s.start, 0);
    // The first 320 pixels of each row at the left of the scan line, the rest beyond.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 400; ++x) {
            Rgb upper, lower;
            size_t cell = size_t((y / 2) * 400 + x) * 2;
            expectedColours(uint8_t(bytes[cell]), uint8_t(bytes[cell + 1]), shell::ColourNormal, upper, lower);
            ASSERT_TRUE(s.colour(x, y) == (y % 2 ? lower : upper)) << x << "," << y;
        }
    EXPECT_EQ(right.start, 20) << "Right stops after 100 - 80 steps";
    EXPECT_EQ(left.start, 19);
    expectRestored(before);
}

TEST_F(Thumbnail, ColourOptions) {
    // Attribute 9Fh: white on blue with the blink bit; a light shade blends.
    std::string bytes;
    for (int c = 0; c < 40; ++c) {
        bytes += char(c % 2 ? 0xB0 : 'A');
        bytes += char(c % 3 ? 0x9F : 0x1E);
    }
    for (uint8_t option = 0; option < 4; ++option) {
        SCOPED_TRACE(int(option));
        shell::settings.colourOption = option;
        std::string all = bytes + bytes + sauce(20);
        uint16_t handle = openFile("COL.BIN", all);
        Screen s;
        at(400, [&s] { s.take(); });
        keyAt(500, "Esc");
        view(handle);
        if (option == shell::ColourGray) {
            for (int e = 0; e < 256; ++e) EXPECT_TRUE(s.dac[e][0] == s.dac[e][1] && s.dac[e][1] == s.dac[e][2]) << e;
        } else {
            expectPicture(s, all, 40, 3, 140, option);
        }
    }
}

TEST_F(Thumbnail, IceHintGivesBrightBackgroundsForThisFileOnly) {
    std::string bytes;
    for (int c = 0; c < 40; ++c) bytes += std::string("\xDC\x9F", 2);  // lower half block, white on blue + bit 7
    std::string all = bytes + sauce(20, 1);
    shell::settings.colourOption = shell::ColourNormal;
    uint16_t handle = openFile("ICE.BIN", all);
    Screen s;
    at(400, [&s] { s.take(); });
    keyAt(500, "Esc");
    view(handle);
    expectPicture(s, all, 40, 2, 140, shell::ColourIce);
    EXPECT_EQ(shell::settings.colourOption, shell::ColourNormal);
}

TEST_F(Thumbnail, ShortOfMemoryOrStoppedGivesEverythingBack) {
    for (int stop = 0; stop < 2; ++stop) {
        SCOPED_TRACE(stop ? "stopped" : "short of memory");
        uint16_t handle = openFile("MEM.BIN", picture(80, 300) + sauce(40));
        uint16_t filler = 0, ignored = 0;
        if (!stop) {
            ASSERT_EQ(pc::dos::allocate(uint16_t(pc::dos::largestFreeBlock() - 400), filler, ignored), pc::dos::ok);
        }
        Snapshot before = snapshot();
        if (stop) {
            at(300, [] { pc::requestStop(); });
        } else {
            keyAt(500, "Esc");
        }
        view(handle);
        pc::clearStopRequest();
        if (!stop) {
            EXPECT_GT(bin::thumbnailView.lineCount, 0);
            EXPECT_LT(bin::thumbnailView.lineCount, 300);
        }
        expectRestored(before);
        expectClosed(handle);
        if (filler) pc::dos::free(filler);
    }
}

}  // namespace
