// Golden frames of the shell's screens in its own font: the list screen, the help
// screen, each menu and the directory box, checked by frame hash. The PNG beside each
// hash is for people (see support/golden.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "pc/vga/vga.h"
#include "support/golden.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/screen_kit_fixtures.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"

namespace {

using namespace kittest;

// The name serves both as the parameterised test's suffix and as the golden file's name, and draw
// paints the scene's screen.
struct Scene {
    const char* name;
    std::function<void()> draw;
};

// Opens a menu and leaves it on the screen: the key guard stops it while it waits.
void menuOpen(const shell::MenuGeometry& m, int item) {
    // The list screen goes first so that the menu is drawn over it, as it is in the program.
    shell::drawListScreenArt();
    // openMenu waits for keys. The kit's key source throws NoMoreKeys once it runs dry, which ends
    // the wait with the menu still on the screen.
    try {
        shell::openMenu(m, item);
    } catch (const NoMoreKeys&) {
    }
}

// This lets gtest print a Scene in failure messages by its name.
void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

class GoldenTest : public KitTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(GoldenTest, FrameMatches) {
    const Scene& scene = GetParam();
    // The shell state and the four masks are reset so that every scene starts from the same
    // settings, whichever scene ran before it.
    shell::keptDialog = 0;
    shell::noEgaVga = 0;
    std::strcpy(shell::settings.masks[0], "*.VOR");
    std::strcpy(shell::settings.masks[1], "*.RIP");
    shell::settings.masks[2][0] = '\0';
    shell::settings.masks[3][0] = '\0';
    shell::setShellTextMode();
    // Without a video BIOS, setting the text mode does not reach mode 03h, so there is no frame to
    // compare.
    if (pc::peekb(pc::bda::segment, pc::bda::videoMode) != 0x03) GTEST_SKIP() << "no video BIOS yet";
    pc::Regs r;
    // INT 10h function 01h with bit 5 of CH set hides the text cursor, which keeps it out of the
    // captured frame.
    r.setAh(0x01);
    r.cx = 0x2020;
    pc::intr(0x10, r);
    scene.draw();
    // The emulated machine runs for 40 ms, which is more than one 70 Hz frame, so the drawing has
    // been scanned out before the capture.
    pc::idleUntil(pc::now() + 40 * pc::nsPerMs);
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    // 80 cells of 9 pixels by 25 rows of 16 pixels: the VGA text mode frame.
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 400);
    testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", scene.name, frame);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, GoldenTest,
    ::testing::Values(Scene{"list_screen", [] { shell::drawListScreenArt(); }},
                      Scene{"help_screen", [] { shell::drawHelpScreen(); }},
                      Scene{"resolution_menu", [] { menuOpen(shell::resolutionMenu, 2); }},
                      Scene{"path_dialog", [] { menuOpen(shell::pathDialog, 1); }},
                      Scene{"autoscroll_menu", [] { menuOpen(shell::autoscrollMenu, 0); }},
                      Scene{"display_mode_menu", [] { menuOpen(shell::displayModeMenu, 1); }},
                      Scene{"speed_menu", [] { menuOpen(shell::speedMenu, 2); }},
                      Scene{"colour_menu", [] { menuOpen(shell::colourMenu, 1); }},
                      Scene{"directory_box",
                            [] {
                                // The directory box is drawn over the path dialog after the dialog
                                // has been left open on its first item.
                                menuOpen(shell::pathDialog, 0);
                                shell::saveAndDrawBox(shell::directoryBoxCell, shell::directoryBox.stream,
                                                      shell::directoryBox.units, shell::directoryBoxRows);
                            }}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
