// RIPscrip pictures from the input: the rest of the input is a .RIP file on drive C:,
// drawn by the viewer with the real graphics library. Option byte: bits 0-1 the key
// (0 Space pressed and released, 1 Esc held, 2 Enter held, 3 Space already waiting),
// bits 2-3 when it comes (0 to 1.5 s of virtual time), bit 4 a near heap too small for
// most per-command arrays, bit 5 a DOS arena too small for large clipboard images.
// After each picture the heap, the DOS memory, the handles, the vectors and the text mode
// are back. A picture draws for a bounded virtual time (see drawing()); within it, only the
// first flood fills and lines are drawn (see take()), and filled areas up to a budget of
// rows (see takeRows()).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "bgi/graphics.h"
#include "fuzz_support.h"
#include "pc/boot/boot.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/rip/rip_calls.h"
#include "vornview/rip/view_rip.h"

namespace {

fuzz::HostFolder& folder() {
    static fuzz::HostFolder f("rip");
    return f;
}

// A picture draws for its first 200 ms of virtual time, the mode set included; after that
// every command is still parsed and its call made, but the call draws nothing. Three in four
// real pictures draw whole within it (half of them in 152 ms, the slowest in 727 ms), while
// mutated ones that drew for seconds took most of the fuzzer's time.
constexpr pc::Nanos drawingTime = 200 * pc::nsPerMs;
pc::Nanos drawingEnds = 0;

bool drawing() { return pc::now() < drawingEnds; }

// A drawing call that draws only while the picture is inside its time.
template <auto call, typename = decltype(call)>
struct Timed;
template <auto call, typename... Args>
struct Timed<call, void (*)(Args...)> {
    static void draw(Args... args) {
        if (drawing()) call(args...);
    }
};

// Drawing calls that mutated pictures repeat by the thousand are drawn only so many times a
// picture, since those inputs took most of the fuzzer's time: a flood fill reads and writes
// every byte of its area, and a Bezier curve of many segments is as many lines. Every
// command is still parsed and its call made; past the bound the call draws nothing (a
// line still moves the current position).
constexpr int fillsPerPicture = 16;
constexpr int linesPerPicture = 1000;
int fillsLeft = 0, linesLeft = 0;

bool take(int& left) {
    if (left == 0 || !drawing()) return false;
    --left;
    return true;
}

void boundedFloodfill(int x, int y, int border) {
    if (take(fillsLeft)) bgi::floodfill(x, y, border);
}

void boundedLine(int x1, int y1, int x2, int y2) {
    if (take(linesLeft)) bgi::line(x1, y1, x2, y2);
}

void boundedLineto(int x, int y) {
    if (take(linesLeft)) bgi::lineto(x, y);
    else bgi::moveto(x, y);
}

// Filled areas cost by their rows (each row a few port writes and a run of bytes), so they
// share a budget of rows a picture: a filled shape, a bar or a cleared viewport takes its
// height, an image copied or pasted four rows (one a plane) for each of its rows. Nine in
// ten real pictures stay inside it (half of them fill fewer than 700 rows; the largest,
// which pastes an image 146 times, 50,800); mutated ones that fill the screen again and
// again, and the largest real ones, stop drawing areas once it is spent.
constexpr long long areaRowsPerPicture = 10000;
constexpr long long screenRows = 480;  // the most a shape can cover in any mode
long long areaRowsLeft = 0;

bool takeRows(long long rows) {
    if (areaRowsLeft <= 0 || !drawing()) return false;
    areaRowsLeft -= rows;
    return true;
}

long long rowsBetween(long long top, long long bottom) { return std::min(std::llabs(bottom - top) + 1, screenRows); }
long long rowsAcross(int radius) { return std::min(2 * std::llabs((long long)radius) + 1, screenRows); }

void boundedBar(int left, int top, int right, int bottom) {
    if (takeRows(rowsBetween(top, bottom))) bgi::bar(left, top, right, bottom);
}

void boundedClearviewport() {
    if (takeRows(screenRows)) bgi::clearviewport();
}

void boundedFillellipse(int x, int y, int xradius, int yradius) {
    if (takeRows(rowsAcross(yradius))) bgi::fillellipse(x, y, xradius, yradius);
}

void boundedPieslice(int x, int y, int stangle, int endangle, int radius) {
    if (takeRows(rowsAcross(radius))) bgi::pieslice(x, y, stangle, endangle, radius);
}

void boundedSector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (takeRows(rowsAcross(yradius))) bgi::sector(x, y, stangle, endangle, xradius, yradius);
}

void boundedFillpoly(int numpoints, const int* polypoints) {
    long long top = 0, bottom = 0;
    for (int i = 0; i < numpoints; ++i) {
        const long long y = polypoints[2 * i + 1];
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    if (takeRows(rowsBetween(top, bottom))) bgi::fillpoly(numpoints, polypoints);
}

void boundedGetimage(int left, int top, int right, int bottom, pc::FarPtr bitmap) {
    if (takeRows(4 * rowsBetween(top, bottom))) bgi::getimage(left, top, right, bottom, bitmap);
}

// The clipboard is always DOS memory: its height word is read without cost.
void boundedPutimage(int left, int top, pc::FarPtr bitmap, int op) {
    if (takeRows(4 * std::min(pc::peekw(bitmap + 2) + 1LL, screenRows))) bgi::putimage(left, top, bitmap, op);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    const int keyPlan = input.options & 3;
    const pc::Nanos keyAfter = pc::Nanos((input.options >> 2) & 3) * 500 * pc::nsPerMs;
    const bool smallHeap = input.options & 0x10;
    const bool smallArena = input.options & 0x20;

    fuzz::HostFolder& f = folder();
    f.write("PIC.RIP", input.data, input.size);
    pc::BootConfig config = fuzz::bootConfig(f.path());
    // Room for the block buffer and little more.
    if (smallHeap) config.dos.heapBytes = 2200;
    // About 40 KB of DOS memory: a clipboard of a large part of the screen does not fit.
    if (smallArena) config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 0x0A00);
    fuzz::bootOnce(input.options & 0x30, config);
    rip::registerGraphics();
    rip::ripCalls.rectangle = Timed<bgi::rectangle>::draw;
    rip::ripCalls.circle = Timed<bgi::circle>::draw;
    rip::ripCalls.ellipse = Timed<bgi::ellipse>::draw;
    rip::ripCalls.arc = Timed<bgi::arc>::draw;
    rip::ripCalls.drawpoly = Timed<bgi::drawpoly>::draw;
    rip::ripCalls.putpixel = Timed<bgi::putpixel>::draw;
    rip::ripCalls.outtext = Timed<bgi::outtext>::draw;
    rip::ripCalls.outtextxy = Timed<bgi::outtextxy>::draw;
    rip::ripCalls.floodfill = boundedFloodfill;
    rip::ripCalls.line = boundedLine;
    rip::ripCalls.lineto = boundedLineto;
    rip::ripCalls.bar = boundedBar;
    rip::ripCalls.clearviewport = boundedClearviewport;
    rip::ripCalls.fillellipse = boundedFillellipse;
    rip::ripCalls.pieslice = boundedPieslice;
    rip::ripCalls.sector = boundedSector;
    rip::ripCalls.fillpoly = boundedFillpoly;
    rip::ripCalls.getimage = boundedGetimage;
    rip::ripCalls.putimage = boundedPutimage;
    fillsLeft = fillsPerPicture;
    linesLeft = linesPerPicture;
    areaRowsLeft = areaRowsPerPicture;

    const pc::keyboard::Key space = *pc::keyboard::keyByName("Space");
    if (keyPlan == 3) {
        pc::keyboard::press(space);
        pc::keyboard::release(space);
        pc::idleUntil(pc::now() + 20 * pc::nsPerMs);
    } else {
        const pc::keyboard::Key key = *pc::keyboard::keyByName(keyPlan == 1 ? "Esc" : keyPlan == 2 ? "Enter" : "Space");
        pc::schedule(pc::now() + keyAfter, [key, keyPlan] {
            pc::keyboard::press(key);
            if (keyPlan == 0) pc::keyboard::release(key);
        });
    }

    const uint8_t modeBefore = pc::peekb(pc::bda::segment, pc::bda::videoMode);
    const size_t heapBefore = pc::dos::heapFreeBytes();
    const fuzz::MachineState machineBefore = fuzz::machineState();

    drawingEnds = pc::now() + drawingTime;
    const uint16_t handle = shell::openReadOnly("C:\\PIC.RIP");
    FUZZ_CHECK(handle != 0);
    rip::viewRipFile(handle);

    FUZZ_CHECK(!bgi::graphicsActive());
    FUZZ_CHECK(pc::peekb(pc::bda::segment, pc::bda::videoMode) == modeBefore);
    FUZZ_CHECK(pc::dos::heapFreeBytes() == heapBefore);
    FUZZ_CHECK(fuzz::machineState() == machineBefore);
    return 0;
}
