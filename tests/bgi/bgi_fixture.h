// A booted PC with the driver and fonts registered and graphics started in EGA 640 x 350,
// with helpers to read pixels straight from the planes.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "bgi/graphics.h"
#include "pc/vga/vga.h"
#include "support/golden.h"
#include "support/test_machine.h"

namespace bgitest {

inline const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";

// The colour of a screen pixel, from the four planes (no port traffic, no latch change).
inline int planePixel(int x, int y) {
    uint16_t offset = uint16_t(y * 80 + (x >> 3));
    int bit = 7 - (x & 7);
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((pc::vga::planeByte(p, offset) >> bit) & 1) << p;
    return colour;
}

inline void registerAll() {
    bgi::registerfarbgidriver(&bgi::EGAVGA_driver);
    for (const bgi::LinkedImage* f : {&bgi::triplex_font, &bgi::small_font, &bgi::sansserif_font, &bgi::gothic_font,
                                      &bgi::script_font, &bgi::simplex_font, &bgi::triplex_script_font,
                                      &bgi::complex_font, &bgi::european_font, &bgi::bold_font})
        bgi::registerfarbgifont(f);
}

class Graphics : public testsupport::MachineTest {
protected:
    void SetUp() override {
        testsupport::MachineTest::SetUp();
        bgi::resetRegistrations();
        registerAll();
        int driver = bgi::EGA, mode = bgi::EGAHI;
        bgi::initgraph(&driver, &mode, "");
        ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    }
    void TearDown() override {
        if (bgi::graphicsActive()) bgi::closegraph();
        bgi::resetRegistrations();
    }
    // Count of screen pixels of a colour inside a rectangle (edges included).
    static int countColour(int colour, int left = 0, int top = 0, int right = 639, int bottom = 349) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += planePixel(x, y) == colour;
        return n;
    }
    static void golden(const std::string& name) {
        testsupport::expectGoldenFrame(goldenDir, name, pc::vga::captureFrame());
    }
};

}  // namespace bgitest
