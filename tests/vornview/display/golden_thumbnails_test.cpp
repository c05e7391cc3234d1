// Golden frames of a corpus picture through the whole reader and scrollback viewer in the
// four graphic resolutions, Normal and iCE, at the first page and after Down keys (in
// 320 x 200 the Down that wraps the window from the lower twin copy to the upper one).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/boot/boot.h"
#include "pc/vga/vga.h"
#include "support/corpus.h"
#include "support/golden.h"
#include "vornview/ansi/reader_fixture.h"

namespace {

using namespace readertest;
using shell::settings;

// One parameter row: the resolution is 2 to 5, with 2 and 3 the 320-wide modes and 4 and 5 the
// 640-wide ones; downs is the number of Down keys pushed before the capture.
struct Thumbnail {
    const char* name;
    uint8_t resolution;
    uint8_t colourOption;
    int downs;
};

// Prints a failing parameter by its name instead of its bytes.
void PrintTo(const Thumbnail& scene, std::ostream* os) { *os << scene.name; }

class ThumbnailGolden : public ::testing::TestWithParam<Thumbnail> {};

// Every key and the capture are scheduled before readTextArt blocks, and all of them run in
// emulated time while it runs, so their times alone set the order.
TEST_P(ThumbnailGolden, FrameMatches) {
    SKIP_WITHOUT_CORPUS();
    const Thumbnail& scene = GetParam();
    pc::BootConfig config;
    config.dos.drives = {{'C', VV_CORPUS_DIR "/ansi"}};
    pc::boot(config);
    shell::resetSettings();
    settings.resolution = scene.resolution;
    settings.colourOption = scene.colourOption;
    settings.autoscroll = 0;
    // One Down every 30 ms: each takes at most a frame, and the BIOS buffer holds 15 keys.
    const pc::Nanos step = 30 * pc::nsPerMs;
    // The Downs start at 500 ms, one per step. With 101 Downs the last comes at 500 + 100 × 30 =
    // 3500 ms.
    for (int i = 0; i < scene.downs; ++i) pc::schedule(pc::now() + 500 * pc::nsPerMs + i * step, [] { pushKey(keyDown); });
    // The capture moves later by one step per Down. For 101 Downs it comes at 1000 + 3030 = 4030
    // ms, 530 ms after the last Down; with no Downs it comes at 1000 ms.
    const pc::Nanos captureAt = pc::now() + 1000 * pc::nsPerMs + scene.downs * step;
    auto frame = std::make_shared<pc::vga::Frame>();
    pc::schedule(captureAt, [frame] { *frame = pc::vga::captureFrame(); });
    // Esc comes 100 ms after the capture and ends readTextArt, so the frame is always taken while
    // the viewer is still showing the picture.
    pc::schedule(captureAt + 100 * pc::nsPerMs, [] { pushKey(keyEsc); });
    uint16_t handle = shell::openReadOnly("C:\\BYM-JUL7.ANS");
    ASSERT_NE(handle, 0);
    reader::readTextArt(handle);
    // Resolutions 2 and 3 must give 320-pixel frames and 4 and 5 must give 640-pixel ones; this
    // stops a frame from the wrong mode, or a missed capture, before the golden comparison.
    ASSERT_EQ(frame->width, scene.resolution < 4 ? 320 : 640);
    testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", scene.name, *frame);
}

// The 320 × 200 rows use 101 Downs to wrap the window between the twin copies, and the 640 rows
// use 60; the gray rows check only the first page.
INSTANTIATE_TEST_SUITE_P(
    Viewer, ThumbnailGolden,
    ::testing::Values(Thumbnail{"jul7_320x200_normal_top", 2, shell::ColourNormal, 0},
                      Thumbnail{"jul7_320x200_ice_top", 2, shell::ColourIce, 0},
                      Thumbnail{"jul7_320x200_normal_down101", 2, shell::ColourNormal, 101},
                      Thumbnail{"jul7_320x200_ice_down101", 2, shell::ColourIce, 101},
                      Thumbnail{"jul7_320wide_normal_top", 3, shell::ColourNormal, 0},
                      Thumbnail{"jul7_320wide_ice_top", 3, shell::ColourIce, 0},
                      Thumbnail{"jul7_320wide_normal_down101", 3, shell::ColourNormal, 101},
                      Thumbnail{"jul7_320wide_ice_down101", 3, shell::ColourIce, 101},
                      Thumbnail{"jul7_640x480_normal_top", 4, shell::ColourNormal, 0},
                      Thumbnail{"jul7_640x480_ice_top", 4, shell::ColourIce, 0},
                      Thumbnail{"jul7_640x480_normal_down60", 4, shell::ColourNormal, 60},
                      Thumbnail{"jul7_640x480_ice_down60", 4, shell::ColourIce, 60},
                      Thumbnail{"jul7_640wide_normal_top", 5, shell::ColourNormal, 0},
                      Thumbnail{"jul7_640wide_ice_top", 5, shell::ColourIce, 0},
                      Thumbnail{"jul7_640wide_normal_down60", 5, shell::ColourNormal, 60},
                      Thumbnail{"jul7_640wide_ice_down60", 5, shell::ColourIce, 60},
                      Thumbnail{"jul7_320x200_gray_top", 2, shell::ColourGray, 0},
                      Thumbnail{"jul7_640x480_gray_top", 4, shell::ColourGray, 0}),
    [](const ::testing::TestParamInfo<Thumbnail>& info) { return std::string(info.param.name); });

}  // namespace
