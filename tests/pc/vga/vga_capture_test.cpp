// The VGA as a palette picture: the DAC's output, the DAC entry of each pixel value, the palette of the values,
// the frame as values, a capture with its own panning, and the blink phase that hides text.
#include <vector>

#include "vga_fixture.h"

namespace {

using namespace pc;
using vgatest::writeAttribute;
using vgatest::writeIndexed;

class VgaCapture : public VgaTest {};

void setPelMask(uint8_t mask) { outp(0x3C6, mask); }

// Every combination that shapes the lookup, against the rule written out: the palette
// register's bits 0-5 (bits 4-5 from Color Select bits 0-1 under P5/P4 select), Color Select
// bits 2-3 as bits 6-7, the PEL mask; in 256-colour mode the value itself under the mask.
TEST_F(VgaCapture, DacEntryOfEveryValueFollowsThePaletteAndColourSelect) {
    vgatest::loadMode(vgatest::mode12);
    for (int i = 0; i < 16; ++i) writeAttribute(uint8_t(i), uint8_t(i * 13 + 5));  // bits 6-7 set too
    for (int p54 = 0; p54 < 2; ++p54)
        for (int select = 0; select < 16; ++select)
            for (uint8_t mask : {0xFF, 0x0F, 0x33, 0x00}) {
                writeAttribute(0x10, uint8_t(0x01 | p54 << 7));
                writeAttribute(0x14, uint8_t(select));
                setPelMask(mask);
                for (int value = 0; value < 16; ++value) {
                    const uint8_t palette = uint8_t((value * 13 + 5) & 0x3F);
                    uint8_t entry = p54 ? uint8_t((palette & 0x0F) | (select & 3) << 4) : palette;
                    entry = uint8_t((entry | (select & 0x0C) << 4) & mask);
                    ASSERT_EQ(vga::dacEntryOf(value), entry)
                        << "value " << value << ", P5/P4 " << p54 << ", select " << select << ", mask " << int(mask);
                }
            }
    vgatest::loadMode(vgatest::mode13);
    for (uint8_t mask : {0xFF, 0x0F, 0xF0}) {
        setPelMask(mask);
        for (int value = 0; value < 256; ++value) ASSERT_EQ(vga::dacEntryOf(value), value & mask) << value;
    }
}

// Planes enabled through Color Plane Enable pick the palette register; the others read 0.
TEST_F(VgaCapture, DacEntryOfHonoursColourPlaneEnable) {
    vgatest::loadMode(vgatest::mode12);
    for (int i = 0; i < 16; ++i) writeAttribute(uint8_t(i), uint8_t(0x20 + i));
    writeAttribute(0x12, 0x05);
    for (int value = 0; value < 16; ++value) EXPECT_EQ(vga::dacEntryOf(value), 0x20 + (value & 5)) << value;
}

TEST_F(VgaCapture, DacOutputIsTheColourOfTheMaskedIndex) {
    for (int i = 0; i < 256; ++i) vgatest::setDac(uint8_t(i), uint8_t(i & 63), uint8_t(i >> 2), uint8_t(63 - (i & 63)));
    for (uint8_t mask : {0xFF, 0x0F, 0xA5, 0x00}) {
        setPelMask(mask);
        for (int index = 0; index < 256; ++index) {
            const int entry = index & mask;
            ASSERT_EQ(vga::dacOutput(uint8_t(index)), vgatest::rgb(entry & 63, entry >> 2, 63 - (entry & 63)))
                << "index " << index << ", mask " << int(mask);
        }
    }
}

TEST_F(VgaCapture, ValuePaletteHoldsTheColourOfEachValue) {
    struct Case {
        const vgatest::ModeTable& mode;
        size_t values;
    };
    for (const Case& c : {Case{vgatest::mode03, 16}, Case{vgatest::mode12, 16}, Case{vgatest::mode13, 256}}) {
        vgatest::loadMode(c.mode);
        for (int i = 0; i < 256; ++i) vgatest::setDac(uint8_t(i), uint8_t(i & 63), uint8_t(i >> 2), uint8_t(63 - (i & 63)));
        setPelMask(0x7F);
        const std::vector<uint32_t> palette = vga::valuePalette();
        ASSERT_EQ(palette.size(), c.values);
        for (size_t value = 0; value < palette.size(); ++value) {
            const uint8_t entry = vga::dacEntryOf(int(value));
            EXPECT_EQ(palette[value], vgatest::rgb(entry & 63, entry >> 2, 63 - (entry & 63))) << value;
        }
    }
}

// The palette frame is the RGB frame in values: every pixel's value shows the pixel's colour,
// and is the lowest value that shows its DAC entry. In every kind of mode, after random
// register writes and with panning; the screen off is left out (it shows no value's colour).
TEST_F(VgaCapture, PaletteFrameIsTheFrameInLowestValues) {
    void (*const modes[])() = {[] { vgatest::loadMode(vgatest::mode03); },
                               [] { vgatest::loadMode(vgatest::mode10); },
                               [] { vgatest::loadMode(vgatest::mode12); },
                               [] { vgatest::loadMode(vgatest::mode13); },
                               vgatest::loadUnchained};
    uint32_t seed = 31337;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    int mode = 0;
    for (auto loadMode : modes) {
        loadMode();
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            for (int p = 0; p < 4; ++p) vga::setPlaneByte(p, uint16_t(offset), next());
        // Palette registers that repeat entries, so that the lowest value matters.
        for (int i = 0; i < 16; ++i) writeAttribute(uint8_t(i), uint8_t(next() % 6));
        for (int i = 0; i < 256; ++i) vgatest::setDac(uint8_t(i), uint8_t(i % 7 * 9), uint8_t(i / 4), uint8_t(i % 5));
        for (int round = 0; round < 6; ++round) {
            if (round > 0) {
                writeAttribute(0x13, uint8_t(next() % 9));
                writeAttribute(0x14, uint8_t(next() % 16));
                setPelMask(uint8_t(next() | 0x80));
                waitRetrace();
            }
            const vga::Frame colours = vga::captureFrame();
            const std::vector<uint32_t> palette = vga::valuePalette();
            const vga::IndexFrame& values = vga::capturePaletteFrame();
            ASSERT_EQ(values.width, colours.width);
            ASSERT_EQ(values.height, colours.height);
            ASSERT_EQ(vga::frameWidth(), colours.width);
            ASSERT_EQ(values.pixels.size(), colours.pixels.size());
            std::vector<int> lowestOfEntry(256, -1);
            for (int value = int(palette.size()) - 1; value >= 0; --value) lowestOfEntry[vga::dacEntryOf(value)] = value;
            for (size_t i = 0; i < values.pixels.size(); ++i) {
                const int value = values.pixels[i];
                ASSERT_LT(size_t(value), palette.size());
                ASSERT_EQ(palette[size_t(value)], colours.pixels[i]) << "mode " << mode << ", pixel " << i;
                ASSERT_EQ(value, lowestOfEntry[vga::dacEntryOf(value)]) << "mode " << mode << ", pixel " << i;
            }
        }
        ++mode;
    }
}

// A capture with a pixel panning of its own draws what the display shows with that panning
// latched, and leaves the latched panning to the display.
TEST_F(VgaCapture, CaptureWithItsOwnPanningMatchesThatPanningLatched) {
    for (const vgatest::ModeTable* mode : {&vgatest::mode03, &vgatest::mode12, &vgatest::mode13}) {
        vgatest::loadMode(*mode);
        if (mode == &vgatest::mode03) {
            // Nothing blinks, so that captures a frame apart show the same.
            writeAttribute(0x10, 0x04);
            writeIndexed(0x3D4, 0x0A, 0x20);
        }
        uint32_t seed = 5;
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            for (int p = 0; p < 4; ++p) vga::setPlaneByte(p, uint16_t(offset), uint8_t((seed = seed * 69069u + 1) >> 24));
        for (int panning = 0; panning < 9; ++panning) {
            writeAttribute(0x13, uint8_t(panning));
            waitRetrace();
            const vga::IndexFrame latched = vga::capturePaletteFrame();
            writeAttribute(0x13, uint8_t((panning + 4) % 9));
            waitRetrace();
            const vga::Frame before = vga::captureFrame();
            vga::CaptureRequest request;
            request.pixelPanning = panning;
            const vga::IndexFrame& own = vga::capturePaletteFrame(request);
            ASSERT_EQ(own.pixels, latched.pixels) << "panning " << panning;
            ASSERT_EQ(vga::captureFrame().pixels, before.pixels) << "panning " << panning;
        }
    }
}

// Blinking text hides in frames 16-31 of every 32 when blink is on; never with bright
// backgrounds or in graphics modes; and the frame agrees: a blinking character's dots show
// exactly when it is not hidden.
TEST_F(VgaCapture, BlinkingTextHiddenFollowsTheBlinkPhaseOfTheFrame) {
    vgatest::loadMode(vgatest::mode03);
    for (int i = 0; i < 0x2000; ++i) vga::setPlaneByte(2, uint16_t(i), 0xFF);  // every glyph solid
    vga::setPlaneByte(0, 0, 'A');
    vga::setPlaneByte(1, 0, 0x8F);  // blinking white on black
    vgatest::setDac(0x3F, 63, 63, 63);
    EXPECT_TRUE(vga::textMode());
    int hidden = 0;
    for (int frame = 0; frame < 64; ++frame) {
        waitRetrace();
        const bool expectHidden = vga::frameCount() & 16;
        ASSERT_EQ(vga::blinkingTextHidden(), expectHidden) << "frame " << vga::frameCount();
        const bool dotShown = vga::capturePaletteFrame().pixels[0] != 0;
        ASSERT_EQ(dotShown, !expectHidden) << "frame " << vga::frameCount();
        hidden += expectHidden;
    }
    EXPECT_EQ(hidden, 32);
    writeAttribute(0x10, 0x04);  // bright backgrounds
    for (int frame = 0; frame < 32; ++frame) {
        waitRetrace();
        ASSERT_FALSE(vga::blinkingTextHidden());
    }
    vgatest::loadMode(vgatest::mode13);
    EXPECT_FALSE(vga::textMode());
    for (int frame = 0; frame < 32; ++frame) {
        waitRetrace();
        ASSERT_FALSE(vga::blinkingTextHidden());
    }
}

}  // namespace
