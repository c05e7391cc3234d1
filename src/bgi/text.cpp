// Text: font 0 is the ROM's 8 x 8 font scaled by the size; fonts 1-10 are the stroked fonts
// read from their registered images (size 4 is their design size, one font unit a pixel).
// Vertical text is turned 90 degrees counter-clockwise and reads upwards.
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
    uint32_t strokeStart = 0;

    bool load(const LinkedImage* image) {
        if (!image || !image->data || image->bytes < 9) return false;
        data = image->data;
        bytes = image->bytes;
        first = data[4];
        count = data[5];
        capHeight = int8_t(data[6]);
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

// A font length in pixels at the current size, rounded to the nearest: the measures
// (textwidth, textheight, the current position's move).
long long scaled(long long units) {
    int m = scaleMult[state.charSize], d = scaleDiv[state.charSize];
    long long n = 2 * units * m + d;
    return n >= 0 ? n / (2 * d) : -((-n + 2 * d - 1) / (2 * d));
}

// A font length in pixels at the current size, cut toward zero as integer arithmetic does:
// where the strokes go. Each character starts where the cut advances of those before it put
// it, and its points are cut offsets from there and from the baseline, which is how the
// artists' fill seeds meet the insides of letters.
long long scaledDown(long long units) {
    return units * scaleMult[state.charSize] / scaleDiv[state.charSize];
}

// The advance of the text before character k, in pixels.
long long advanceTo(const char* text, size_t k) {
    if (!stroked()) return 8LL * state.charSize * (long long)k;
    long long units = 0;
    for (size_t i = 0; i < k; ++i) units += currentStroke.width(uint8_t(text[i]));
    return scaled(units);
}

long long heightOf() { return stroked() ? scaled(currentStroke.capHeight) : 8LL * state.charSize; }

// The height by which text is placed across its line: a stroked font's cell reaches from its
// baseline up by the capitals' height and the descenders' depth together, so top-justified
// text has its baseline that far below y and its capitals the descenders' depth below y.
long long placedHeight() {
    return stroked() ? scaledDown(currentStroke.capHeight - currentStroke.descender) : 8LL * state.charSize;
}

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

// One stroke of a glyph: a thin solid line between two points of the text's frame.
void drawGlyphStroke(const Frame& frame, const Rect& clip, long long u1, long long v1, long long u2, long long v2) {
    long long x1, y1, x2, y2;
    frame.toScreen(u1, v1, x1, y1);
    frame.toScreen(u2, v2, x2, y2);
    drawStyledLine(clip, x1, y1, x2, y2, 0xFFFF, NORM_WIDTH);
}

void drawStrokeText(const Frame& frame, const char* text, size_t length, long long vBase, const Rect& clip) {
    const StrokeFont& f = currentStroke;
    long long origin = 0;  // where the character starts along the text, in pixels
    for (size_t k = 0; k < length; ++k) {
        uint8_t c = uint8_t(text[k]);
        if (!f.has(c)) continue;
        // Skip characters wholly outside the clip rectangle (a font unit of margin all round).
        long long ax, ay, bx, by;
        frame.toScreen(origin - scaled(64), vBase - scaled(64), ax, ay);
        frame.toScreen(origin + scaled(128), vBase + scaled(64), bx, by);
        if (std::max(ax, bx) < clip.left || std::min(ax, bx) > clip.right || std::max(ay, by) < clip.top ||
            std::min(ay, by) > clip.bottom) {
            origin += scaledDown(f.width(c));
            continue;
        }
        long long penU = 0, penV = 0;
        bool havePen = false;
        for (uint32_t p = f.strokes(c); p + 1 < f.bytes; p += 2) {
            uint8_t b1 = f.data[p], b2 = f.data[p + 1];
            if (!(b1 & 0x80)) break;  // end of the character
            int fx = int8_t(uint8_t(b1 << 1)) >> 1, fy = int8_t(uint8_t(b2 << 1)) >> 1;
            long long u = origin + scaledDown(fx), v = vBase - scaledDown(fy);
            if ((b2 & 0x80) && havePen) drawGlyphStroke(frame, clip, penU, penV, u, v);
            penU = u;
            penV = v;
            havePen = true;
        }
        origin += scaledDown(f.width(c));
    }
}

}  // namespace

namespace detail {

void drawText(int x, int y, const char* text) {
    size_t length = std::strlen(text);
    if (length == 0) return;
    long long width = advanceTo(text, length), height = placedHeight();
    Frame frame{(long long)state.view.left + x, (long long)state.view.top + y, state.direction == VERT_DIR};
    // Justification is on the screen's axes: horizontal places the text box's left, middle or
    // right at x, vertical its top, middle or bottom at y. A stroked font's box stands on the
    // baseline (see placedHeight). Vertical text reads upwards, so its box is `height` wide and
    // `width` tall and the text starts at the box's bottom.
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
