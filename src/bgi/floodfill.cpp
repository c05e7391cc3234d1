// Seed fill up to a border colour with the fill pattern and colour. The border is read a row
// at a time through read mode 1 (colour compare: one byte read gives eight pixels), the area
// is grown as horizontal runs on an explicit stack, and each run is painted once. Every pixel
// is taken at most once, so time and memory are bounded by the viewport's size. The bitmap
// is searched eight bytes (64 pixels) per test where a row has them, else a byte at a time.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bgi/internal.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"

namespace bgi {
namespace detail {
namespace {

struct Run {
    int16_t y, left, right;
};

constexpr int rowPixels = bytesPerRow * 8;

// One bit per screen pixel, bit 7 leftmost as in the planes: set where the fill may not go
// (border pixels, pixels outside the clip rectangle or in rows not read yet, pixels taken).
std::vector<uint8_t> closed;
std::vector<uint8_t> rowLoaded;
std::vector<Run> runs;

uint8_t* closedRow(int y) { return &closed[size_t(y) * bytesPerRow]; }

// The column of the leftmost bit set in a nonzero byte (bit 7 is column 0).
inline int firstBit(uint8_t bits) { return __builtin_clz(bits) - 24; }
// The column of the rightmost bit set in a nonzero byte.
inline int lastBit(uint8_t bits) { return 7 - __builtin_ctz(bits); }

// Eight bytes from i as one word, the first byte's bit 7 (its leftmost pixel) as bit 63.
inline uint64_t wordAt(const uint8_t* row, int i) {
    uint64_t word;
    std::memcpy(&word, row + i, sizeof word);
    return __builtin_bswap64(word);
}

// The first closed pixel at or right of x, rowPixels when there is none. Whole bytes are
// searched a word at a time while eight of them are left in the row.
int firstClosedFrom(const uint8_t* row, int x) {
    int i = x >> 3;
    uint8_t bits = uint8_t(row[i] & (0xFF >> (x & 7)));
    if (bits) return i * 8 + firstBit(bits);
    for (++i; i + 8 <= bytesPerRow; i += 8)
        if (uint64_t word = wordAt(row, i)) return i * 8 + __builtin_clzll(word);
    for (; i < bytesPerRow; ++i)
        if (row[i]) return i * 8 + firstBit(row[i]);
    return rowPixels;
}

// The last closed pixel at or left of x, -1 when there is none.
int lastClosedUpTo(const uint8_t* row, int x) {
    int i = x >> 3;
    uint8_t bits = uint8_t(row[i] & (0xFF << (7 - (x & 7))));
    if (bits) return i * 8 + lastBit(bits);
    for (; i >= 8; i -= 8)
        if (uint64_t word = wordAt(row, i - 8)) return (i - 8) * 8 + 63 - __builtin_ctzll(word);
    while (i-- > 0)
        if (row[i]) return i * 8 + lastBit(row[i]);
    return -1;
}

// The first open pixel in x..limit, limit + 1 when there is none.
int firstOpenIn(const uint8_t* row, int x, int limit) {
    int i = x >> 3, lastByte = limit >> 3;
    uint8_t bits = uint8_t(~row[i] & (0xFF >> (x & 7)));
    if (bits) return std::min(i * 8 + firstBit(bits), limit + 1);
    for (++i; i + 8 <= lastByte + 1; i += 8)
        if (uint64_t word = ~wordAt(row, i)) return std::min(i * 8 + __builtin_clzll(word), limit + 1);
    for (; i <= lastByte; ++i)
        if (uint8_t open = uint8_t(~row[i])) return std::min(i * 8 + firstBit(open), limit + 1);
    return limit + 1;
}

// Sets the bits of pixels left..right.
void closeSpan(uint8_t* row, int left, int right) {
    int first = left >> 3, last = right >> 3;
    if (first == last) {
        row[first] |= pixelMask(left & 7, right & 7);
        return;
    }
    row[first] |= pixelMask(left & 7, 7);
    std::fill(row + first + 1, row + last, uint8_t(0xFF));
    row[last] |= pixelMask(0, right & 7);
}

// Reads the border pixels of one row inside the clip rectangle.
void loadRow(const Rect& clip, int y) {
    if (rowLoaded[size_t(y)]) return;
    rowLoaded[size_t(y)] = 1;
    uint8_t* row = closedRow(y);
    int first = clip.left >> 3, last = clip.right >> 3;
    pc::copyToHost(&row[first], {pc::graphicsSegment, uint16_t(y * bytesPerRow + first)}, uint32_t(last - first + 1));
    // Pixels of the end bytes outside the clip rectangle are closed too.
    row[first] |= uint8_t(~(0xFF >> (clip.left & 7)));
    row[last] |= uint8_t(~(0xFF << (7 - (clip.right & 7))));
}

// Takes the open run through (x, y), paints it and puts it on the stack; returns its right end.
int takeRun(int x, int y) {
    uint8_t* row = closedRow(y);
    int left = lastClosedUpTo(row, x) + 1, right = firstClosedFrom(row, x) - 1;
    closeSpan(row, left, right);
    fillSpan(y, left, right, state.fillPattern[y & 7]);
    runs.push_back({int16_t(y), int16_t(left), int16_t(right)});
    return right;
}

}  // namespace

void releaseWorkBuffers() {
    releaseFillBuffers();
    releaseImageBuffers();
    releaseIfLarge(closed);
    releaseIfLarge(rowLoaded);
    releaseIfLarge(runs);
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
    closed.assign(rows * bytesPerRow, 0xFF);
    rowLoaded.assign(rows, 0);
    runs.clear();

    beginDraw();
    prepareFill(state.fillColour);
    // Write mode 0 for the runs, read mode 1 comparing every plane with the border colour.
    setGc(gc::graphicsMode, 0x08);
    setGc(gc::colorCompare, uint8_t(border & 15));
    setGc(gc::colorDontCare, 0x0F);
    loadRow(clip, int(sy));
    // A seed on the border colour fills nothing.
    if (!(closedRow(int(sy))[sx >> 3] & (0x80 >> (sx & 7)))) {
        takeRun(int(sx), int(sy));
        while (!runs.empty()) {
            Run run = runs.back();
            runs.pop_back();
            for (int ny = run.y - 1; ny <= run.y + 1; ny += 2) {
                if (ny < clip.top || ny > clip.bottom) continue;
                loadRow(clip, ny);
                // Left to right, each open run touching this one, as a pixel-by-pixel scan finds them.
                const uint8_t* row = closedRow(ny);
                int nx = firstOpenIn(row, run.left, run.right);
                while (nx <= run.right) {
                    int end = takeRun(nx, ny);
                    nx = end < run.right ? firstOpenIn(row, end + 1, run.right) : run.right + 1;
                }
            }
        }
    }
    endDraw();
}

}  // namespace bgi
