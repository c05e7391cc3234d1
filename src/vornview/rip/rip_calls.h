// The graphics and keyboard calls the RIP viewer makes, through one table so that tests
// can watch them; it holds the BGI library's functions and the shell's readKey.
#pragma once
#include <cstdint>

#include "bgi/graphics.h"
#include "pc/core/memory.h"

namespace rip {

struct RipCalls {
    void (*initgraph)(int* graphdriver, int* graphmode, const char* pathtodriver);
    void (*closegraph)();
    int (*graphresult)();
    void (*setviewport)(int left, int top, int right, int bottom, int clip);
    void (*clearviewport)();
    void (*moveto)(int x, int y);
    void (*lineto)(int x, int y);
    void (*line)(int x1, int y1, int x2, int y2);
    void (*rectangle)(int left, int top, int right, int bottom);
    void (*bar)(int left, int top, int right, int bottom);
    void (*circle)(int x, int y, int radius);
    void (*ellipse)(int x, int y, int stangle, int endangle, int xradius, int yradius);
    void (*fillellipse)(int x, int y, int xradius, int yradius);
    void (*arc)(int x, int y, int stangle, int endangle, int radius);
    void (*pieslice)(int x, int y, int stangle, int endangle, int radius);
    void (*sector)(int x, int y, int stangle, int endangle, int xradius, int yradius);
    void (*drawpoly)(int numpoints, const int* polypoints);
    void (*fillpoly)(int numpoints, const int* polypoints);
    void (*floodfill)(int x, int y, int border);
    void (*putpixel)(int x, int y, int color);
    void (*setcolor)(int color);
    void (*setpalette)(int colornum, int color);
    void (*setallpalette)(const bgi::palettetype* palette);
    void (*setwritemode)(int mode);
    void (*setlinestyle)(int linestyle, unsigned upattern, int thickness);
    void (*setfillstyle)(int pattern, int color);
    void (*setfillpattern)(const char* upattern, int color);
    void (*settextstyle)(int font, int direction, int charsize);
    void (*outtext)(const char* text);
    void (*outtextxy)(int x, int y, const char* text);
    unsigned (*imagesize)(int left, int top, int right, int bottom);
    void (*getimage)(int left, int top, int right, int bottom, pc::FarPtr bitmap);
    void (*putimage)(int left, int top, pc::FarPtr bitmap, int op);
    uint16_t (*readKey)();
};

// The calls in use; bgiRipCalls is the table of the real ones.
extern RipCalls ripCalls;
extern const RipCalls bgiRipCalls;

}  // namespace rip
