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

// The half-width of an ellipse with radii a, b at row j (0..b) from its centre.
struct EllipseRows {
    long long a, b;
    long long halfWidth(long long j) const {
        if (j > b) return -1;
        if (b == 0) return a;
        double t = double(j) / double(b);
        return (long long)std::floor(double(a) * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5);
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

// The outline of an ellipse, or of the part of it inside an angle range, into a batch:
// row by row, each row taking the pixels between its half-width and the next row's, so the
// outline is connected. Only rows and columns inside the clip rectangle are visited.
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
        // Each row's half-width is also the previous row's next one: worked out once.
        long long width = jLow <= jHigh ? rows.halfWidth(jLow) : 0;
        for (long long j = jLow; j <= jHigh; ++j) {
            const long long to = width;
            const long long next = j == b ? 0 : rows.halfWidth(j + 1);
            width = next;
            if (half == 1 && j == 0) continue;  // the middle row belongs to the upper half
            long long y = half == 0 ? cy - j : cy + j;
            long long from = j == b ? 0 : next + 1;
            if (from > to) from = to;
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

void drawEllipse(long long cx, long long cy, long long a, long long b, const AngleRange& range) {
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

// The point of an ellipse at an angle, rounded to the pixel.
void ellipsePoint(long long cx, long long cy, long long a, long long b, double degrees, long long& x, long long& y) {
    double t = degrees * pi / 180.0;
    x = cx + (long long)std::llround(double(a) * std::cos(t));
    y = cy - (long long)std::llround(double(b) * std::sin(t));
}

// A pie slice of an ellipse: the wedge filled, then its arc and the two solid radii outlined.
void drawSector(long long cx, long long cy, long long a, long long b, int stangle, int endangle) {
    AngleRange range = angleRange(stangle, endangle);
    // The wedge as a polygon: the centre and points along the arc, a pixel or two apart.
    double sweep = range.end - range.start;
    double perimeter = 2 * pi * double(std::max(a, b));
    long long steps = std::clamp<long long>((long long)(sweep / 360.0 * perimeter / 2), 4, 4096);
    polyXs.clear();
    polyYs.clear();
    polyXs.push_back(cx);
    polyYs.push_back(cy);
    for (long long i = 0; i <= steps; ++i) {
        long long x, y;
        ellipsePoint(cx, cy, a, b, range.start + sweep * double(i) / double(steps), x, y);
        polyXs.push_back(x);
        polyYs.push_back(y);
    }
    beginDraw();
    fillPolygon(polyXs.data(), polyYs.data(), int(polyXs.size()));
    preparePlot(state.colour, false);
    Rect clip = clipRect();
    {
        PixelBatch batch(clip);
        outlineInto(batch, clip, cx, cy, a, b, range, state.thickness);
    }
    if (!range.full()) {
        // The radii are always solid: a pie slice takes no line pattern.
        constexpr uint16_t solid = 0xFFFF;
        long long x, y;
        ellipsePoint(cx, cy, a, b, range.start, x, y);
        drawStyledLine(clip, cx, cy, x, y, solid, state.thickness);
        ellipsePoint(cx, cy, a, b, range.end, x, y);
        drawStyledLine(clip, cx, cy, x, y, solid, state.thickness);
    }
    endDraw();
}

}  // namespace

void fillPolygon(const long long* xs, const long long* ys, int count) {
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
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            double x1 = std::ceil(crossings[k] - 1e-9), x2 = std::floor(crossings[k + 1] + 1e-9);
            x1 = std::max(x1, double(clip.left));
            x2 = std::min(x2, double(clip.right));
            if (x1 <= x2) fillSpan(int(y), int(x1), int(x2), state.fillPattern[y & 7]);
        }
    }
}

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
