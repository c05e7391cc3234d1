// Golden frames of corpus pictures, taken when the picture waits for its key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "pc/core/machine.h"
#include "pc/vga/vga.h"
#include "support/corpus.h"
#include "support/golden.h"
#include "viewer_fixture.h"

namespace {

using riptest::RecordCalls;
using riptest::Viewer;

// Pictures chosen for what they draw: Bezier curves, flood fills, fill patterns and a
// palette (PAPERCUT), the stroked fonts (Y_FONT), patterns, palette changes and the
// clipboard (TO-RIP), Bezier curves, fills and pasted copies (CAPITOL), user fill
// patterns with stroked and bitmap text (CARN); and our own FONTS, a line in every stroked
// font with a grey box of BGI's textwidth by textheight from its anchor (the text stands on
// its baseline below the box's bottom by the descenders' depth), and vertical text beside them.
TEST_F(Viewer, GoldenFrames) {
    SKIP_WITHOUT_CORPUS();
    const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";
    const std::string corpus = std::string(VV_CORPUS_DIR) + "/rip/", own = std::string(VV_TEST_DATA_DIR) + "/";
    for (const std::string& path : {corpus + "PAPERCUT.RIP", corpus + "Y_FONT.RIP", corpus + "TO-RIP.RIP",
                                    corpus + "CAPITOL.RIP", corpus + "CARN.RIP", own + "FONTS.RIP"}) {
        reboot(defaultConfig());
        RecordCalls record{true};
        static pc::vga::Frame frame;
        rip::ripCalls.readKey = [] {
            pc::idleUntil(pc::now() + 40 * pc::nsPerMs);
            frame = pc::vga::captureFrame();
            return uint16_t(0x3920);
        };
        rip::viewRipFile(openPicture(riptest::readFile(path)));
        std::string base = path.substr(path.find_last_of('/') + 1);
        base = base.substr(0, base.find('.'));
        std::transform(base.begin(), base.end(), base.begin(), [](char c) { return char(std::tolower(c)); });
        testsupport::expectGoldenFrame(goldenDir, base, frame);
    }
}

}  // namespace
