// Every ANSI file of the shared corpus in the four graphic resolutions, in Scrollback (the
// autoscroll on for every other file) and in Ansimation, at speeds and colour options taken
// in turn: each view ends within bounded virtual time and leaves DOS memory, handles,
// vectors 08h and 09h and the timer as found. Esc comes every 100 ms, so a paced
// Ansimation stops early; every fourth file plays its Ansimation at Presto, which draws the
// whole file before the first key is seen.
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

class GraphicSweep : public ::testing::TestWithParam<uint8_t> {};

TEST_P(GraphicSweep, EveryFileOpensInBothModesAndLeavesTheMachineAsFound) {
    const uint8_t resolution = GetParam();
    std::vector<std::string> files = corpusFiles();
    ASSERT_GT(files.size(), 100u);
    pc::BootConfig config;
    config.dos.drives = {{'C', VV_CORPUS_DIR "/ansi"}};
    int run = resolution;
    for (size_t fileIndex = 0; fileIndex < files.size(); ++fileIndex) {
        const std::string& name = files[fileIndex];
        pc::boot(config);
        shell::resetSettings();
        std::string dosName = "C:\\" + name;
        uint16_t firstHandle = shell::openReadOnly(dosName.c_str());
        ASSERT_NE(firstHandle, 0) << name;
        shell::closeFile(firstHandle);
        uint16_t largest = pc::dos::largestFreeBlock();
        size_t blocks = pc::dos::arena::blocks().size();
        pc::Isr timer = pc::getVector(0x08), keyboard = pc::getVector(0x09);
        for (uint8_t mode : {shell::Scrollback, shell::Ansimation}) {
            uint8_t autoscroll = uint8_t((fileIndex + resolution) % 2);
            uint8_t speed = uint8_t(run++ % 5);
            if (mode == shell::Ansimation) speed = fileIndex % 4 == 0 ? 0 : uint8_t(1 + fileIndex % 4);
            uint8_t colour = uint8_t(run % 4);
            SCOPED_TRACE(name + " resolution " + std::to_string(resolution) + " mode " + std::to_string(mode) +
                         " autoscroll " + std::to_string(autoscroll) + " speed " + std::to_string(speed) +
                         " colour " + std::to_string(colour));
            settings.resolution = resolution;
            settings.displayMode = mode;
            settings.autoscroll = autoscroll;
            settings.speed = speed;
            settings.scrollDelay = shell::speedToDelay(speed);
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
            EXPECT_EQ(reader::wideFlag, 0);
            uint16_t probe = shell::openReadOnly(dosName.c_str());
            EXPECT_EQ(probe, firstHandle);  // the reader closed its handle
            shell::closeFile(probe);
            pc::pokew(pc::bda::segment, pc::bda::keyboardHead, pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
        }
    }
}

std::string resolutionName(const ::testing::TestParamInfo<uint8_t>& info) {
    static const char* const names[] = {"Chunky320", "Chunky320Wide", "Planar640", "Planar640Wide"};
    return names[info.param - 2];
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GraphicSweep, ::testing::Values(2, 3, 4, 5), resolutionName);

}  // namespace
