// The virtual time drawing calls take: every port write and video byte a call makes costs
// time, so a faster way to draw the same pixels must make the same accesses. Pinned for the
// calls whose host code is tuned for speed (spans, flood fill, images).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bgi_fixture.h"
#include "pc/core/machine.h"
#include "pc/dos/dos.h"

using namespace bgi;

namespace {

class Timing : public bgitest::Graphics {};

struct TimedCall {
    const char* name;
    std::function<void()> call;
    pc::Nanos ns;
};

TEST_F(Timing, DrawingCallsTakeTheTimeOfTheirPortWritesAndVideoBytes) {
    uint16_t segment = 0, largest = 0;
    ASSERT_EQ(pc::dos::allocate(0x1000, segment, largest), 0);
    const pc::FarPtr image{segment, 0};
    const std::vector<TimedCall> calls = {
        {"solid bar, whole bytes and partial ends", [] { bar(3, 10, 300, 120); }, 3'786'000},
        {"patterned ellipse larger than the screen",
         [] {
             setfillstyle(HATCH_FILL, LIGHTBLUE);
             fillellipse(320, 175, 700, 400);
         },
         19'628'000},
        {"small ellipse inside one byte per row", [] { fillellipse(100, 200, 3, 6); }, 74'400},
        {"triangle",
         [] {
             const int points[] = {20, 330, 600, 200, 300, 340};
             fillpoly(3, points);
         },
         3'400'100},
        {"flood fill inside a circle",
         [] {
             setcolor(YELLOW);
             circle(450, 100, 60);
             setfillstyle(SOLID_FILL, RED);
             floodfill(450, 100, YELLOW);
         },
         7'095'600},
        {"getimage off a byte boundary", [image] { getimage(5, 20, 90, 70, image); }, 2'125'600},
        {"putimage copy off a byte boundary", [image] { putimage(13, 150, image, COPY_PUT); }, 3'641'200},
        {"putimage copy on a byte boundary", [image] { putimage(16, 220, image, COPY_PUT); }, 2'947'600},
        {"putimage XOR", [image] { putimage(203, 150, image, XOR_PUT); }, 5'071'200},
        {"putimage NOT clipped on the left", [image] { putimage(-20, 280, image, NOT_PUT); }, 2'662'000},
        {"cleared viewport",
         [] {
             setviewport(50, 50, 400, 300, 1);
             clearviewport();
         },
         9'777'900},
    };
    // Interrupts off, so that a timer tick taken during a call does not add its handler's time.
    pc::disable();
    for (const TimedCall& c : calls) {
        const pc::Nanos start = pc::now();
        c.call();
        EXPECT_EQ(pc::now() - start, c.ns) << c.name;
    }
    pc::enable();
    pc::dos::free(segment);
}

}  // namespace
