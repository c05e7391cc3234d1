// Every ANSI file of the shared corpus in Scrollback in both text resolutions (the autoscroll
// on in one, off in the other) and in Ansimation in one of them, taken in turn, at speeds
// and colour options taken in turn: each view ends within bounded virtual time and leaves
// DOS memory, handles, vectors 08h and 09h and the timer as found. (Ansimation in both
// resolutions and every autoscroll setting for every file would cost minutes under the
// sanitizers: files that scroll thousands of blank lines spend most of it copying rows.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/arena.h"
#include "pc/boot.h"
#include "pc/dos.h"
#include "pc/pit.h"
#include "reader_fixture.h"

namespace {

using namespace readertest;
using shell::settings;

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VV_CORPUS_DIR "/ansi"))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CorpusTest, EveryFileOpensInBothTextResolutionsAndModes) {
    std::vector<std::string> files = corpusFiles();
    ASSERT_GT(files.size(), 100u);
    pc::BootConfig config;
    config.dos.drives = {{'C', VV_CORPUS_DIR "/ansi"}};
    int run = 0;
    for (const std::string& name : files) {
        pc::boot(config);
        shell::resetSettings();
        std::string dosName = "C:\\" + name;
        uint16_t firstHandle = shell::openReadOnly(dosName.c_str());
        ASSERT_NE(firstHandle, 0) << name;
        shell::closeFile(firstHandle);
        uint16_t largest = pc::dos::largestFreeBlock();
        size_t blocks = pc::dos::arena::blocks().size();
        pc::Isr timer = pc::getVector(0x08), keyboard = pc::getVector(0x09);
        int fileIndex = int(&name - files.data());
        for (uint8_t resolution : {0, 1}) {
            for (uint8_t mode : {shell::Scrollback, shell::Ansimation}) {
                {
                    if (mode == shell::Ansimation && resolution != fileIndex % 2) continue;
                    uint8_t autoscroll = uint8_t((resolution + fileIndex) % 2);
                    SCOPED_TRACE(name + " resolution " + std::to_string(resolution) + " mode " + std::to_string(mode) +
                                 " autoscroll " + std::to_string(autoscroll));
                    settings.resolution = resolution;
                    settings.displayMode = mode;
                    settings.autoscroll = autoscroll;
                    settings.speed = uint8_t(run++ % 5);
                    settings.scrollDelay = shell::speedToDelay(settings.speed);
                    uint8_t colour = uint8_t(run % 4);
                    settings.colourOption = colour;
                    // Esc every 100 ms ends every view; the events stop with the view.
                    auto active = std::make_shared<bool>(true);
                    for (int i = 1; i <= 1200; ++i)
                        pc::schedule(pc::now() + pc::Nanos(i) * 100 * pc::nsPerMs, [active] {
                            if (*active) pushKey(keyEsc);
                        });
                    pc::Nanos start = pc::now();
                    uint16_t handle = shell::openReadOnly(dosName.c_str());
                    ASSERT_EQ(handle, firstHandle);
                    reader::readTextArt(handle);
                    *active = false;
                    // An Ansimation sees keys only after printed characters: a long run of line feeds
                    // scrolls on (about a minute in 80 x 50 for the longest file here).
                    EXPECT_LT(pc::now() - start, 100 * pc::nsPerSecond);
                    EXPECT_EQ(pc::dos::largestFreeBlock(), largest);
                    EXPECT_EQ(pc::dos::arena::blocks().size(), blocks);
                    EXPECT_EQ(pc::getVector(0x08), timer);
                    EXPECT_EQ(pc::getVector(0x09), keyboard);
                    EXPECT_EQ(pc::pit::divisor(), 65536u);
                    EXPECT_EQ(settings.resolution, resolution);
                    EXPECT_EQ(settings.displayMode, mode);
                    EXPECT_EQ(settings.colourOption, colour);
                    EXPECT_EQ(reader::firstLine, 0);
                    uint16_t probe = shell::openReadOnly(dosName.c_str());
                    EXPECT_EQ(probe, firstHandle);  // the reader closed its handle
                    shell::closeFile(probe);
                    pc::pokew(pc::bda::segment, pc::bda::keyboardHead, pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
                }
            }
        }
    }
}

}  // namespace
