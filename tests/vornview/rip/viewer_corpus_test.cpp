// Every picture of the shared corpus drawn headless to its end, and Esc held during a
// long picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/core/machine.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"
#include "support/corpus.h"
#include "viewer_fixture.h"

namespace {

using riptest::RecordCalls;
using riptest::Viewer;

std::vector<std::string> corpusNames() { return testsupport::corpusFiles("rip"); }

uint16_t viewedHandle = 0;
uint32_t positionAtKey = 0;

// In place of the key wait: where the file stands when the picture is done.
uint16_t noteFilePosition() {
    riptest::log("readKey", {});
    riptest::recording().keyWaits.push_back(pc::now());
    pc::dos::seek(viewedHandle, pc::dos::seekCurrent, 0, positionAtKey);
    return 0x3920;
}

// The picture is read to the last byte of the file before the key wait, and the machine
// is given back; virtual drawing times go to the log for the record.
TEST_F(Viewer, EveryCorpusFileDrawsToItsEnd) {
    SKIP_WITHOUT_CORPUS();
    const std::vector<std::string> names = corpusNames();
    ASSERT_GE(names.size(), 40u);
    for (const std::string& name : names) {
        reboot(defaultConfig());
        const std::string bytes = riptest::corpusFile(name);
        const riptest::MachineState before = riptest::machineState();
        RecordCalls record{true};
        rip::ripCalls.readKey = noteFilePosition;
        viewedHandle = openPicture(bytes);
        positionAtKey = 0;
        const pc::Nanos start = pc::now();
        rip::viewRipFile(viewedHandle);
        ASSERT_EQ(riptest::recording().keyWaits.size(), 1u) << name;
        EXPECT_EQ(positionAtKey, bytes.size()) << name;
        EXPECT_EQ(riptest::recording().calls.back(), "closegraph()") << name;
        EXPECT_TRUE(riptest::machineState() == before) << name;
        EXPECT_EQ(nextHandle(), viewedHandle) << name;
        std::printf("%-14s %7zu bytes %8.1f ms virtual\n", name.c_str(), bytes.size(),
                    double(riptest::recording().keyWaits[0] - start) / double(pc::nsPerMs));
    }
}

// Two pictures that once flooded: PX-INF's fills inside the letters of its triplex script
// "007" leaked over the picture in cyan, and MAYBE's one-digit parameters made a magenta
// screen of its globe. Neither colour now covers half of the screen.
TEST_F(Viewer, PxInfAndMaybeDoNotFlood) {
    if (corpusNames().empty()) GTEST_SKIP() << "the RIP corpus is not at " << VV_CORPUS_DIR;
    static int screenShare = 0;
    static int floodColour = 0;
    for (const auto& [name, colour] : {std::pair<const char*, int>{"PX-INF.RIP", 3}, {"MAYBE.RIP", 5}}) {
        reboot(defaultConfig());
        RecordCalls record{true};
        floodColour = colour;
        rip::ripCalls.readKey = [] {
            int count = 0;
            for (int y = 0; y < 350; ++y)
                for (int x = 0; x < 640; ++x) count += int(bgi::getpixel(x, y)) == floodColour;
            screenShare = count * 100 / (640 * 350);
            return uint16_t(0x3920);
        };
        view(riptest::corpusFile(name));
        EXPECT_LT(screenShare, 50) << name;
    }
}

// Esc held half-way through a long picture stops it at the next byte scanned, and the
// same key then ends the wait; a key pressed and released does neither.
TEST_F(Viewer, EscHeldStopsTheDrawingAndEndsTheWait) {
    SKIP_WITHOUT_CORPUS();
    const std::string bytes = riptest::corpusFile("FINISHLN.RIP");
    size_t fullCalls = 0;
    pc::Nanos fullTime = 0;
    {
        RecordCalls record{true};
        const pc::Nanos start = pc::now();
        view(bytes);
        fullCalls = riptest::recording().calls.size();
        fullTime = riptest::recording().keyWaits.at(0) - start;
    }
    struct KeyCase {
        const char* key;
        bool release;
        bool stops;
    };
    for (KeyCase c : {KeyCase{"Esc", false, true}, KeyCase{"Enter", false, true}, KeyCase{"A", true, false}}) {
        reboot(defaultConfig());
        RecordCalls record{true, true};
        const pc::keyboard::Key key = *pc::keyboard::keyByName(c.key);
        const pc::Nanos pressAt = pc::now() + fullTime / 2;
        pc::schedule(pressAt, [key, c] {
            pc::keyboard::press(key);
            if (c.release) pc::keyboard::release(key);
        });
        view(bytes);
        const std::vector<std::string>& calls = riptest::recording().calls;
        ASSERT_EQ(riptest::recording().keyWaits.size(), 1u) << c.key;
        const pc::Nanos waitAt = riptest::recording().keyWaits[0];
        // The wait ends at once on the key already in the buffer.
        EXPECT_LT(riptest::recording().keyTaken.at(0) - waitAt, pc::nsPerMs) << c.key;
        EXPECT_EQ(pc::peekw(0x40, 0x1A), pc::peekw(0x40, 0x1C)) << c.key;
        if (c.stops) {
            EXPECT_LT(calls.size(), fullCalls) << c.key;
            EXPECT_LT(waitAt - pressAt, pc::nsPerMs) << c.key;
        } else {
            EXPECT_EQ(calls.size(), fullCalls) << c.key;
        }
    }
}

}  // namespace
