// Real binary-text files nobody here wrote: each opens in every resolution, takes held
// arrow keys and Esc, and leaves DOS memory, handles, vectors and the display as they were.
// One run goes through the whole browser under a headless script.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bin_fixture.h"
#include "host/headless/headless.h"
#include "vornview/kit/sauce.h"
#include "vornview/shell/vornview.h"

namespace {

using namespace bintest;
namespace fs = std::filesystem;

const fs::path corpusFolder = fs::path(VV_CORPUS_DIR) / "bin";

class CorpusSweep : public BinTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (!fs::is_directory(corpusFolder)) GTEST_SKIP() << "no corpus at " << corpusFolder;
        BinTest::SetUp();
        pc::BootConfig config;
        config.dos.drives = {{'C', corpusFolder.string()}};
        bootWith(config);
        shell::resetSettings();
    }
};

TEST_P(CorpusSweep, EveryFileOpensAndGivesEverythingBack) {
    shell::settings.resolution = uint8_t(GetParam());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpusFolder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = "C:\\" + entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        for (uint8_t colour = 0; colour < 4; colour += 2) {
            shell::settings.colourOption = colour;
            Snapshot before = snapshot();
            uint16_t handle = shell::openReadOnly(name.c_str());
            ASSERT_NE(handle, 0);
            shell::SauceHints hints;
            bool hasRecord = shell::readSauceHints(handle, hints) == 1;
            if (!hasRecord) typeAt(100, "160");
            pressAt(600, "Right");
            releaseAt(1200, "Right");
            pressAt(1300, "Down");
            releaseAt(1900, "Down");
            pressAt(2000, "Up");
            releaseAt(2200, "Up");
            keyAt(2400, "Esc");
            view(handle, 30000);
            expectRestored(before);
            expectClosed(handle, name);
            EXPECT_EQ(shell::settings.colourOption, colour);
            pc::idleUntil(pc::now() + 200 * pc::nsPerMs);  // keys nobody took, e.g. after a width of 0
            pc::pokew(pc::bda::segment, pc::bda::keyboardHead, pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
        }
    }
    EXPECT_GT(files, 10);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CorpusSweep, ::testing::Range(0, 6));

// The browser opens the biggest corpus file (a line chain) from its list under a script
// that types its width, holds Right and then Down with press, wait and release, and
// leaves with Esc: the held keys reach the viewer as make and break codes.
TEST(BrowserScript, HeldKeysPanAndScrollTheChain) {
    const fs::path file = corpusFolder / "DY-REVIV.BIN";
    if (!fs::exists(file)) GTEST_SKIP() << "no corpus file " << file;
    testsupport::TempFolder drive, output;
    fs::copy_file(file, fs::path(drive.path()) / "DY-REVIV.BIN");
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', drive.path()}};
    options.programArgs = {"*.BIN"};
    options.outputDir = output.path();
    options.script =
        "wait 500ms\n"
        "key Enter\n"
        "wait 300ms\n"
        "type 160\n"
        "key Enter\n"
        "wait 500ms\n"
        "press Right\n"
        "wait 2s\n"
        "release Right\n"
        "wait 1s\n"
        "press Down\n"
        "wait 1s\n"
        "release Down\n"
        "wait 500ms\n"
        "text view.txt\n"
        "key Esc\n"
        "wait 500ms\n"
        "text list.txt\n";
    front::HeadlessResult result = front::runHeadless(shell::vornviewMain, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(bin::binView.storage, bin::LineChain);
    EXPECT_EQ(bin::binView.lineCount, 83520 / 320) << "160 columns";
    EXPECT_EQ(bin::binView.maxPan, 640);
    EXPECT_GT(bin::binView.x, 200) << "two seconds of Right pan far";
    EXPECT_GT(bin::binView.topRow, 40) << "a second of Down scrolls about 70 rows";
    EXPECT_LT(bin::binView.topRow, 90) << "and stops when Down is released";
    EXPECT_EQ(bin::heldRight | bin::heldDown, 0) << "the releases arrived";
    EXPECT_EQ(bin::savedKeyVector, nullptr);
    std::ifstream in(output.path() + "/list.txt");
    std::stringstream list;
    list << in.rdbuf();
    EXPECT_NE(list.str().find("DY-REVIV"), std::string::npos) << "back on the list";
}

}  // namespace
