// Golden frames of corpus pictures in the scrollback viewer (80 x 25 and 80 x 50, Normal
// and iCE, at the top and scrolled to the middle) and of the Working bar half-way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/boot/boot.h"
#include "pc/conio/conio.h"
#include "pc/vga/vga.h"
#include "support/corpus.h"
#include "support/golden.h"
#include "vornview/ansi/reader_fixture.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/shell_state.h"

namespace {

using namespace readertest;
using shell::settings;

// The golden frames live under VV_TEST_DIR/golden, and expectGoldenFrame looks each one up there
// by the scene's name.
const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";

// One parameter row: its name is both the gtest name, through the instantiation's name generator,
// and the golden file's name, so it must stay unique and use only characters valid in a test name.
struct Scene {
    const char* name;
    const char* file;
    // The instantiation uses 0 for the _25 scenes and 1 for the _50 scenes.
    uint8_t resolution;
    uint8_t colourOption;
    bool middle;  // scrolled by pages until the middle line of the picture is on the screen
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

class GoldenTest : public ::testing::TestWithParam<Scene> {};

// The lambdas are scheduled before readTextArt, which blocks until Esc, and they run in emulated
// time inside it: PgDn at 500 ms, capture at 1500 ms, Esc at 1600 ms. Esc must come after the
// capture, or the view ends before the frame is taken.
TEST_P(GoldenTest, FrameMatches) {
    SKIP_WITHOUT_CORPUS();
    const Scene& scene = GetParam();
    pc::BootConfig config;
    config.dos.drives = {{'C', VV_CORPUS_DIR "/ansi"}};
    pc::boot(config);
    shell::resetSettings();
    settings.resolution = scene.resolution;
    settings.colourOption = scene.colourOption;
    // With autoscroll off, the view stays where the keys leave it when the frame is captured.
    settings.autoscroll = 0;
    auto frame = std::make_shared<pc::vga::Frame>();
    bool middle = scene.middle;
    pc::schedule(pc::now() + 500 * pc::nsPerMs, [middle] {
        if (!middle) return;
        // The count is taken at 500 ms, once the reader has counted the lines. For example, 1000
        // lines at 25 rows per page gives 1000 / 2 / 25 = 20 PgDn.
        int pages = reader::lineCount / 2 / reader::rowsPerPage;
        for (int i = 0; i < pages; ++i) pushKey(keyPgDn);
    });
    // The frame is shared with the lambda so that the capture fills the object this test reads
    // after readTextArt returns.
    pc::schedule(pc::now() + 1500 * pc::nsPerMs, [frame] { *frame = pc::vga::captureFrame(); });
    pc::schedule(pc::now() + 1600 * pc::nsPerMs, [] { pushKey(keyEsc); });
    uint16_t handle = shell::openReadOnly((std::string("C:\\") + scene.file).c_str());
    ASSERT_NE(handle, 0);
    reader::readTextArt(handle);
    // Checks that the capture ran in the 720-pixel text mode before the comparison.
    ASSERT_EQ(frame->width, 720);
    testsupport::expectGoldenFrame(goldenDir, scene.name, *frame);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GoldenTest,
    ::testing::Values(Scene{"gira_25_normal_top", "FIL-GIRA.ANS", 0, shell::ColourNormal, false},
                      Scene{"gira_25_ice_top", "FIL-GIRA.ANS", 0, shell::ColourIce, false},
                      Scene{"gira_25_normal_middle", "FIL-GIRA.ANS", 0, shell::ColourNormal, true},
                      Scene{"chick_50_ice_top", "ZO-CHICK.ANS", 1, shell::ColourIce, false},
                      Scene{"chick_50_ice_middle", "ZO-CHICK.ANS", 1, shell::ColourIce, true},
                      Scene{"chick_50_normal_middle", "ZO-CHICK.ANS", 1, shell::ColourNormal, true},
                      Scene{"k1ice_25_ice_top", "H7-K1ICE.ANS", 0, shell::ColourIce, false}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

TEST(WorkingBarGolden, HalfWayOnTheListScreen) {
    pc::boot();
    shell::resetSettings();
    shell::noEgaVga = 0;
    shell::setShellTextMode();
    shell::drawListScreenArt();
    pc::textcolor(9);
    reader::printWorkingLine();
    reader::drawWorkingBar(59);  // seven cells and three eighths
    // 40 ms spans more than two 70 Hz frames, so the bar has reached the display before the
    // capture.
    pc::idleUntil(pc::now() + 40 * pc::nsPerMs);
    testsupport::expectGoldenFrame(goldenDir, "working_bar_half", pc::vga::captureFrame());
}

}  // namespace
