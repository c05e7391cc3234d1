// Circles, arcs and ellipses, and the filled shapes: fillellipse, pieslice, sector and
// fillpoly. Angles are degrees counter-clockwise from 3 o'clock; a circle's vertical
// radius is its radius corrected by the mode's aspect ratio.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bgi/internal.h"

namespace bgi {
namespace detail {
namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<long long> polyXs, polyYs;
std::vector<double> crossings;

struct Edge {
    long long top, bottom;  // rows top..bottom - 1
    double x0, slope;       // x at the top row, change per row
};
std::vector<Edge> edges, active;
std::vector<long long> rowWidths;

// Radii come in as ints; a negative one is taken by its size.
long long radius(int r) { return std::llabs((long long)r); }

long long aspectRadius(long long r) {
    return (r * state.xAspect + state.yAspect / 2) / state.yAspect;
}

// The outline of an ellipse with radii a, b a row at a time: on row j (0..b above or below
// the centre) its pixels are the columns inner..outer from the centre. Where the curve is flat
// each column takes the row nearest it, where it is steep each row the column nearest it, as
// a midpoint walk draws an ellipse: the top and bottom are flat runs rather than a pixel, and
// a point of the curve rounded to the pixel is on the outline or beside it.
struct EllipseRows {
    long long a, b;
    // The distance from the centre of the curve at height y (0..b), in columns.
    double across(double y) const {
        const double t = y / double(b);
        return double(a) * std::sqrt(std::max(0.0, 1.0 - t * t));
    }
    void run(long long j, long long& inner, long long& outer) const {
        if (b == 0) {
            inner = 0;
            outer = a;
            return;
        }
        inner = outer = (long long)std::floor(across(double(j)) + 0.5);
        // The columns whose nearest row is j: the curve's height there is j - 1/2 up to j + 1/2.
        const long long first = double(j) + 0.5 >= double(b) ? 0 : (long long)std::floor(across(double(j) + 0.5)) + 1;
        const long long last = j == 0 ? a : (long long)std::floor(across(double(j) - 0.5));
        if (first <= last) {
            inner = std::min(inner, first);
            outer = std::max(outer, last);
        }
    }
    // How far row j reaches from the centre; -1 past the ellipse.
    long long halfWidth(long long j) const {
        if (j > b) return -1;
        long long inner, outer;
        run(j, inner, outer);
        return outer;
    }
};

// An angle range: from `start` counter-clockwise to `end`, both in degrees, end >= start.
struct AngleRange {
    double start = 0, end = 360;
    bool full() const { return end - start >= 360; }
    bool contains(double degrees) const {
        const double slack = 1e-9;
        if (degrees < start - slack) degrees += 360;
        return degrees >= start - slack && degrees <= end + slack;
    }
};

AngleRange angleRange(int stangle, int endangle) {
    AngleRange r;
    long long s = ((long long)stangle % 360 + 360) % 360;
    long long e = ((long long)endangle % 360 + 360) % 360;
    if (e < s) e += 360;
    // Angles 360 apart, such as 0 and 360, make the whole ellipse.
    if (e == s && stangle != endangle) e = s + 360;
    r.start = double(s);
    r.end = double(e);
    return r;
}

// The parametric angle of an outline pixel (dx right, dy up from the centre).
double pixelAngle(long long dx, long long dy, long long a, long long b) {
    double t = (a > 0 && b > 0) ? std::atan2(double(dy) * double(a), double(dx) * double(b))
                                : std::atan2(double(dy), double(dx));
    double degrees = t * 180.0 / pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// The pixel of an ellipse's outline nearest its point at an angle: the row of the rounded
// point, and on it the column nearest the rounded point among those the outline covers.
void outlinePoint(long long cx, long long cy, long long a, long long b, double degrees, long long& x, long long& y) {
    const double t = degrees * pi / 180.0;
    const long long up = (long long)std::llround(double(b) * std::sin(t));
    const long long across = (long long)std::llround(double(a) * std::cos(t));
    const EllipseRows rows{a, b};
    long long from, to;
    rows.run(std::min(std::llabs(up), b), from, to);
    const long long k = std::clamp(std::llabs(across), from, to);
    x = cx + (across < 0 ? -k : k);
    y = cy - up;
}

// The angle from `from` to `to` counter-clockwise, as near to `like` as a turn allows.
double sweepNear(double from, double to, double like) {
    double sweep = std::fmod(to - from + 720.0, 360.0);
    if (sweep - like > 180) sweep -= 360;
    if (like - sweep > 180) sweep += 360;
    return std::clamp(sweep, 0.0, 360.0);
}

// The end pixels of an arc over `asked` (on the outline, nearest the arc's rounded end
// points, where lines drawn to those points meet it) and the range of angles between them.
AngleRange arcEnds(long long cx, long long cy, long long a, long long b, const AngleRange& asked, long long& x0,
                   long long& y0, long long& x1, long long& y1) {
    outlinePoint(cx, cy, a, b, asked.start, x0, y0);
    outlinePoint(cx, cy, a, b, asked.end, x1, y1);
    AngleRange range;
    range.start = pixelAngle(x0 - cx, cy - y0, a, b);
    range.end = range.start + sweepNear(range.start, pixelAngle(x1 - cx, cy - y1, a, b), asked.end - asked.start);
    return range;
}

// The outline of an ellipse, or of the part of it inside an angle range, into a batch, row by
// row. Only rows and columns inside the clip rectangle are visited.
void outlineInto(PixelBatch& batch, const Rect& clip, long long cx, long long cy, long long a, long long b,
                 const AngleRange& range, int thickness) {
    EllipseRows rows{a, b};
    bool all = range.full();
    // Callers keep x and y within a pixel of the clip rectangle, so they fit an int.
    auto plotPoint = [&](long long x, long long y) {
        int ix = int(x), iy = int(y);
        batch.plot(ix, iy);
        if (thickness == THICK_WIDTH) {
            batch.plot(ix - 1, iy);
            batch.plot(ix + 1, iy);
            batch.plot(ix, iy - 1);
            batch.plot(ix, iy + 1);
        }
    };
    int margin = thickness == THICK_WIDTH ? 1 : 0;
    long long colLow = clip.left - margin, colHigh = clip.right + margin;
    // Rows of the upper half (y = cy - j) and the lower half (y = cy + j) that can be seen.
    for (int half = 0; half < 2; ++half) {
        long long jLow, jHigh;
        if (half == 0) {
            jLow = cy - (clip.bottom + margin);
            jHigh = cy - (clip.top - margin);
        } else {
            jLow = (clip.top - margin) - cy;
            jHigh = (clip.bottom + margin) - cy;
        }
        jLow = std::max(jLow, 0LL);
        jHigh = std::min(jHigh, b);
        for (long long j = jLow; j <= jHigh; ++j) {
            if (half == 1 && j == 0) continue;  // the middle row belongs to the upper half
            long long y = half == 0 ? cy - j : cy + j;
            long long from, to;
            rows.run(j, from, to);
            for (int side = 0; side < 2; ++side) {
                // Right side x = cx + k, left side x = cx - k, for k in from..to.
                long long kLow = from, kHigh = to;
                if (side == 0) {
                    kLow = std::max(kLow, colLow - cx);
                    kHigh = std::min(kHigh, colHigh - cx);
                } else {
                    kLow = std::max(kLow, cx - colHigh);
                    kHigh = std::min(kHigh, cx - colLow);
                    if (kLow == 0) kLow = 1;  // the middle column belongs to the right side
                }
                for (long long k = kLow; k <= kHigh; ++k) {
                    long long dx = side == 0 ? k : -k;
                    long long dy = half == 0 ? j : -j;
                    if (!all && !range.contains(pixelAngle(dx, dy, a, b))) continue;
                    plotPoint(cx + dx, y);
                }
            }
        }
    }
}

// An ellipse or an arc of it; an arc runs from and to the outline's pixels at its ends.
void drawEllipse(long long cx, long long cy, long long a, long long b, const AngleRange& asked) {
    AngleRange range = asked;
    if (!asked.full()) {
        long long x0, y0, x1, y1;
        range = arcEnds(cx, cy, a, b, asked, x0, y0, x1, y1);
    }
    beginDraw();
    preparePlot(state.colour, false);
    Rect clip = clipRect();
    {
        PixelBatch batch(clip);
        outlineInto(batch, clip, cx, cy, a, b, range, state.thickness);
    }
    endDraw();
}

void fillEllipseRows(long long cx, long long cy, long long a, long long b) {
    EllipseRows rows{a, b};
    Rect clip = clipRect();
    long long yLow = std::max<long long>(cy - b, clip.top), yHigh = std::min<long long>(cy + b, clip.bottom);
    // Rows above and below the centre have the same half-width: each is worked out once.
    const long long jLow = yLow <= cy && cy <= yHigh ? 0 : std::min(std::llabs(yLow - cy), std::llabs(yHigh - cy));
    const long long jHigh = std::max(std::llabs(yLow - cy), std::llabs(yHigh - cy));
    rowWidths.clear();
    if (yLow <= yHigh)
        for (long long j = jLow; j <= jHigh; ++j) rowWidths.push_back(rows.halfWidth(j));
    prepareFill(state.fillColour);
    for (long long y = yLow; y <= yHigh; ++y) {
        long long w = rowWidths[size_t(std::llabs(y - cy) - jLow)];
        long long x1 = std::max<long long>(cx - w, clip.left), x2 = std::min<long long>(cx + w, clip.right);
        if (x1 <= x2) fillSpan(int(y), int(x1), int(x2), state.fillPattern[y & 7]);
    }
}

// A polygon filled by the even-odd rule with the fill pattern and colour; within an ellipse,
// each row only as far as the ellipse's.
void fillPolygonWithin(const long long* xs, const long long* ys, int count, const EllipseRows* within, long long cx,
                       long long cy) {
    if (count < 2) return;
    Rect clip = clipRect();
    // Edges by their upper end; a row's crossings come from the edges active on it.
    edges.clear();
    for (int i = 0; i < count; ++i) {
        int j = i + 1 == count ? 0 : i + 1;
        if (ys[i] == ys[j]) continue;
        Edge e;
        bool down = ys[i] < ys[j];
        e.top = down ? ys[i] : ys[j];
        e.bottom = down ? ys[j] : ys[i];
        e.x0 = double(down ? xs[i] : xs[j]);
        e.slope = double((down ? xs[j] : xs[i]) - (down ? xs[i] : xs[j])) / double(e.bottom - e.top);
        if (e.bottom <= clip.top || e.top > clip.bottom) continue;
        edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    prepareFill(state.fillColour);
    active.clear();
    size_t next = 0;
    long long firstBottom = 0;  // the lowest lower end among the active edges
    for (long long y = clip.top; y <= clip.bottom; ++y) {
        // Rows with no edge on them draw nothing: on to the next edge's upper end.
        if (active.empty() && next < edges.size() && edges[next].top > y) y = std::min<long long>(edges[next].top, clip.bottom);
        while (next < edges.size() && edges[next].top <= y) {
            firstBottom = active.empty() ? edges[next].bottom : std::min(firstBottom, edges[next].bottom);
            active.push_back(edges[next++]);
        }
        // Each edge counts on the rows from its upper end up to, not including, its lower end.
        if (!active.empty() && firstBottom <= y) {
            active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge& e) { return e.bottom <= y; }),
                         active.end());
            for (size_t k = 0; k < active.size(); ++k)
                firstBottom = k == 0 ? active[k].bottom : std::min(firstBottom, active[k].bottom);
        }
        if (active.empty()) {
            if (next == edges.size()) break;
            continue;
        }
        crossings.clear();
        for (const Edge& e : active) crossings.push_back(e.x0 + e.slope * double(y - e.top));
        std::sort(crossings.begin(), crossings.end());
        // Spans within an ellipse end where its rows do.
        double low = double(clip.left), high = double(clip.right);
        if (within) {
            const long long w = within->halfWidth(std::llabs(y - cy));
            if (w < 0) continue;
            low = std::max(low, double(cx - w));
            high = std::min(high, double(cx + w));
        }
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            double x1 = std::ceil(crossings[k] - 1e-9), x2 = std::floor(crossings[k + 1] + 1e-9);
            x1 = std::max(x1, low);
            x2 = std::min(x2, high);
            if (x1 <= x2) fillSpan(int(y), int(x1), int(x2), state.fillPattern[y & 7]);
        }
    }
}

// A pie slice of an ellipse: the wedge filled, then its arc and the two solid radii outlined.
// The radii end on pixels of the outline and the arc runs between them, so the outline is
// closed; the fill is the wedge between the radii cut to the ellipse's rows, so it stays
// within the outline and never covers a pixel beside it.
void drawSector(long long cx, long long cy, long long a, long long b, int stangle, int endangle) {
    const AngleRange asked = angleRange(stangle, endangle);
    if (asked.full()) {
        beginDraw();
        fillEllipseRows(cx, cy, a, b);
        endDraw();
        drawEllipse(cx, cy, a, b, asked);
        return;
    }
    long long x0, y0, x1, y1;
    const AngleRange range = arcEnds(cx, cy, a, b, asked, x0, y0, x1, y1);

    // The wedge as a polygon: the centre, the radii carried on through their end pixels, and
    // points around far outside the ellipse.
    const double reach = 2.0 * double(a + b) + 8;
    const double g0 = std::atan2(double(cy - y0), double(x0 - cx)) * 180 / pi;
    const double g1 = std::atan2(double(cy - y1), double(x1 - cx)) * 180 / pi;
    const double turn = sweepNear(g0, g1, range.end - range.start);
    polyXs.assign(1, cx);
    polyYs.assign(1, cy);
    auto beyond = [&](long long x, long long y, double degrees) {
        const double length = std::hypot(double(x - cx), double(y - cy));
        if (length == 0) {
            polyXs.push_back(cx + (long long)std::llround(reach * std::cos(degrees * pi / 180)));
            polyYs.push_back(cy - (long long)std::llround(reach * std::sin(degrees * pi / 180)));
            return;
        }
        const long long times = (long long)std::ceil(reach / length);
        polyXs.push_back(cx + times * (x - cx));
        polyYs.push_back(cy + times * (y - cy));
    };
    beyond(x0, y0, g0);
    for (double g = 30; g < turn; g += 30) {
        polyXs.push_back(cx + (long long)std::llround(2 * reach * std::cos((g0 + g) * pi / 180)));
        polyYs.push_back(cy - (long long)std::llround(2 * reach * std::sin((g0 + g) * pi / 180)));
    }
    beyond(x1, y1, g1);

    beginDraw();
    const EllipseRows rows{a, b};
    fillPolygonWithin(polyXs.data(), polyYs.data(), int(polyXs.size()), &rows, cx, cy);
    preparePlot(state.colour, false);
    Rect clip = clipRect();
    {
        PixelBatch batch(clip);
        outlineInto(batch, clip, cx, cy, a, b, range, state.thickness);
    }
    // The radii are always solid: a pie slice takes no line pattern.
    constexpr uint16_t solid = 0xFFFF;
    drawStyledLine(clip, cx, cy, x0, y0, solid, state.thickness);
    drawStyledLine(clip, cx, cy, x1, y1, solid, state.thickness);
    endDraw();
}

}  // namespace

void fillPolygon(const long long* xs, const long long* ys, int count) { fillPolygonWithin(xs, ys, count, nullptr, 0, 0); }

void releaseFillBuffers() {
    releaseIfLarge(polyXs);
    releaseIfLarge(polyYs);
    releaseIfLarge(crossings);
    releaseIfLarge(edges);
    releaseIfLarge(active);
    releaseIfLarge(rowWidths);
}

}  // namespace detail

using namespace detail;

void circle(int x, int y, int radiusPixels) {
    if (!ready()) return;
    long long r = radius(radiusPixels);
    drawEllipse(absX(x), absY(y), r, aspectRadius(r), AngleRange{});
}

void arc(int x, int y, int stangle, int endangle, int radiusPixels) {
    if (!ready()) return;
    long long r = radius(radiusPixels);
    drawEllipse(absX(x), absY(y), r, aspectRadius(r), angleRange(stangle, endangle));
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (!ready()) return;
    drawEllipse(absX(x), absY(y), radius(xradius), radius(yradius), angleRange(stangle, endangle));
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (!ready()) return;
    long long cx = absX(x), cy = absY(y), a = radius(xradius), b = radius(yradius);
    beginDraw();
    fillEllipseRows(cx, cy, a, b);
    endDraw();
    drawEllipse(cx, cy, a, b, AngleRange{});
}

void pieslice(int x, int y, int stangle, int endangle, int radiusPixels) {
    if (!ready()) return;
    long long r = radius(radiusPixels);
    drawSector(absX(x), absY(y), r, aspectRadius(r), stangle, endangle);
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (!ready()) return;
    drawSector(absX(x), absY(y), radius(xradius), radius(yradius), stangle, endangle);
}

void fillpoly(int numpoints, const int* polypoints) {
    // Fewer than two points make no outline and no area: nothing is drawn.
    if (!ready() || !polypoints || numpoints < 2) return;
    polyXs.resize(size_t(numpoints));
    polyYs.resize(size_t(numpoints));
    for (int i = 0; i < numpoints; ++i) {
        polyXs[size_t(i)] = absX(polypoints[2 * i]);
        polyYs[size_t(i)] = absY(polypoints[2 * i + 1]);
    }
    beginDraw();
    fillPolygon(polyXs.data(), polyYs.data(), numpoints);
    // The outline closes the polygon, in the current line style and write mode.
    preparePlot(state.colour, state.writeMode == XOR_PUT);
    Rect clip = clipRect();
    for (int i = 0; i < numpoints; ++i) {
        int j = i + 1 == numpoints ? 0 : i + 1;
        drawStyledLine(clip, polyXs[size_t(i)], polyYs[size_t(i)], polyXs[size_t(j)], polyYs[size_t(j)],
                       state.linePattern, state.thickness);
    }
    endDraw();
}

}  // namespace bgi
