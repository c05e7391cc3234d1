// VGA timing in virtual time: Input Status 1 over frames, the retrace events, and timing
// taken from the registers.
#include <gtest/gtest.h>

#include <vector>

#include "pc/vga/vga_timing.h"
#include "vga_fixture.h"

using namespace pc;
using vgatest::writeIndexed;

namespace {

class VgaTiming : public VgaTest {};

// Times (virtual ns) at which the given status bit rises, sampled every stepNs over spanNs.
std::vector<Nanos> risingEdges(uint8_t bit, Nanos spanNs, Nanos stepNs) {
    // Edges are found by polling, so each recorded time lags the real edge by up to stepNs. With 2
    // µs steps and about 70 frames, the averaged period is off by at most about 2000 / 69 ≈ 29 ns
    // in 14.27 ms, far inside the 0.05 Hz tolerance.
    std::vector<Nanos> edges;
    bool was = vga::readPort(0x3DA) & bit;
    Nanos end = now() + spanNs;
    while (now() < end) {
        charge(stepNs);
        bool is = vga::readPort(0x3DA) & bit;
        // Only a 0-to-1 change between two samples counts, so a bit that is already set when
        // polling starts gives no edge.
        if (is && !was) edges.push_back(now());
        was = is;
    }
    return edges;
}

struct RateCase {
    const char* name;
    const vgatest::ModeTable* mode;
    double frameHz;
    double retraceUs;
};

class VgaFrameRate : public VgaTiming, public ::testing::WithParamInterface<RateCase> {};

TEST_P(VgaFrameRate, VerticalRetraceBitFollowsTheProgrammedTiming) {
    const RateCase c = GetParam();
    vgatest::loadMode(*c.mode);
    std::vector<Nanos> edges = risingEdges(0x08, nsPerSecond, 2'000);
    ASSERT_GE(edges.size(), 2u);
    EXPECT_NEAR(double(edges.size()), c.frameHz, 1.0) << c.name;
    // The period is averaged over edges.size() - 1 intervals. For example, 71 edges spanning 70
    // periods of 14.268 ms give 1e9 / 14,268,000 ≈ 70.086 Hz.
    double periodNs = double(edges.back() - edges.front()) / double(edges.size() - 1);
    EXPECT_NEAR(1e9 / periodNs, c.frameHz, 0.05) << c.name;
    // The retrace lasts two scan lines in these tables.
    waitRetrace();
    // In mode 03h a line is 900 dots at 28.322 MHz, or 31.78 µs, so two lines take 63.55 µs.
    // Polling in 500 ns steps adds less than the 3 µs tolerance.
    Nanos start = now();
    while (vga::readPort(0x3DA) & 0x08) charge(500);
    EXPECT_NEAR(double(now() - start) / 1000.0, c.retraceUs, 3.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, VgaFrameRate,
                         ::testing::Values(RateCase{"text 400 lines", &vgatest::mode03, 70.086, 63.55},
                                           RateCase{"350 lines", &vgatest::mode10, 70.086, 63.55},
                                           RateCase{"256 colours", &vgatest::mode13, 70.086, 63.55},
                                           RateCase{"480 lines", &vgatest::mode12, 59.94, 63.56}));

TEST_F(VgaTiming, DisplayEnableTogglesOncePerScanLine) {
    vgatest::loadMode(vgatest::mode12);
    // Start of the frame: the first display line begins just after the frame wraps.
    waitRetrace();
    while (vga::readPort(0x3DA) & 0x08) charge(500);
    std::vector<Nanos> lineStarts;
    std::vector<Nanos> lineEnds;
    // Bit 0 of 3DAh is set while the display is disabled, so a 1-to-0 change starts a line.
    // lineEnds only fills once a start has been seen, which keeps index 10 of both vectors on the
    // same line.
    bool disabled = vga::readPort(0x3DA) & 1;
    while (lineStarts.size() < 40) {
        charge(100);
        bool off = vga::readPort(0x3DA) & 1;
        if (disabled && !off) lineStarts.push_back(now());
        if (!disabled && off && !lineStarts.empty()) lineEnds.push_back(now());
        disabled = off;
    }
    // The first five starts are skipped and the 34 intervals from start 5 to start 39 are
    // averaged. 800 dots at 25.175 MHz give 31,778 ns per line.
    double lineNs = double(lineStarts.back() - lineStarts[5]) / double(lineStarts.size() - 6);
    EXPECT_NEAR(lineNs, 31'778.0, 5.0);
    double activeNs = double(lineEnds[10] - lineStarts[10]);
    // 640 visible dots out of 800 make 25,422 ns. The 150 ns margin covers the 100 ns polling at
    // both ends of the line.
    EXPECT_NEAR(activeNs, 640.0 / 800.0 * 31'778.0, 150.0);
}

TEST_F(VgaTiming, RetraceListenerRunsOncePerFrameAtTheStartOfRetrace) {
    // Function statics let the captureless listener reach the counters. They are reset explicitly
    // because statics keep their values from one test run to the next.
    static int calls;
    static int seenInRetrace;
    calls = seenInRetrace = 0;
    vgatest::loadMode(vgatest::mode03);
    vga::setRetraceListener([] {
        ++calls;
        if (vga::readPort(0x3DA) & 0x08) ++seenInRetrace;
    });
    uint64_t framesBefore = vga::frameCount();
    idleUntil(now() + nsPerSecond);
    EXPECT_NEAR(calls, 70, 1);
    EXPECT_EQ(seenInRetrace, calls);
    // Each listener call must match one counted frame, which ties the retrace event to the frame
    // counter.
    EXPECT_EQ(vga::frameCount() - framesBefore, uint64_t(calls));
}

TEST_F(VgaTiming, NextStatusChangeIsWhereTheWatchedBitsChange) {
    // Every bit, the blanking bit alone and the retrace bit alone (which skips the lines).
    for (uint8_t bits : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x08)}) {
        // Each mask starts from a fresh mode load. With mask 0x08 the 1000 changes alternate
        // between retrace starts and ends, which covers about 500 frames.
        vgatest::loadMode(vgatest::mode03);
        for (int i = 0; i < 1000; ++i) {
            uint8_t before = vga::readPort(0x3DA) & bits;
            Nanos at = vga::nextStatusChangeNs(bits);
            ASSERT_GT(at, now());
            // One nanosecond before the predicted time the watched bits must still read as before,
            // and exactly at that time they must differ, so the prediction is neither early nor
            // late.
            idleUntil(at - 1);
            ASSERT_EQ(vga::readPort(0x3DA) & bits, before) << int(bits) << " " << i;
            idleUntil(at);
            ASSERT_NE(vga::readPort(0x3DA) & bits, before) << int(bits) << " " << i;
        }
    }
}

TEST_F(VgaTiming, IdlingInARetraceWaitEnds) {
    vgatest::loadMode(vgatest::mode13);
    // Programs waiting for a retrace to begin and end with idle() between polls.
    for (int frame = 0; frame < 5; ++frame) {
        while (!(inp(0x3DA) & 0x08)) idle();
        // The time is measured from the first poll that sees retrace. A 63.55 µs retrace must end
        // within 100 µs, so idle() must not skip over whole frames.
        Nanos begun = now();
        while (inp(0x3DA) & 0x08) idle();
        EXPECT_LT(now() - begun, 100'000u);
    }
}

TEST_F(VgaTiming, ChangingTheTimingMidFrameMovesTheRetraceEvents) {
    static int calls;
    calls = 0;
    vgatest::loadMode(vgatest::mode03);
    vga::setRetraceListener([] { ++calls; });
    idleUntil(now() + 5 * nsPerMs);
    vgatest::loadMode(vgatest::mode12);
    // The count restarts after the reload, so only callbacks under the 480-line timing are
    // counted, about 60 in one second.
    calls = 0;
    idleUntil(now() + nsPerSecond);
    EXPECT_NEAR(calls, 60, 1);
}

TEST_F(VgaTiming, TimingComesFromTheRegisters) {
    vgatest::loadMode(vgatest::mode03);
    const vga::ScanTiming& t = vga::scanTiming();
    // 100 character clocks of 9 dots each give the 900-dot line.
    EXPECT_EQ(t.dotHz, 28'322'000u);
    EXPECT_EQ(t.dotsPerChar, 9u);
    EXPECT_EQ(t.lineDots, 900u);
    EXPECT_EQ(t.totalLines, 449u);
    EXPECT_EQ(t.displayLines, 400u);
    EXPECT_EQ(t.retraceStart, 412u);
    EXPECT_EQ(t.retraceEnd, 414u);
    writeIndexed(0x3C4, 0x01, 0x09);  // 8-dot characters, dot clock halved
    // Halving gives 28,322,000 / 2 = 14,161,000 Hz, and 100 characters of 8 dots give 800 dots.
    EXPECT_EQ(vga::scanTiming().dotHz, 14'161'000u);
    EXPECT_EQ(vga::scanTiming().lineDots, 800u);
}

TEST_F(VgaTiming, AbsurdTotalsStillGiveFramesAndEnd) {
    // Clearing bit 7 of CRTC 11h first unlocks registers 0-7 so the zeros reach them. The loop
    // then writes 11h again, still with bit 7 clear.
    writeIndexed(0x3D4, 0x11, 0x00);
    for (uint8_t i = 0; i < 0x19; ++i) writeIndexed(0x3D4, i, 0x00);
    writeIndexed(0x3D4, 0x11, 0x00);
    uint64_t before = vga::frameCount();
    // Even with every total at zero the timing must keep advancing, so at least one frame
    // completes within 1 ms.
    idleUntil(now() + nsPerMs);
    EXPECT_GT(vga::frameCount(), before);
    vga::captureFrame();
    // Registers 0-7 are written before 11h receives FFh, whose bit 7 would lock them. 11h is then
    // rewritten as 0Fh.
    for (uint8_t i = 0; i < 0x19; ++i) writeIndexed(0x3D4, i, 0xFF);
    writeIndexed(0x3D4, 0x11, 0x0F);
    before = vga::frameCount();
    // The largest totals make each frame long, so the test allows a 200 ms window for one frame.
    idleUntil(now() + 200 * nsPerMs);
    EXPECT_GT(vga::frameCount(), before);
    const vga::Frame& f = vga::captureFrame();
    // The captured frame stays within the largest totals the registers can express, and its pixel
    // buffer matches width times height.
    EXPECT_LE(f.width, 256 * 9);
    EXPECT_LE(f.height, 1024);
    EXPECT_EQ(f.pixels.size(), size_t(f.width) * size_t(f.height));
}

}  // namespace
