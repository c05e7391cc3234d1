// Views of the shared corpus's ANSI files for the sweeps: the files in order, a fresh
// machine per file, and one view with Esc every 100 ms followed by the checks that the
// reader left DOS memory, handles, vectors 08h and 09h, the timer and the settings as found.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/boot/boot.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "pc/timer/pit.h"
#include "reader_fixture.h"
#include "support/corpus.h"

namespace readertest {

inline std::vector<std::string> corpusAnsiFiles() { return testsupport::corpusFiles("ansi"); }

// What a view must give back, taken on a freshly booted machine after one open and close.
struct CorpusBaseline {
    std::string dosName;
    uint16_t firstHandle = 0;
    uint16_t largest = 0;
    size_t blocks = 0;
    pc::Isr timer = nullptr;
    pc::Isr keyboard = nullptr;
};

inline CorpusBaseline bootForCorpusFile(const std::string& name) {
    pc::BootConfig config;
    config.dos.drives = {{'C', VV_CORPUS_DIR "/ansi"}};
    pc::boot(config);
    shell::resetSettings();
    CorpusBaseline before;
    before.dosName = "C:\\" + name;
    before.firstHandle = shell::openReadOnly(before.dosName.c_str());
    if (before.firstHandle) shell::closeFile(before.firstHandle);
    before.largest = pc::dos::largestFreeBlock();
    before.blocks = pc::dos::arena::blocks().size();
    before.timer = pc::getVector(0x08);
    before.keyboard = pc::getVector(0x09);
    return before;
}

// Reads and shows the file with the settings as they stand; every view must end within 100
// virtual seconds (an Ansimation sees keys only after printed characters, so a long run of
// line feeds scrolls on for about a minute in 80 x 50).
inline void viewWithEscAndExpectEverythingBack(const CorpusBaseline& before) {
    const shell::Settings expected = shell::settings;
    // Esc every 100 ms ends every view; the events stop with the view.
    auto active = std::make_shared<bool>(true);
    for (int i = 1; i <= 1200; ++i)
        pc::schedule(pc::now() + pc::Nanos(i) * 100 * pc::nsPerMs, [active] {
            if (*active) pushKey(keyEsc);
        });
    pc::Nanos start = pc::now();
    uint16_t handle = shell::openReadOnly(before.dosName.c_str());
    ASSERT_EQ(handle, before.firstHandle);
    reader::readTextArt(handle);
    *active = false;
    EXPECT_LT(pc::now() - start, 100 * pc::nsPerSecond);
    EXPECT_EQ(pc::dos::largestFreeBlock(), before.largest);
    EXPECT_EQ(pc::dos::arena::blocks().size(), before.blocks);
    EXPECT_EQ(pc::getVector(0x08), before.timer);
    EXPECT_EQ(pc::getVector(0x09), before.keyboard);
    EXPECT_EQ(pc::pit::divisor(), 65536u);
    EXPECT_EQ(shell::settings.resolution, expected.resolution);
    EXPECT_EQ(shell::settings.displayMode, expected.displayMode);
    EXPECT_EQ(shell::settings.colourOption, expected.colourOption);
    EXPECT_EQ(reader::firstLine, 0);
    EXPECT_EQ(reader::wideFlag, 0);
    uint16_t probe = shell::openReadOnly(before.dosName.c_str());
    EXPECT_EQ(probe, before.firstHandle);  // the reader closed its handle
    shell::closeFile(probe);
    pc::pokew(pc::bda::segment, pc::bda::keyboardHead, pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
}

}  // namespace readertest
