// Golden frames of the intro: each scene with text in its band, and the closing screen.
// Checked by hash, with the PNG beside each for people (see support/golden.h).
#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "memberlist/memberlist.h"
#include "pc/vga/vga.h"
#include "support/golden.h"

namespace {

const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";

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
    testsupport::expectGoldenFrame(goldenDir, c.name, pc::vga::captureFrame());
}

INSTANTIATE_TEST_SUITE_P(Intro, IntroGolden, ::testing::ValuesIn(goldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
