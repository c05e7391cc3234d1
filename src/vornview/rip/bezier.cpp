// Bezier curves for the RIP command Z: direct evaluation of the Bernstein weights for
// counts up to 64, midpoint splitting into 16 pieces above. All arithmetic is single
// precision, every intermediate kept in a float, as the viewer always drew them.
#include "vornview/rip/bezier.h"

#include "pc/dos/dos.h"
#include "vornview/rip/rip_calls.h"

namespace rip {
namespace {

constexpr int floatsPerCurve = 8;
constexpr int fineLevels = 4;

// Coordinates reach BGI truncated toward zero and kept to 16 bits.
int toCoordinate(float v) { return int16_t(int32_t(v)); }

}  // namespace

void drawBezier(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t x4,
                int16_t y4, int count) {
    ripCalls.moveto(x1, y1);
    // A count of 0 (or less) has no step: the curve is not drawn and only the start point is taken.
    if (count <= 0) return;
    const float step = 1.0f / float(count);
    float t = step;
    for (int i = 0; i < count; ++i) {
        // The last point is taken at t = 1 exactly: the accumulated parameter may fall short
        // of 1 and leave the curve a pixel before its end point, a hole in an outline.
        if (i == count - 1) t = 1.0f;
        const float t2 = t * t;
        const float t3 = t2 * t;
        float b0 = -t3 + 3.0f * t2;
        b0 = b0 - 3.0f * t;
        b0 = b0 + 1.0f;
        float b1 = 3.0f * t3 - 6.0f * t2;
        b1 = b1 + 3.0f * t;
        const float b2 = -3.0f * t3 + 3.0f * t2;
        const float b3 = t3;
        float x = float(x1) * b0 + float(x2) * b1;
        x = x + float(x3) * b2;
        x = x + float(x4) * b3;
        float y = float(y1) * b0 + float(y2) * b1;
        y = y + float(y3) * b2;
        y = y + float(y4) * b3;
        ripCalls.lineto(toCoordinate(x), toCoordinate(y));
        t = t + step;
    }
}

float* halveBeziers(float* destination, const float* source, int level) {
    const int curves = 1 << (level - 1);
    for (int i = 0; i < curves; ++i) {
        const float* p = source + i * floatsPerCurve;
        float* left = destination + 2 * i * floatsPerCurve;
        float* right = left + floatsPerCurve;
        for (int c = 0; c < 2; ++c) {  // x, then y
            const float p0 = p[c], p1 = p[2 + c], p2 = p[4 + c], p3 = p[6 + c];
            const float a = (p0 + p1) / 2.0f;
            const float b = (p1 + p2) / 2.0f;
            const float cc = (p2 + p3) / 2.0f;
            const float d = (a + b) / 2.0f;
            const float e = (b + cc) / 2.0f;
            const float m = (d + e) / 2.0f;
            left[c] = p0;
            left[2 + c] = a;
            left[4 + c] = d;
            left[6 + c] = m;
            right[c] = m;
            right[2 + c] = e;
            right[4 + c] = cc;
            right[6 + c] = p3;
        }
    }
    return destination;
}

void drawBezierFine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t x4,
                    int16_t y4) {
    constexpr size_t curveBytes = floatsPerCurve * sizeof(float);
    float* curves = static_cast<float*>(pc::dos::heapAlloc(curveBytes));
    // Without memory for the pieces the curve is not drawn.
    if (!curves) return;
    const float start[floatsPerCurve] = {float(x1), float(y1), float(x2), float(y2),
                                         float(x3), float(y3), float(x4), float(y4)};
    for (int k = 0; k < floatsPerCurve; ++k) curves[k] = start[k];
    for (int level = 1; level <= fineLevels; ++level) {
        float* halves = static_cast<float*>(pc::dos::heapAlloc(curveBytes << level));
        if (!halves) {
            pc::dos::heapFree(curves);
            return;
        }
        halveBeziers(halves, curves, level);
        pc::dos::heapFree(curves);
        curves = halves;
    }
    ripCalls.moveto(toCoordinate(curves[0]), toCoordinate(curves[1]));
    for (int k = 0; k < (floatsPerCurve << fineLevels); k += 2) {
        ripCalls.lineto(toCoordinate(curves[k]), toCoordinate(curves[k + 1]));
    }
    pc::dos::heapFree(curves);
}

}  // namespace rip
