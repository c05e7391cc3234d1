// Golden frames of corpus pictures, taken when the picture waits for its key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "pc/machine.h"
#include "pc/vga.h"
#include "support/golden.h"
#include "viewer_fixture.h"

namespace {

using riptest::RecordCalls;
using riptest::Viewer;

// Pictures chosen for what they draw: Bezier curves, flood fills, fill patterns and a
// palette (PAPERCUT), the stroked fonts (Y_FONT), patterns, palette changes and the
// clipboard (TO-RIP), Bezier curves, fills and pasted copies (CAPITOL), user fill
// patterns with stroked and bitmap text (CARN).
TEST_F(Viewer, GoldenFrames) {
    const std::string goldenDir = std::string(VV_SOURCE_DIR) + "/tests/rip/golden";
    for (const char* name : {"PAPERCUT.RIP", "Y_FONT.RIP", "TO-RIP.RIP", "CAPITOL.RIP", "CARN.RIP"}) {
        reboot(defaultConfig());
        RecordCalls record{true};
        static pc::vga::Frame frame;
        rip::ripCalls.readKey = [] {
            pc::idleUntil(pc::now() + 40 * pc::nsPerMs);
            frame = pc::vga::captureFrame();
            return uint16_t(0x3920);
        };
        rip::viewRipFile(openPicture(riptest::corpusFile(name)));
        std::string base = name;
        base = base.substr(0, base.find('.'));
        std::transform(base.begin(), base.end(), base.begin(), [](char c) { return char(std::tolower(c)); });
        testsupport::expectGoldenFrame(goldenDir, base, frame);
    }
}

}  // namespace
