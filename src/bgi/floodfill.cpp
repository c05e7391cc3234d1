// Seed fill up to a border colour with the fill pattern and colour. The border is read a row
// at a time through read mode 1 (colour compare: one byte read gives eight pixels), the area
// is grown as horizontal runs on an explicit stack, and each run is painted once. Every pixel
// is taken at most once, so time and memory are bounded by the viewport's size.
#include <algorithm>
#include <vector>

#include "bgi/internal.h"
#include "pc/memory.h"

namespace bgi {
namespace detail {
namespace {

struct Run {
    int16_t y, left, right;
};

// One bit per screen pixel, bit 7 leftmost as in the planes: border pixels and pixels outside
// the clip rectangle are `blocked`, pixels already taken are `taken`.
std::vector<uint8_t> blocked, taken;
std::vector<uint8_t> rowLoaded;
std::vector<Run> runs;

inline bool isFree(int x, int y) {
    size_t i = size_t(y) * bytesPerRow + size_t(x >> 3);
    return !((blocked[i] | taken[i]) & (0x80 >> (x & 7)));
}

// Reads the border pixels of one row inside the clip rectangle.
void loadRow(const Rect& clip, int y) {
    if (rowLoaded[size_t(y)]) return;
    rowLoaded[size_t(y)] = 1;
    uint8_t* row = &blocked[size_t(y) * bytesPerRow];
    int first = clip.left >> 3, last = clip.right >> 3;
    for (int column = first; column <= last; ++column) {
        uint8_t border = pc::peekb(videoSegment, uint16_t(y * bytesPerRow + column));
        uint8_t inside = 0xFF;
        if (column == first) inside &= uint8_t(0xFF >> (clip.left & 7));
        if (column == last) inside &= uint8_t(0xFF << (7 - (clip.right & 7)));
        row[column] = uint8_t(border | ~inside);
    }
}

// Takes the free run through (x, y), paints it and puts it on the stack.
void takeRun(int x, int y) {
    int left = x, right = x;
    while (left > 0 && isFree(left - 1, y)) --left;
    while (right < bytesPerRow * 8 - 1 && isFree(right + 1, y)) ++right;
    uint8_t* row = &taken[size_t(y) * bytesPerRow];
    for (int i = left; i <= right; ++i) row[i >> 3] |= uint8_t(0x80 >> (i & 7));
    fillSpan(y, left, right, state.fillPattern[y & 7]);
    runs.push_back({int16_t(y), int16_t(left), int16_t(right)});
}

}  // namespace

void releaseWorkBuffers() {
    releaseFillBuffers();
    releaseImageBuffers();
    std::vector<uint8_t>().swap(blocked);
    std::vector<uint8_t>().swap(taken);
    std::vector<uint8_t>().swap(rowLoaded);
    std::vector<Run>().swap(runs);
}

}  // namespace detail

using namespace detail;

void floodfill(int x, int y, int border) {
    if (!state.active) {
        state.result = grNoInitGraph;
        return;
    }
    Rect clip = clipRect();
    long long sx = (long long)state.view.left + x, sy = (long long)state.view.top + y;
    // A seed outside the clip rectangle fills nothing.
    if (sx < clip.left || sx > clip.right || sy < clip.top || sy > clip.bottom) return;

    size_t rows = size_t(state.maxY) + 1;
    blocked.assign(rows * bytesPerRow, 0xFF);
    taken.assign(rows * bytesPerRow, 0);
    rowLoaded.assign(rows, 0);
    runs.clear();

    beginDraw();
    prepareFill(state.fillColour);
    // Write mode 0 for the runs, read mode 1 comparing every plane with the border colour.
    setGc(0x05, 0x08);
    setGc(0x02, uint8_t(border & 15));
    setGc(0x07, 0x0F);
    loadRow(clip, int(sy));
    // A seed on the border colour fills nothing.
    if (isFree(int(sx), int(sy))) {
        takeRun(int(sx), int(sy));
        while (!runs.empty()) {
            Run run = runs.back();
            runs.pop_back();
            for (int ny = run.y - 1; ny <= run.y + 1; ny += 2) {
                if (ny < clip.top || ny > clip.bottom) continue;
                loadRow(clip, ny);
                for (int nx = run.left; nx <= run.right; ++nx)
                    if (isFree(nx, ny)) takeRun(nx, ny);
            }
        }
    }
    endDraw();
}

}  // namespace bgi
