// Every ANSI file of the shared corpus in Scrollback in both text resolutions (the autoscroll
// on in one, off in the other) and in Ansimation in one of them, taken in turn, at speeds
// and colour options taken in turn: each view ends within bounded virtual time and leaves
// DOS memory, handles, vectors 08h and 09h and the timer as found. (Ansimation in both
// resolutions and every autoscroll setting for every file would cost minutes under the
// sanitizers: files that scroll thousands of blank lines spend most of it copying rows.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus_views.h"
#include "support/corpus.h"

namespace {

using namespace readertest;
using shell::settings;

TEST(CorpusTest, EveryFileOpensInBothTextResolutionsAndModes) {
    SKIP_WITHOUT_CORPUS();
    std::vector<std::string> files = corpusAnsiFiles();
    ASSERT_GT(files.size(), 100u);
    int run = 0;
    for (const std::string& name : files) {
        CorpusBaseline before = bootForCorpusFile(name);
        ASSERT_NE(before.firstHandle, 0) << name;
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
                    viewWithEscAndExpectEverythingBack(before);
                }
            }
        }
    }
}

}  // namespace
