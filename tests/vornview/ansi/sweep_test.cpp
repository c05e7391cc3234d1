// Every ANSI file of the shared corpus in the four graphic resolutions, in Scrollback (the
// autoscroll on for every other file) and in Ansimation, at speeds and colour options taken
// in turn: each view ends within bounded virtual time and leaves DOS memory, handles,
// vectors 08h and 09h and the timer as found. Esc comes every 100 ms, so a paced
// Ansimation stops early; every fourth file plays its Ansimation at Presto, which draws the
// whole file before the first key is seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus_views.h"
#include "support/corpus.h"

namespace {

using namespace readertest;
using shell::settings;

class GraphicSweep : public ::testing::TestWithParam<uint8_t> {};

TEST_P(GraphicSweep, EveryFileOpensInBothModesAndLeavesTheMachineAsFound) {
    SKIP_WITHOUT_CORPUS();
    const uint8_t resolution = GetParam();
    std::vector<std::string> files = corpusAnsiFiles();
    ASSERT_GT(files.size(), 100u);
    int run = resolution;
    for (size_t fileIndex = 0; fileIndex < files.size(); ++fileIndex) {
        const std::string& name = files[fileIndex];
        CorpusBaseline before = bootForCorpusFile(name);
        ASSERT_NE(before.firstHandle, 0) << name;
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
            viewWithEscAndExpectEverythingBack(before);
        }
    }
}

std::string resolutionName(const ::testing::TestParamInfo<uint8_t>& info) {
    static const char* const names[] = {"Chunky320", "Chunky320Wide", "Planar640", "Planar640Wide"};
    return names[info.param - 2];
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GraphicSweep, ::testing::Values(2, 3, 4, 5), resolutionName);

}  // namespace
