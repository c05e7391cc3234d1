// Screen images in DOS memory: a word with the width - 1, a word with the height - 1, then
// each row as four planes (0 to 3) of (width + 7) / 8 bytes, bit 7 the leftmost pixel.
#include <algorithm>
#include <vector>

#include "bgi/internal.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"

namespace bgi {

using namespace detail;

namespace {

std::vector<uint8_t> rowBuffer;
// The screen bytes of one plane of a putimage row.
std::vector<uint8_t> screenRow;

long long imageBytes(long long width, long long height) { return 4 + 4 * ((width + 7) / 8) * height; }

}  // namespace

namespace detail {
void releaseImageBuffers() {
    releaseIfLarge(rowBuffer);
    releaseIfLarge(screenRow);
}
}  // namespace detail

unsigned imagesize(int left, int top, int right, int bottom) {
    long long width = std::llabs((long long)right - left) + 1, height = std::llabs((long long)bottom - top) + 1;
    long long bytes = imageBytes(width, height);
    return bytes >= 0xFFFF ? 0xFFFFu : unsigned(bytes);
}

void getimage(int left, int top, int right, int bottom, pc::FarPtr bitmap) {
    if (!ready()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    long long width = (long long)right - left + 1, height = (long long)bottom - top + 1;
    // An image of 64 KB or more has no size imagesize could report: nothing is written.
    if (bitmap.isNull() || imageBytes(width, height) >= 0xFFFF || width > 0x10000) {
        state.result = grError;
        return;
    }
    long long ax = (long long)state.view.left + left, ay = (long long)state.view.top + top;
    int rowBytes = int((width + 7) / 8);
    pc::pokew(bitmap, uint16_t(width - 1));
    pc::pokew(bitmap + 2, uint16_t(height - 1));
    // The screen bytes under a row, one more than the image needs for the shift; pixels off
    // the screen read as 0.
    long long firstColumn = ax >> 3;
    int shift = int(ax & 7);
    std::vector<uint8_t> screen(size_t(rowBytes) + 1);
    rowBuffer.resize(size_t(rowBytes));
    beginDraw();
    setGc(gc::graphicsMode, 0x00);
    uint16_t out = 4;
    for (long long j = 0; j < height; ++j) {
        long long y = ay + j;
        for (uint8_t plane = 0; plane < 4; ++plane) {
            setGc(gc::readMapSelect, plane);
            std::fill(screen.begin(), screen.end(), 0);
            const long long onFirst = std::max<long long>(firstColumn, 0);
            const long long onEnd = std::min<long long>(firstColumn + rowBytes + 1, bytesPerRow);
            if (y >= 0 && y <= state.maxY && onFirst < onEnd)
                pc::copyToHost(&screen[size_t(onFirst - firstColumn)],
                               {pc::graphicsSegment, uint16_t(y * bytesPerRow + onFirst)}, uint32_t(onEnd - onFirst));
            for (int c = 0; c < rowBytes; ++c) {
                uint8_t bits = uint8_t(screen[size_t(c)] << shift | (shift ? screen[size_t(c) + 1] >> (8 - shift) : 0));
                // Columns left or right of the screen within a byte read as 0.
                long long x = ax + c * 8LL;
                if (x < 0 || x + 7 > state.maxX) {
                    bool someOnScreen = x + 7 >= 0 && x <= state.maxX;
                    bits = someOnScreen ? uint8_t(bits & pixelMask(int(std::max<long long>(0, -x)),
                                                                   int(std::min<long long>(7, state.maxX - x))))
                                        : 0;
                }
                rowBuffer[size_t(c)] = bits;
            }
            if (width & 7) rowBuffer[size_t(rowBytes) - 1] &= uint8_t(0xFF << (8 - (width & 7)));
            pc::copyFromHost(bitmap + out, rowBuffer.data(), uint32_t(rowBytes));
            out = uint16_t(out + rowBytes);
        }
    }
    endDraw();
}

void putimage(int left, int top, pc::FarPtr bitmap, int op) {
    if (!ready() || bitmap.isNull()) return;
    // Only the five operations exist; another value draws nothing.
    if (op < COPY_PUT || op > NOT_PUT) {
        state.result = grError;
        return;
    }
    long long width = (long long)pc::peekw(bitmap) + 1, height = (long long)pc::peekw(bitmap + 2) + 1;
    long long rowBytes = (width + 7) / 8;
    long long ax = (long long)state.view.left + left, ay = (long long)state.view.top + top;
    Rect clip = clipRect();
    long long x1 = std::max<long long>(ax, clip.left), x2 = std::min<long long>(ax + width - 1, clip.right);
    long long y1 = std::max<long long>(ay, clip.top), y2 = std::min<long long>(ay + height - 1, clip.bottom);
    if (x1 > x2 || y1 > y2) return;

    static constexpr uint8_t functions[5] = {0x00, 0x18, 0x10, 0x08, 0x00};
    // The image bytes that cover the visible columns, after a 0 byte and before another: the
    // pixels either side of the image, which a shifted screen byte may take.
    long long firstByte = (x1 - ax) >> 3, lastByte = (x2 - ax) >> 3;
    rowBuffer.assign(size_t(lastByte - firstByte + 3), 0);
    // Screen byte k of the visible ones holds image pixels from (firstColumn + k) * 8 - ax on:
    // image byte firstImageByte + k shifted left, and the next one's top bits.
    const long long firstColumn = x1 >> 3, columns = (x2 >> 3) - firstColumn + 1;
    const int shift = int((firstColumn * 8 - ax) & 7);
    const long long firstImageByte = (firstColumn * 8 - ax - shift) / 8;
    const uint8_t* image = rowBuffer.data() + (firstImageByte - firstByte + 1);
    // Only the end bytes can be partly visible.
    const uint8_t firstMask = pixelMask(int(x1 & 7), columns == 1 ? int(x2 & 7) : 7);
    const uint8_t lastMask = pixelMask(0, int(x2 & 7));
    auto maskOf = [&](long long k) -> uint8_t { return k == 0 ? firstMask : k == columns - 1 ? lastMask : 0xFF; };
    screenRow.resize(size_t(columns));
    beginDraw();
    setGc(gc::graphicsMode, 0x00);
    setGc(gc::enableSetReset, 0x00);
    setGc(gc::dataRotate, functions[op]);
    for (long long y = y1; y <= y2; ++y) {
        long long j = y - ay;
        const uint16_t rowOffset = uint16_t(y * bytesPerRow + firstColumn);
        for (int plane = 0; plane < 4; ++plane) {
            // Offsets wrap within the image's segment, as the 16-bit code's do.
            uint16_t offset = uint16_t(4 + (j * 4 + plane) * rowBytes + firstByte);
            pc::copyToHost(rowBuffer.data() + 1, bitmap + offset, uint32_t(lastByte - firstByte + 1));
            setMapMask(uint8_t(1 << plane));
            for (long long k = 0; k < columns; ++k) {
                const uint8_t mask = maskOf(k);
                const unsigned bits = unsigned(image[k]) << shift | (shift ? image[k + 1] >> (8 - shift) : 0u);
                const uint8_t data = uint8_t(bits & mask);
                screenRow[size_t(k)] = op == NOT_PUT ? uint8_t(~data) : data;
            }
            // A partial byte or a logical function reads the screen byte first (the latches);
            // the whole bytes copied between them go as one run of stores (REP MOVSB).
            auto single = [&](long long k, uint8_t mask) {
                setGc(gc::bitMask, mask);
                (void)pc::peekb(pc::graphicsSegment, uint16_t(rowOffset + k));
                pc::pokeb(pc::graphicsSegment, uint16_t(rowOffset + k), screenRow[size_t(k)]);
            };
            if (functions[op]) {
                for (long long k = 0; k < columns; ++k) single(k, maskOf(k));
                continue;
            }
            long long runFirst = 0, runEnd = columns;
            if (firstMask != 0xFF) single(runFirst++, firstMask);
            if (runEnd > runFirst && lastMask != 0xFF) --runEnd;
            if (runFirst < runEnd) {
                setGc(gc::bitMask, 0xFF);
                pc::copyFromHost({pc::graphicsSegment, uint16_t(rowOffset + runFirst)}, &screenRow[size_t(runFirst)],
                                 uint32_t(runEnd - runFirst));
            }
            if (runEnd < columns) single(runEnd, lastMask);
        }
    }
    endDraw();
}

}  // namespace bgi
