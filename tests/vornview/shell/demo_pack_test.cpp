// The demo art pack: every file opens from the list with the pack's own VORNVIEW.CFG and
// shows its first screen in 80 x 25 (golden frames), and the pack's layout holds what the
// list and the configuration promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/program/script.h"
#include "pc/core/machine.h"
#include "pc/vga/vga.h"
#include "support/golden.h"
#include "support/test_machine.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/vornview.h"

namespace {

namespace fs = std::filesystem;

const std::string demoDir = std::string(VV_SOURCE_DIR) + "/demo";
const std::string goldenDir = std::string(VV_TEST_DIR) + "/golden";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct DemoFile {
    const char* name;  // golden name
    const char* path;  // inside demo/
    const char* keys;  // after the list is up: open the file and wait for its first screen
};

void PrintTo(const DemoFile& file, std::ostream* os) { *os << file.name; }

// Autoscroll goes off first (F4, Off), so the text viewers stay on their first screen.
const char* const text = "key F4\nkey Down\nkey Enter\nkey Enter\nwait 1s\n";
const char* const picture = "key Enter\nwait 3s\n";

const DemoFile demoFiles[] = {
    {"demo_welcome", "WELCOME.ANS", text},
    {"demo_sunset", "SUNSET.ANS", text},
    {"demo_skyline", "SKYLINE.ANS", text},
    {"demo_mountain", "ANSI/MOUNTAIN.ANS", text},
    {"demo_plasma", "ANSI/PLASMA.ANS", text},
    {"demo_depths", "ANSI/DEPTHS.ANS", text},
    {"demo_candy", "ANSI/CANDY.ANS", text},
    {"demo_aurora", "ANSI/AURORA.ANS", text},
    {"demo_shades", "ANSI/SHADES.ANS", text},
    // The ANSiMation draws itself at Andante (the pack's speed) in about 20 seconds.
    {"demo_dusk", "ANSI/DUSK.ANS", "key Enter\nwait 21s\n"},
    {"demo_shapes", "RIP/SHAPES.RIP", picture},
    {"demo_harbour", "RIP/HARBOUR.RIP", picture},
    {"demo_fonts", "RIP/FONTS.RIP", picture},
    {"demo_panorama", "BIN/PANORAMA.BIN", picture},
    {"demo_tower", "BIN/TOWER.BIN", picture},
    {"demo_nosauce", "BIN/NOSAUCE.BIN", "key Enter\nwait 200ms\ntype 80\nkey Enter\nwait 1s\n"},
};

// The frame is taken while the viewer still runs: the script's end stops the program,
// and a stopped viewer may already have left its screen.
pc::Nanos captureAfter = 0;  // from the start of the run
pc::vga::Frame captured;

int vornviewWithCapture(int argc, char** argv) {
    pc::schedule(pc::now() + captureAfter, [] { captured = pc::vga::captureFrame(); });
    return shell::vornviewMain(argc, argv);
}

class DemoFrameTest : public ::testing::TestWithParam<DemoFile> {};

// Each file alone beside the pack's configuration, so it is the list's first entry.
TEST_P(DemoFrameTest, FirstScreenMatches) {
    const DemoFile& file = GetParam();
    testsupport::TempFolder folder;
    folder.write("VORNVIEW.CFG", readFile(demoDir + "/VORNVIEW.CFG"));
    folder.write(fs::path(file.path).filename().string(), readFile(demoDir + "/" + file.path));
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', folder.path()}};
    // Half a second for the list to come up, then the keys; the frame comes after them.
    options.script = std::string("wait 500ms\n") + file.keys;
    captureAfter = front::parseScript(options.script).endNs;
    options.script += "wait 100ms\n";
    captured = pc::vga::Frame();
    front::HeadlessResult result = front::runHeadless(vornviewWithCapture, options);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_FALSE(result.programEnded);
    testsupport::expectGoldenFrame(goldenDir, file.name, captured);
}

INSTANTIATE_TEST_SUITE_P(Pack, DemoFrameTest, ::testing::ValuesIn(demoFiles),
                         [](const ::testing::TestParamInfo<DemoFile>& info) { return std::string(info.param.name); });

std::string screenLine(const std::string& screen, int row) {
    std::istringstream in(screen);
    std::string line;
    for (int i = 0; i <= row && std::getline(in, line); ++i) {
    }
    return line;
}

// The list opens on the pack's folders; Enter goes into the first, whose [..] leads back.
TEST(DemoPack, FoldersLeadInAndBack) {
    testsupport::TempFolder output;
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', demoDir}};
    options.script = "wait 500ms\ntext root.txt\nkey Enter\nwait 300ms\ntext ansi.txt\nkey Enter\nwait 300ms\n"
                     "text back.txt\n";
    options.outputDir = output.path();
    ASSERT_TRUE(front::runHeadless(shell::vornviewMain, options).ok);
    std::string root = readFile(output.path() + "/root.txt");
    std::string ansi = readFile(output.path() + "/ansi.txt");
    EXPECT_NE(screenLine(root, 15).find("[ANSI]"), std::string::npos);
    EXPECT_NE(screenLine(root, 16).find("[BIN]"), std::string::npos);
    EXPECT_NE(screenLine(root, 17).find("[RIP]"), std::string::npos);
    EXPECT_NE(screenLine(ansi, 15).find("[..]"), std::string::npos);
    EXPECT_NE(screenLine(ansi, 16).find("AURORA.ANS"), std::string::npos);
    EXPECT_NE(screenLine(ansi, 24).find("Path: C:\\ANSI\\"), std::string::npos);
    EXPECT_EQ(readFile(output.path() + "/back.txt"), root);
}

struct ViewMode {
    int resolution;  // item of the F2 menu
    bool ansimation;
};

void PrintTo(const ViewMode& mode, std::ostream* os) {
    *os << "resolution " << mode.resolution << (mode.ansimation ? ", Ansimation" : ", Scrollback");
}

class DemoModesTest : public ::testing::TestWithParam<ViewMode> {};

// All the pack's files in one folder, opened one after the other in one resolution and
// display mode, each left with Esc: every viewer comes back to the list, and the run
// ends on the last file with the program still running.
TEST_P(DemoModesTest, EveryFileOpensAndReturns) {
    const ViewMode& mode = GetParam();
    testsupport::TempFolder folder;
    std::vector<std::string> names;
    for (const DemoFile& file : demoFiles) {
        std::string name = fs::path(file.path).filename().string();
        folder.write(name, readFile(demoDir + "/" + file.path));
        names.push_back(name);
    }
    folder.write("VORNVIEW.CFG", readFile(demoDir + "/VORNVIEW.CFG"));
    std::sort(names.begin(), names.end());  // the list's order
    std::string script = "wait 500ms\nkey F2\n";
    for (int i = 0; i < mode.resolution; ++i) script += "key Down\n";
    script += "key Enter\n";
    if (mode.ansimation) script += "key F5\nkey Down\nkey Enter\n";
    for (const std::string& name : names) {
        script += "key Enter\nwait 300ms\n";
        if (name == "NOSAUCE.BIN") script += "type 80\nkey Enter\n";
        script += "wait 1500ms\nkey Esc\nwait 500ms\nkey Down\n";
    }
    script += "wait 200ms\n";
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', folder.path()}};
    options.script = script;
    front::HeadlessResult result = front::runHeadless(shell::vornviewMain, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);
    ASSERT_NE(shell::currentEntry, nullptr);
    EXPECT_STREQ(shell::currentEntry->name, names.back().c_str());
    EXPECT_NE(front::textScreen().find("Path: C:\\"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Pack, DemoModesTest,
                         ::testing::Values(ViewMode{0, false}, ViewMode{1, false}, ViewMode{2, false},
                                           ViewMode{3, false}, ViewMode{4, false}, ViewMode{5, false},
                                           ViewMode{0, true}, ViewMode{1, true}, ViewMode{2, true},
                                           ViewMode{3, true}, ViewMode{4, true}, ViewMode{5, true}),
                         [](const ::testing::TestParamInfo<ViewMode>& info) {
                             return "resolution" + std::to_string(info.param.resolution) +
                                    (info.param.ansimation ? "_ansimation" : "_scrollback");
                         });

// Every art file of the pack has a golden frame above, and every kind has its folder.
TEST(DemoPack, EveryArtFileHasAFrame) {
    int listed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demoDir)) {
        if (!entry.is_regular_file() || entry.path().filename() == "VORNVIEW.CFG") continue;
        std::string relative = fs::relative(entry.path(), demoDir).generic_string();
        bool found = false;
        for (const DemoFile& file : demoFiles) found = found || relative == file.path;
        EXPECT_TRUE(found) << relative << " has no golden frame";
        ++listed;
    }
    EXPECT_EQ(listed, static_cast<int>(std::size(demoFiles)));
    for (const char* kind : {"ANSI", "RIP", "BIN"}) EXPECT_TRUE(fs::is_directory(demoDir + "/" + kind)) << kind;
}

}  // namespace
