// What the parts of the graphics library share: the module state between initgraph and
// closegraph, and the EGA/VGA pixel engine that writes through the ports and planes.
#pragma once
#include <cstdint>
#include <vector>

#include "bgi/graphics.h"
#include "pc/vga/vga_registers.h"

namespace bgi::detail {

constexpr int bytesPerRow = 80;

// A rectangle in absolute screen pixels, edges included.
struct Rect {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool empty() const { return left > right || top > bottom; }
};

struct State {
    bool active = false;
    int result = grOk;
    uint8_t savedMode = 0x03;  // the video mode before initgraph, for closegraph
    int driver = EGA, mode = EGAHI;
    int maxX = 639, maxY = 349;
    int xAspect = 7750, yAspect = 10000;

    Rect view{0, 0, 639, 349};
    bool clip = true;
    int cpX = 0, cpY = 0;  // the current position, relative to the viewport

    int colour = 15;
    int bkColour = 0;
    int writeMode = COPY_PUT;
    int lineStyle = SOLID_LINE;
    unsigned userLinePattern = 0xFFFF;
    uint16_t linePattern = 0xFFFF;
    int thickness = NORM_WIDTH;
    int fillStyle = SOLID_FILL;
    int fillColour = 15;
    uint8_t userFill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t fillPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    palettetype palette{};

    int font = DEFAULT_FONT, direction = HORIZ_DIR, charSize = 1;
    int horiz = LEFT_TEXT, vert = TOP_TEXT;
};

extern State state;

// The rectangle drawing is clipped to: the viewport when clipping is on, else the screen.
Rect clipRect();
Rect screenRect();
void setResult(int code);
// Drawing calls made without graphics do nothing and leave grNoInitGraph.
bool ready();
// Viewport coordinates to screen coordinates, wide enough for any int.
inline long long absX(int x) { return (long long)state.view.left + x; }
inline long long absY(int y) { return (long long)state.view.top + y; }

// ---- Pixel engine (absolute coordinates; callers clip) ----

// The bits of pixels first..last (0-7, 0 the leftmost) of a byte, bit 7 the leftmost.
inline uint8_t pixelMask(int first, int last) { return uint8_t((0xFF >> first) & (0xFF << (7 - last))); }

// Brackets one drawing operation: the first forgets what the registers held (a program may
// have changed them), the second puts back the BIOS defaults that were changed.
void beginDraw();
void endDraw();

// Graphics controller and sequencer map mask writes, skipped when the register holds the value.
namespace gc = pc::vgareg::graphics;  // the graphics controller's register indexes
void setGc(uint8_t index, uint8_t value);
void setMapMask(uint8_t value);

// Pixels in one colour: write mode 3 with the colour in set/reset, the pixels of a byte as
// the host data, copy or XOR with the latches.
void preparePlot(int colour, bool xorMode);
void plotByte(uint16_t offset, uint8_t bits);

// Collects pixels that share a byte so each byte costs one latch read and one write.
class PixelBatch {
public:
    explicit PixelBatch(const Rect& clip) : clip_(clip) {}
    ~PixelBatch() { flush(); }
    void plot(int x, int y) {
        if (!clip_.contains(x, y)) return;
        uint32_t offset = uint32_t(y) * bytesPerRow + uint32_t(x >> 3);
        if (offset != offset_) {
            flush();
            offset_ = offset;
        }
        bits_ |= uint8_t(0x80 >> (x & 7));
    }
    // For callers that have clipped already.
    void plotInside(int x, int y) {
        uint32_t offset = uint32_t(y) * bytesPerRow + uint32_t(x >> 3);
        if (offset != offset_) {
            flush();
            offset_ = offset;
        }
        bits_ |= uint8_t(0x80 >> (x & 7));
    }
    void flush() {
        if (bits_) plotByte(uint16_t(offset_), bits_);
        bits_ = 0;
    }

private:
    Rect clip_;
    uint32_t offset_ = 0xFFFFFFFF;
    uint8_t bits_ = 0;
};

// Spans in a two-colour pattern: pattern bits 1 in the colour, 0 in colour 0. Write mode 0,
// planes where the colour has a 0 forced to 0 by set/reset, the rest take the pattern byte.
void prepareFill(int colour);
void fillSpan(int y, int x1, int x2, uint8_t pattern);  // clipped, x1 <= x2

// Fills the spans with the current fill pattern and colour, clipped to the rectangle.
void fillSpanClipped(const Rect& clip, int y, int x1, int x2);

// The colour of one pixel, read plane by plane (read mode 0, read map select).
int readPixel(int x, int y);

// ---- Shared drawing helpers (absolute coordinates) ----

// A line in the current colour, line style, thickness and write mode.
void drawLine(long long x1, long long y1, long long x2, long long y2);
// A line with an explicit pattern and thickness (text, outlines).
void drawStyledLine(const Rect& clip, long long x1, long long y1, long long x2, long long y2, uint16_t pattern,
                    int thickness);
// The pixels of one line of thickness 1 into a batch, the pattern starting at bit 15.
void lineInto(PixelBatch& batch, const Rect& clip, long long x1, long long y1, long long x2, long long y2,
              uint16_t pattern);
// Polygon of absolute points filled by the even-odd rule with the fill pattern and colour.
void fillPolygon(const long long* xs, const long long* ys, int count);

// Text.
void drawText(int x, int y, const char* text);  // at a viewport position, justified

// Resets the library's state to initgraph's defaults (not the video mode).
void setDefaults();
// Releases the host work buffers (flood fill, polygons, images) at closegraph.
void releaseWorkBuffers();
void releaseFillBuffers();
void releaseImageBuffers();

// Empties a work buffer; its memory goes back only when it grew past what a screen's work
// needs, so the next picture does not allocate (and fault in) the common sizes again.
template <typename T>
void releaseIfLarge(std::vector<T>& buffer) {
    constexpr size_t keptBytes = 64 * 1024;
    if (buffer.capacity() * sizeof(T) > keptBytes)
        std::vector<T>().swap(buffer);
    else
        buffer.clear();
}

}  // namespace bgi::detail
