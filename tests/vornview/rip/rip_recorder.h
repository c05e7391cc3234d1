// Watching the RIP viewer's graphics calls: every call through rip::ripCalls is written
// to a log as "name(arg,arg,...)"; with forwarding on it then goes on to BGI as well.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "pc/core/machine.h"
#include "vornview/rip/rip_calls.h"

namespace riptest {

// State shared by all the recorder lambdas. They capture nothing, so they cannot carry their own
// state and reach it through recording(). keyWaits and keyTaken are filled only by the readKey
// recorder.
struct Recording {
    std::vector<std::string> calls;
    // Only the drawing calls, graphresult and imagesize check this flag; readKey goes by realKey
    // instead.
    bool forward = false;            // graphics calls go on to BGI
    bool realKey = false;            // readKey waits for a key on the emulated keyboard
    std::vector<pc::Nanos> keyWaits; // virtual time at each readKey
    std::vector<pc::Nanos> keyTaken; // and when it returned
    int graphResult = bgi::grOk;     // what graphresult reports when not forwarding
    unsigned imageSize = 64;         // what imagesize reports when not forwarding
    uint16_t key = 0x3920;           // what readKey returns when not forwarding
};

// One Recording for the whole test program. Each RecordCalls constructor overwrites it, so a
// second recorder wipes the log of the first.
inline Recording& recording() {
    static Recording r;
    return r;
}

// Gives "name(a,b,...)" with the tail after the numbers. For example, log("line", {0,0,10,10})
// gives "line(0,0,10,10)", and log("outtext", {}, "\"ab\"") gives outtext("ab"), with no comma
// since sep is still empty. An empty tail is left out.
inline void log(const char* name, std::initializer_list<long> args, const std::string& tail = "") {
    std::ostringstream s;
    s << name << '(';
    const char* sep = "";
    for (long a : args) {
        s << sep << a;
        sep = ",";
    }
    if (!tail.empty()) s << sep << tail;
    s << ')';
    recording().calls.push_back(s.str());
}

// Flattens n points into 2n comma-separated ints, so p must hold 2n values. For example, n=2 with
// {1,2,3,4} gives "1,2,3,4".
inline std::string points(int n, const int* p) {
    std::ostringstream s;
    for (int k = 0; k < 2 * n; ++k) s << (k ? "," : "") << p[k];
    return s.str();
}

// Installs the recorders for one scope and puts the real calls back after it.
class RecordCalls {
public:
    // Clears the shared recording and then replaces every member of rip::ripCalls with a recorder.
    // The lambdas read forward and realKey when they are called, not when they are installed. A
    // test may still swap single members after construction, as the corpus tests do with readKey,
    // and the destructor puts them all back.
    explicit RecordCalls(bool forward, bool realKey = false) {
        recording() = Recording{};
        recording().forward = forward;
        recording().realKey = realKey;
        rip::RipCalls& c = rip::ripCalls;
// Expands to a guarded member name, so the argument list written after the macro at each use
// completes the call. For example, RIPTEST_FWD(line)(a, b, cc, d) calls bgiRipCalls.line only when
// forwarding.
#define RIPTEST_FWD(call) \
    if (recording().forward) rip::bgiRipCalls.call
        // Logs *d and *m before forwarding, so the log holds what the caller passed in, not
        // anything BGI writes back.
        c.initgraph = [](int* d, int* m, const char* p) {
            log("initgraph", {*d, *m}, std::string("\"") + p + "\"");
            if (recording().forward) rip::bgiRipCalls.initgraph(d, m, p);
        };
        c.closegraph = [] {
            log("closegraph", {});
            RIPTEST_FWD(closegraph)();
        };
        // Never logged, so it does not appear in drawn(). Without forwarding it returns
        // recording().graphResult, which a test can set to make start-up fail.
        c.graphresult = []() -> int {
            return recording().forward ? rip::bgiRipCalls.graphresult() : recording().graphResult;
        };
        c.setviewport = [](int a, int b, int cc, int d, int e) {
            log("setviewport", {a, b, cc, d, e});
            RIPTEST_FWD(setviewport)(a, b, cc, d, e);
        };
        c.clearviewport = [] {
            log("clearviewport", {});
            RIPTEST_FWD(clearviewport)();
        };
        c.moveto = [](int x, int y) {
            log("moveto", {x, y});
            RIPTEST_FWD(moveto)(x, y);
        };
        c.lineto = [](int x, int y) {
            log("lineto", {x, y});
            RIPTEST_FWD(lineto)(x, y);
        };
        c.line = [](int a, int b, int cc, int d) {
            log("line", {a, b, cc, d});
            RIPTEST_FWD(line)(a, b, cc, d);
        };
        c.rectangle = [](int a, int b, int cc, int d) {
            log("rectangle", {a, b, cc, d});
            RIPTEST_FWD(rectangle)(a, b, cc, d);
        };
        c.bar = [](int a, int b, int cc, int d) {
            log("bar", {a, b, cc, d});
            RIPTEST_FWD(bar)(a, b, cc, d);
        };
        c.circle = [](int x, int y, int r) {
            log("circle", {x, y, r});
            RIPTEST_FWD(circle)(x, y, r);
        };
        c.ellipse = [](int x, int y, int s, int e, int xr, int yr) {
            log("ellipse", {x, y, s, e, xr, yr});
            RIPTEST_FWD(ellipse)(x, y, s, e, xr, yr);
        };
        c.fillellipse = [](int x, int y, int xr, int yr) {
            log("fillellipse", {x, y, xr, yr});
            RIPTEST_FWD(fillellipse)(x, y, xr, yr);
        };
        c.arc = [](int x, int y, int s, int e, int r) {
            log("arc", {x, y, s, e, r});
            RIPTEST_FWD(arc)(x, y, s, e, r);
        };
        c.pieslice = [](int x, int y, int s, int e, int r) {
            log("pieslice", {x, y, s, e, r});
            RIPTEST_FWD(pieslice)(x, y, s, e, r);
        };
        c.sector = [](int x, int y, int s, int e, int xr, int yr) {
            log("sector", {x, y, s, e, xr, yr});
            RIPTEST_FWD(sector)(x, y, s, e, xr, yr);
        };
        c.drawpoly = [](int n, const int* p) {
            log("drawpoly", {n}, points(n, p));
            RIPTEST_FWD(drawpoly)(n, p);
        };
        c.fillpoly = [](int n, const int* p) {
            log("fillpoly", {n}, points(n, p));
            RIPTEST_FWD(fillpoly)(n, p);
        };
        c.floodfill = [](int x, int y, int b) {
            log("floodfill", {x, y, b});
            RIPTEST_FWD(floodfill)(x, y, b);
        };
        c.putpixel = [](int x, int y, int colour) {
            log("putpixel", {x, y, colour});
            RIPTEST_FWD(putpixel)(x, y, colour);
        };
        c.setcolor = [](int colour) {
            log("setcolor", {colour});
            RIPTEST_FWD(setcolor)(colour);
        };
        c.setpalette = [](int i, int colour) {
            log("setpalette", {i, colour});
            RIPTEST_FWD(setpalette)(i, colour);
        };
        // Logs the size field, then all 16 colour entries whatever that size is.
        c.setallpalette = [](const bgi::palettetype* p) {
            std::ostringstream s;
            for (int k = 0; k < 16; ++k) s << (k ? "," : "") << int(p->colors[k]);
            log("setallpalette", {p->size}, s.str());
            RIPTEST_FWD(setallpalette)(p);
        };
        c.setwritemode = [](int m) {
            log("setwritemode", {m});
            RIPTEST_FWD(setwritemode)(m);
        };
        // The cast keeps the braced list from narrowing where long cannot hold every unsigned
        // value.
        c.setlinestyle = [](int style, unsigned pattern, int thickness) {
            log("setlinestyle", {style, long(pattern), thickness});
            RIPTEST_FWD(setlinestyle)(style, pattern, thickness);
        };
        c.setfillstyle = [](int pattern, int colour) {
            log("setfillstyle", {pattern, colour});
            RIPTEST_FWD(setfillstyle)(pattern, colour);
        };
        // The list of numbers is empty, so all 8 pattern bytes go into the tail as values from 0
        // to 255, followed by the colour.
        c.setfillpattern = [](const char* p, int colour) {
            std::ostringstream s;
            for (int k = 0; k < 8; ++k) s << int(uint8_t(p[k])) << ",";
            s << colour;
            log("setfillpattern", {}, s.str());
            RIPTEST_FWD(setfillpattern)(p, colour);
        };
        c.settextstyle = [](int font, int direction, int size) {
            log("settextstyle", {font, direction, size});
            RIPTEST_FWD(settextstyle)(font, direction, size);
        };
        c.outtext = [](const char* t) {
            log("outtext", {}, std::string("\"") + t + "\"");
            RIPTEST_FWD(outtext)(t);
        };
        c.outtextxy = [](int x, int y, const char* t) {
            log("outtextxy", {x, y}, std::string("\"") + t + "\"");
            RIPTEST_FWD(outtextxy)(x, y, t);
        };
        // Logged even when not forwarding; in that case it returns recording().imageSize, 64
        // unless a test changes it.
        c.imagesize = [](int a, int b, int cc, int d) -> unsigned {
            log("imagesize", {a, b, cc, d});
            return recording().forward ? rip::bgiRipCalls.imagesize(a, b, cc, d) : recording().imageSize;
        };
        // Only the rectangle is logged, not the far pointer, so the log does not depend on where
        // the buffer was allocated.
        c.getimage = [](int a, int b, int cc, int d, pc::FarPtr p) {
            log("getimage", {a, b, cc, d});
            RIPTEST_FWD(getimage)(a, b, cc, d, p);
        };
        c.putimage = [](int x, int y, pc::FarPtr p, int op) {
            log("putimage", {x, y, op});
            RIPTEST_FWD(putimage)(x, y, p, op);
        };
        // Notes the virtual time before and after getting the key. With realKey false it returns
        // recording().key and does not wait on the keyboard, whatever forward is set to.
        c.readKey = []() -> uint16_t {
            log("readKey", {});
            recording().keyWaits.push_back(pc::now());
            const uint16_t key = recording().realKey ? rip::bgiRipCalls.readKey() : recording().key;
            recording().keyTaken.push_back(pc::now());
            return key;
        };
#undef RIPTEST_FWD
    }
    // Restores the whole table from bgiRipCalls, including members a test overrode by hand. The
    // log is not cleared here.
    ~RecordCalls() { rip::ripCalls = rip::bgiRipCalls; }
    // Each recorder restores the table once, in its destructor; a copy would add a second
    // restorer.
    RecordCalls(const RecordCalls&) = delete;
    RecordCalls& operator=(const RecordCalls&) = delete;

    // The shared log in recording(), not one that belongs to this object.
    const std::vector<std::string>& calls() const { return recording().calls; }
};

}  // namespace riptest
