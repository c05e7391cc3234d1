// Text: font 0 is the ROM's 8 x 8 font scaled by the size; fonts 1-10 are the stroked fonts
// read from their registered images (size 4 is their design size, one font unit a pixel; a
// heavy face is drawn with a broad pen). Vertical text is turned 90 degrees counter-clockwise
// and reads upwards.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bgi/internal.h"
#include "pc/video/romfont.h"

namespace bgi {

using namespace detail;

namespace {

// Stroked font sizes 1-10 as multiplier and divisor of the design size.
constexpr int scaleMult[11] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int scaleDiv[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

// A stroked font image as tools/hershey writes it, checked before use.
struct StrokeFont {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    int first = 0, count = 0;
    int capHeight = 0, descender = 0;
    int penWidth = 0, penHeight = 0;  // a heavy face's pen reaches this far right and up, in font units
    uint32_t strokeStart = 0;

    bool load(const LinkedImage* image) {
        if (!image || !image->data || image->bytes < 9) return false;
        data = image->data;
        bytes = image->bytes;
        first = data[4];
        count = data[5];
        capHeight = int8_t(data[6]);
        penWidth = data[7] & 15;
        penHeight = data[7] >> 4;
        descender = int8_t(data[8]);
        strokeStart = 9 + 3u * uint32_t(count);
        return strokeStart <= bytes;
    }
    bool has(uint8_t c) const { return c >= first && c < first + count; }
    int width(uint8_t c) const { return has(c) ? data[9 + 2 * count + (c - first)] : 0; }
    uint32_t strokes(uint8_t c) const {
        int i = c - first;
        return strokeStart + uint32_t(data[9 + 2 * i] | data[10 + 2 * i] << 8);
    }
};

StrokeFont currentStroke;

bool stroked() { return state.font != DEFAULT_FONT; }

// A font length in pixels at the current size, rounded to the nearest.
long long scaled(long long units) {
    int m = scaleMult[state.charSize], d = scaleDiv[state.charSize];
    long long n = 2 * units * m + d;
    return n >= 0 ? n / (2 * d) : -((-n + 2 * d - 1) / (2 * d));
}

// The advance of the text before character k, in pixels.
long long advanceTo(const char* text, size_t k) {
    if (!stroked()) return 8LL * state.charSize * (long long)k;
    long long units = 0;
    for (size_t i = 0; i < k; ++i) units += currentStroke.width(uint8_t(text[i]));
    return scaled(units);
}

long long heightOf() { return stroked() ? scaled(currentStroke.capHeight) : 8LL * state.charSize; }

// Screen position of a point (u along the text, v down across it) of text anchored at x, y.
struct Frame {
    long long x, y;
    bool vertical;
    void toScreen(long long u, long long v, long long& sx, long long& sy) const {
        if (vertical) {
            sx = x + v;
            sy = y - u;
        } else {
            sx = x + u;
            sy = y + v;
        }
    }
};

void drawBitmapText(const Frame& frame, const char* text, size_t length, long long vTop, const Rect& clip) {
    int size = state.charSize;
    PixelBatch batch(clip);
    for (size_t k = 0; k < length; ++k) {
        const uint8_t* glyph = pc::romfont::glyph(8, uint8_t(text[k]));
        long long u0 = 8LL * size * (long long)k;
        // Skip characters wholly outside the clip rectangle.
        long long ax, ay, bx, by;
        frame.toScreen(u0, vTop, ax, ay);
        frame.toScreen(u0 + 8LL * size - 1, vTop + 8LL * size - 1, bx, by);
        if (std::max(ax, bx) < clip.left || std::min(ax, bx) > clip.right || std::max(ay, by) < clip.top ||
            std::min(ay, by) > clip.bottom)
            continue;
        for (int row = 0; row < 8; ++row) {
            for (int dv = 0; dv < size; ++dv) {
                for (int column = 0; column < 8; ++column) {
                    if (!(glyph[row] & (0x80 >> column))) continue;
                    for (int du = 0; du < size; ++du) {
                        long long sx, sy;
                        frame.toScreen(u0 + column * size + du, vTop + row * size + dv, sx, sy);
                        if (clip.contains(int(std::clamp<long long>(sx, -1, 1 << 16)), int(std::clamp<long long>(sy, -1, 1 << 16))))
                            batch.plot(int(sx), int(sy));
                    }
                }
            }
        }
    }
}

// A heavy face's pen in pixels: how far it reaches along the text and up from it.
struct Pen {
    long long along = 0, up = 0;
};

// One stroke with the pen (none: a thin line). Every pixel the pen's rectangle covers on its
// way from one end to the other is filled, row by row on the screen, so each is written once.
void drawPenStroke(const Frame& frame, const Rect& clip, long long u1, long long v1, long long u2, long long v2,
                   const Pen& pen) {
    long long x1, y1, x2, y2;
    frame.toScreen(u1, v1, x1, y1);
    frame.toScreen(u2, v2, x2, y2);
    if (pen.along == 0 && pen.up == 0) {
        drawStyledLine(clip, x1, y1, x2, y2, 0xFFFF, NORM_WIDTH);
        return;
    }
    // The rectangle on the screen, from the stroke's point: right and up for horizontal text;
    // turned a quarter counter-clockwise, up and left for vertical text.
    long long left = frame.vertical ? -pen.up : 0, right = frame.vertical ? 0 : pen.along;
    long long rise = frame.vertical ? pen.along : pen.up;
    double dx = double(x2 - x1), dy = double(y2 - y1);
    long long top = std::max<long long>(std::min(y1, y2) - rise, clip.top);
    long long bottom = std::min<long long>(std::max(y1, y2), clip.bottom);
    for (long long y = top; y <= bottom; ++y) {
        // The part of the stroke whose rectangle reaches row y (y <= its y <= y + rise), as t
        // from 0 at (x1, y1) to 1 at (x2, y2); a level stroke reaches every row of the loop.
        double t0 = 0, t1 = 1;
        if (dy != 0) {
            double a = double(y - y1) / dy, b = double(y + rise - y1) / dy;
            t0 = std::max(0.0, std::min(a, b));
            t1 = std::min(1.0, std::max(a, b));
            if (t0 > t1) continue;
        }
        long long xa = x1 + std::llround(t0 * dx), xb = x1 + std::llround(t1 * dx);
        drawStyledLine(clip, std::min(xa, xb) + left, y, std::max(xa, xb) + right, y, 0xFFFF, NORM_WIDTH);
    }
}

void drawStrokeText(const Frame& frame, const char* text, size_t length, long long vBase, const Rect& clip) {
    const StrokeFont& f = currentStroke;
    Pen pen{f.penWidth ? std::max<long long>(1, scaled(f.penWidth)) : 0,
            f.penHeight ? std::max<long long>(1, scaled(f.penHeight)) : 0};
    long long units = 0;
    for (size_t k = 0; k < length; ++k) {
        uint8_t c = uint8_t(text[k]);
        if (!f.has(c)) continue;
        // Skip characters wholly outside the clip rectangle (a font unit of margin all round).
        long long ax, ay, bx, by;
        frame.toScreen(scaled(units - 64), vBase - scaled(64) - pen.up, ax, ay);
        frame.toScreen(scaled(units + 128) + pen.along, vBase + scaled(64), bx, by);
        if (std::max(ax, bx) < clip.left || std::min(ax, bx) > clip.right || std::max(ay, by) < clip.top ||
            std::min(ay, by) > clip.bottom) {
            units += f.width(c);
            continue;
        }
        long long penU = 0, penV = 0;
        bool havePen = false;
        for (uint32_t p = f.strokes(c); p + 1 < f.bytes; p += 2) {
            uint8_t b1 = f.data[p], b2 = f.data[p + 1];
            if (!(b1 & 0x80)) break;  // end of the character
            int fx = int8_t(uint8_t(b1 << 1)) >> 1, fy = int8_t(uint8_t(b2 << 1)) >> 1;
            long long u = scaled(units + fx), v = vBase - scaled(fy);
            if ((b2 & 0x80) && havePen) drawPenStroke(frame, clip, penU, penV, u, v, pen);
            penU = u;
            penV = v;
            havePen = true;
        }
        units += f.width(c);
    }
}

}  // namespace

namespace detail {

void drawText(int x, int y, const char* text) {
    size_t length = std::strlen(text);
    if (length == 0) return;
    long long width = advanceTo(text, length), height = heightOf();
    Frame frame{(long long)state.view.left + x, (long long)state.view.top + y, state.direction == VERT_DIR};
    // Justification is on the screen's axes: horizontal places the text box's left, middle or
    // right at x, vertical its top, middle or bottom at y. Vertical text reads upwards, so its
    // box is `height` wide and `width` tall and the text starts at the box's bottom.
    long long across = state.horiz == CENTER_TEXT ? 2 : state.horiz == RIGHT_TEXT ? 1 : 0;
    long long down = state.vert == CENTER_TEXT ? 2 : state.vert == BOTTOM_TEXT ? 1 : 0;
    auto place = [](long long size, long long how) { return how == 2 ? -size / 2 : how == 1 ? -size : 0; };
    long long vTop;
    if (frame.vertical) {
        vTop = place(height, across);
        frame.y += place(width, down) + width - 1;
    } else {
        frame.x += place(width, across);
        vTop = place(height, down);
    }
    Rect clip = clipRect();
    beginDraw();
    preparePlot(state.colour, false);
    if (stroked()) drawStrokeText(frame, text, length, vTop + height, clip);
    else drawBitmapText(frame, text, length, vTop, clip);
    endDraw();
}

}  // namespace detail

void settextstyle(int font, int direction, int charsize) {
    if (font < DEFAULT_FONT || font > BOLD_FONT) {
        state.result = grInvalidFontNum;
        return;
    }
    if (direction != HORIZ_DIR && direction != VERT_DIR) {
        state.result = grError;
        return;
    }
    if (font != DEFAULT_FONT) {
        StrokeFont f;
        if (!f.load(registeredFont(font))) {
            state.result = grFontNotFound;
            return;
        }
        currentStroke = f;
    }
    state.font = font;
    state.direction = direction;
    // Sizes outside 1-10 take the nearest of them.
    state.charSize = std::clamp(charsize, 1, 10);
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        state.result = grError;
        return;
    }
    state.horiz = horiz;
    state.vert = vert;
}

void gettextsettings(textsettingstype* settings) {
    if (settings) *settings = {state.font, state.direction, state.charSize, state.horiz, state.vert};
}

void outtextxy(int x, int y, const char* text) {
    if (!ready() || !text) return;
    drawText(x, y, text);
}

void outtext(const char* text) {
    if (!ready() || !text) return;
    drawText(state.cpX, state.cpY, text);
    // Only horizontal, left-justified text moves the current position.
    if (state.direction == HORIZ_DIR && state.horiz == LEFT_TEXT)
        state.cpX = int(std::clamp<long long>(state.cpX + advanceTo(text, std::strlen(text)), -0x7FFFFFFF, 0x7FFFFFFF));
}

int textwidth(const char* text) {
    if (!text) return 0;
    return int(std::min<long long>(advanceTo(text, std::strlen(text)), 0x7FFFFFFF));
}

int textheight(const char* /*text*/) { return int(heightOf()); }

}  // namespace bgi
