// Golden frames of a wide picture panned to its middle: in text mode, where the CRTC start
// address and pixel panning show columns 40 on, and as a thumbnail.
#include "bin_fixture.h"
#include "support/golden.h"
#include "vornview/bin/thumbnail.h"

namespace {

using namespace bintest;

const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";

// 160 columns: a two-row ruler of column numbers at the top, then diagonal bands of shades
// whose colours change every 20 columns, so any shift shows.
std::string rulerPicture(int width, int lines) {
    static const uint8_t shades[4] = {0xB0, 0xB1, 0xB2, 0xDB};
    std::string bytes;
    for (int r = 0; r < lines; ++r)
        for (int c = 0; c < width; ++c) {
            uint8_t ch, attr;
            if (r == 0) {
                ch = uint8_t(c % 10 == 0 ? '0' + (c / 100) % 10 : ' ');
                attr = 0x1F;
            } else if (r == 1) {
                ch = uint8_t('0' + (c / 10) % 10);
                attr = uint8_t(c % 10 == 0 ? 0x4E : 0x1E);
            } else {
                ch = shades[((c + r) / 3) % 4];
                attr = uint8_t(((c / 20) % 7 + 9) | (((r / 6) % 7 + 1) << 4));
            }
            bytes += char(ch);
            bytes += char(attr);
        }
    return bytes;
}

TEST_F(BinTest, WidePicturePannedToItsMiddleInTextMode) {
    uint16_t handle = openFile("RULER.BIN", rulerPicture(160, 40) + sauce(80));
    pc::vga::Frame frame;
    int32_t x = -1;
    pressAt(200, "Right");
    releaseAt(560, "Right");  // the speed then eases to rest near the middle
    at(5000, [&] {
        frame = pc::vga::captureFrame();
        x = bin::binView.x;
    });
    keyAt(5100, "Esc");
    view(handle);
    EXPECT_NEAR(x, 320, 24) << "about the middle of 0 to 640";
    EXPECT_NE(x % 8, 0) << "between two columns: the pixel panning shows";
    testsupport::expectGoldenFrame(goldenDir, "bin_text_pan_middle", frame);
}

TEST_F(BinTest, WidePicturePannedToItsMiddleAsAThumbnail) {
    shell::settings.resolution = shell::Res320x200;
    uint16_t handle = openFile("RULER.BIN", rulerPicture(480, 110) + sauce(240));
    pc::vga::Frame frame;
    for (int i = 0; i < 20; ++i) keyAt(500 + 50 * i, "Right");
    at(2000, [&frame] { frame = pc::vga::captureFrame(); });
    keyAt(2100, "Esc");
    view(handle);
    EXPECT_EQ(bin::thumbnailView.displayStart, 20) << "the middle of 0 to 40 steps";
    testsupport::expectGoldenFrame(goldenDir, "bin_thumbnail_pan_middle", frame);
}

}  // namespace
