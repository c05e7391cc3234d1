// The viewer inside the browser, run headless: Enter on a .RIP file draws it in EGA
// graphics, a key brings the list back; Esc held stops a long picture, ends its wait and
// does not reach the list (which would end the program).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/headless/headless.h"
#include "support/corpus.h"
#include "support/test_machine.h"
#include "viewer_fixture.h"
#include "vornview/shell/vornview.h"

namespace {

class ViewerScenario : public ::testing::Test {
protected:
    front::HeadlessResult run(const std::string& script) {
        front::HeadlessOptions options;
        options.programName = "VORNVIEW";
        options.boot.dos.drives = {{'C', folder.path()}};
        options.programArgs = {"*.RIP"};
        options.script = "wait 500ms\n" + script;
        options.outputDir = output.path();
        return front::runHeadless(shell::vornviewMain, options);
    }
    std::string file(const std::string& name) const {
        std::ifstream in(output.path() + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Width and height from a PNG's header.
    std::pair<int, int> pngSize(const std::string& name) const {
        const std::string png = file(name);
        if (png.size() < 24) return {0, 0};
        auto be = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 | int(uint8_t(png[at + 2])) << 8 |
                   int(uint8_t(png[at + 3]));
        };
        return {be(16), be(20)};
    }

    testsupport::TempFolder folder;
    testsupport::TempFolder output;
};

TEST_F(ViewerScenario, EnterDrawsThePictureAndAKeyBringsTheListBack) {
    SKIP_WITHOUT_CORPUS();
    folder.write("PIC.RIP", riptest::corpusFile("PAPERCUT.RIP"));
    const front::HeadlessResult result =
        run("key Enter\nwait 3s\nsnap pic.png\nkey Space\nwait 1s\ntext list.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);
    EXPECT_EQ(pngSize("pic.png"), std::make_pair(640, 350));
    EXPECT_NE(file("list.txt").find("PIC.RIP"), std::string::npos);
}

TEST_F(ViewerScenario, EscHeldStopsALongPictureAndOnlyEndsItsWait) {
    SKIP_WITHOUT_CORPUS();
    folder.write("PIC.RIP", riptest::corpusFile("FINISHLN.RIP"));
    const front::HeadlessResult result = run("key Enter\nwait 150ms\npress Esc\nwait 300ms\nrelease Esc\n"
                                             "wait 1s\ntext list.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);
    EXPECT_NE(file("list.txt").find("PIC.RIP"), std::string::npos);
}

}  // namespace
