// Pacing in virtual time: characters per second in Ansimation, lines per second in the
// autoscroll, and the BIOS time of day while the timer hook is in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/core/bios_data.h"
#include "reader_fixture.h"

namespace {

using namespace readertest;
using shell::settings;

class TimingTest : public ReaderTest {
protected:
    void speed(uint8_t s) {
        settings.speed = s;
        settings.scrollDelay = shell::speedToDelay(s);
    }
    static uint32_t biosTicks() {
        return pc::peekw(pc::bda::segment, pc::bda::tickCount) |
               uint32_t(pc::peekw(pc::bda::segment, pc::bda::tickCount + 2)) << 16;
    }
    // Characters an Ansimation prints between two virtual times after its start.
    double charactersPerSecond(uint8_t s, pc::Nanos from, pc::Nanos to) {
        speed(s);
        settings.displayMode = shell::Ansimation;
        auto first = std::make_shared<uint16_t>(), second = std::make_shared<uint16_t>();
        at(from, [first] { *first = reader::cursorOffset; });
        at(to, [second] { *second = reader::cursorOffset; });
        keyAt(to + pc::nsPerMs, keyEsc);
        readArt(std::string(1900, 'a'));  // no line ends: the offset counts the cells drawn
        return (*second - *first) / 2.0 / (double(to - from) / pc::nsPerSecond);
    }
};

TEST_F(TimingTest, AnsimationAtLargoPrints120CharactersASecond) {
    EXPECT_NEAR(charactersPerSecond(shell::Largo, 1 * pc::nsPerSecond, 11 * pc::nsPerSecond), 120.0, 1.2);
}

TEST_F(TimingTest, AnsimationAtAllegroPrintsAbout1441CharactersASecond) {
    EXPECT_NEAR(charactersPerSecond(shell::Allegro, 200 * pc::nsPerMs, 1200 * pc::nsPerMs), 1441.0, 15.0);
}

TEST_F(TimingTest, AutoscrollAtLargoRollsOneAndAHalfLinesASecond) {
    speed(shell::Largo);
    settings.autoscroll = 1;
    std::string picture;
    for (int i = 0; i < 60; ++i) picture += "line " + std::to_string(100 + i) + "\r\n";
    // The label on the bottom row at two times, 12 s apart.
    auto first = std::make_shared<std::string>(), second = std::make_shared<std::string>();
    at(4 * pc::nsPerSecond, [first] { *first = screenText(5, 24, 3); });
    at(16 * pc::nsPerSecond, [second] { *second = screenText(5, 24, 3); });
    keyAt(17 * pc::nsPerSecond, keyEsc);
    readArt(picture);
    int lines = std::stoi(*second) - std::stoi(*first);
    EXPECT_NEAR(lines, 18, 1);
}

TEST_F(TimingTest, BiosTimeOfDayKeepsItsRateWhileTheHookIsIn) {
    struct Case {
        uint8_t speed;
        double ticksPerSecond;  // 1,193,182 / (divisor x chainPeriod)
    };
    for (const Case& c : {Case{shell::Allegro, 18.01}, Case{shell::Largo, 17.14}, Case{shell::Presto, 18.2}}) {
        SCOPED_TRACE(int(c.speed));
        speed(c.speed);
        settings.displayMode = shell::Ansimation;
        auto first = std::make_shared<uint32_t>(), second = std::make_shared<uint32_t>();
        at(1 * pc::nsPerSecond, [first] { *first = biosTicks(); });
        at(21 * pc::nsPerSecond, [second] { *second = biosTicks(); });
        keyAt(22 * pc::nsPerSecond, keyEsc);
        readArt("tick");  // drawn at once, then the reader waits for the key
        EXPECT_NEAR((*second - *first) / 20.0, c.ticksPerSecond, 0.1);
    }
}

}  // namespace
