// Golden frames of the intro: each scene with text in its band, and the closing screen.
// The hash is the check; the PNG beside it is for people. VV_UPDATE_GOLDENS=1 rewrites
// both.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "front/headless.h"
#include "front/png.h"
#include "intro/memberlist.h"
#include "pc/vga.h"

namespace {

const std::string goldenDir = std::string(VV_SOURCE_DIR) + "/tests/intro/golden/";

struct GoldenCase {
    const char* name;
    const char* script;
};

// Keys typed at the start end the scenes before the one wanted at once (each finds its
// key waiting); the scene then scrolls until the script ends.
const GoldenCase goldenCases[] = {
    {"scene1_planet", "wait 3s\n"},
    {"scene2_skyline", "key Space\nwait 3s\n"},
    {"scene3_plasma", "type ab\nwait 3s\n"},
    {"scene4_landscape", "type abc\nwait 4s\n"},
    {"closing_screen", "type abcd\nwait 500ms\n"},
};

class IntroGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(IntroGolden, FrameMatches) {
    const GoldenCase& c = GetParam();
    front::HeadlessOptions options;
    options.programName = "MEMBERLIST";
    options.script = c.script;
    front::HeadlessResult r = front::runHeadless(intro::memberlistMain, options);
    ASSERT_TRUE(r.ok) << r.error;
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    uint64_t hash = front::frameHash(frame);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);

    std::string hashPath = goldenDir + c.name + ".hash";
    std::string pngPath = goldenDir + c.name + ".png";
    const char* update = std::getenv("VV_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(front::writePng(pngPath, frame));
        std::ofstream(hashPath) << hex << "\n";
        return;
    }
    std::ifstream in(hashPath);
    ASSERT_TRUE(in) << "no golden " << hashPath << " (run with VV_UPDATE_GOLDENS=1)";
    std::string expected;
    in >> expected;
    if (expected != hex) front::writePng(std::string(::testing::TempDir()) + c.name + ".actual.png", frame);
    EXPECT_EQ(expected, hex) << "frame differs from " << pngPath << "; actual written to " << ::testing::TempDir();
}

INSTANTIATE_TEST_SUITE_P(Intro, IntroGolden, ::testing::ValuesIn(goldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
