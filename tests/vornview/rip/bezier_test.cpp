// Bezier curves of the Z command: the lines drawBezier and drawBezierFine hand to BGI.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "rip_recorder.h"
#include "support/test_machine.h"
#include "vornview/rip/bezier.h"

namespace {

class Bezier : public testsupport::MachineTest {
protected:
    riptest::RecordCalls record{false};
    const std::vector<std::string>& calls() const { return record.calls(); }
};

TEST_F(Bezier, CountOneIsOneLineToTheEndPoint) {
    rip::drawBezier(5, 7, 100, 0, 0, 300, 200, 90, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"moveto(5,7)", "lineto(200,90)"}));
}

// The parameter is accumulated, but the last point is taken at t = 1: twelve steps of
// 1/12 stay just below 1 in single precision, yet the curve still ends on its end point,
// so an outline made of curves has no hole for a flood fill to leak through.
TEST_F(Bezier, LastPointIsTheEndPointWhateverTheCount) {
    for (int count : {2, 3, 7, 10, 12, 24, 25, 49, 63, 64}) {
        riptest::RecordCalls r{false};
        rip::drawBezier(0, 0, 0, 0, 100, 100, 100, 100, count);
        ASSERT_EQ(r.calls().size(), size_t(count) + 1) << count;
        EXPECT_EQ(r.calls().front(), "moveto(0,0)");
        EXPECT_EQ(r.calls().back(), "lineto(100,100)") << count;
        riptest::RecordCalls odd{false};
        rip::drawBezier(13, 250, 400, -30, -20, 90, 317, 181, count);
        EXPECT_EQ(odd.calls().back(), "lineto(317,181)") << count;
    }
}

TEST_F(Bezier, CountZeroOnlyTakesTheStartPoint) {
    rip::drawBezier(10, 20, 30, 40, 50, 60, 70, 80, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"moveto(10,20)"}));
}

TEST_F(Bezier, EqualPointsGiveOnePointInBothMethods) {
    rip::drawBezier(9, 9, 9, 9, 9, 9, 9, 9, 5);
    rip::drawBezierFine(9, 9, 9, 9, 9, 9, 9, 9);
    ASSERT_EQ(calls().size(), 6u + 65u);
    for (size_t k = 0; k < calls().size(); ++k) {
        EXPECT_TRUE(calls()[k] == "lineto(9,9)" || calls()[k] == "moveto(9,9)") << calls()[k];
    }
}

TEST_F(Bezier, StraightCurveStaysOnItsLine) {
    rip::drawBezier(0, 0, 30, 30, 60, 60, 90, 90, 17);
    rip::drawBezierFine(0, 0, 30, 30, 60, 60, 90, 90);
    for (const std::string& call : calls()) {
        int x = -1, y = -2;
        ASSERT_EQ(std::sscanf(call.c_str() + call.find('('), "(%d,%d)", &x, &y), 2) << call;
        EXPECT_EQ(x, y) << call;
    }
}

TEST_F(Bezier, HalvingIsDeCasteljauAtOneHalf) {
    const float curve[8] = {0, 0, 8, 16, 24, 16, 32, 0};
    float halves[16] = {};
    EXPECT_EQ(rip::halveBeziers(halves, curve, 1), halves);
    const float expected[16] = {0, 0, 4, 8, 10, 12, 16, 12, 16, 12, 22, 12, 28, 8, 32, 0};
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(halves[k], expected[k]) << k;

    // Level 2 splits both curves, in order: the halves of curve i at 2i and 2i + 1.
    float quarters[32] = {};
    rip::halveBeziers(quarters, halves, 2);
    EXPECT_FLOAT_EQ(quarters[0], 0);
    EXPECT_FLOAT_EQ(quarters[6], quarters[8]);   // joint of pieces 0 and 1
    EXPECT_FLOAT_EQ(quarters[14], 16);           // end of the left half
    EXPECT_FLOAT_EQ(quarters[16], 16);
    EXPECT_FLOAT_EQ(quarters[30], 32);
}

// 64 control points in array order after the move, joints visited twice, the start
// point the first lineto, the end point the last; the heap is given back.
TEST_F(Bezier, FineMethodChainsTheControlPointsOfSixteenPieces) {
    const size_t heapBefore = pc::dos::heapFreeBytes();
    rip::drawBezierFine(0, 0, 160, 320, 480, 320, 640, 0);
    ASSERT_EQ(calls().size(), 65u);
    EXPECT_EQ(calls()[0], "moveto(0,0)");
    EXPECT_EQ(calls()[1], "lineto(0,0)");
    EXPECT_EQ(calls()[64], "lineto(640,0)");
    for (int piece = 0; piece + 1 < 16; ++piece) {
        EXPECT_EQ(calls()[1 + 4 * piece + 3], calls()[1 + 4 * piece + 4]) << piece;
    }
    EXPECT_EQ(calls()[32], "lineto(320,240)");  // the midpoint ends piece 8
    EXPECT_EQ(pc::dos::heapFreeBytes(), heapBefore);
}

TEST_F(Bezier, FineMethodWithoutHeapDrawsNothing) {
    pc::BootConfig config = defaultConfig();
    config.dos.heapBytes = 200;  // room for the first two arrays, not the third
    bootWith(config);
    rip::drawBezierFine(0, 0, 160, 320, 480, 320, 640, 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(pc::dos::heapFreeBytes(), 200u);
}

}  // namespace
