// Cubic Bezier curves drawn as chains of straight lines, in single precision.
#pragma once
#include <cstdint>

namespace rip {

// Evaluates the curve at count evenly spaced parameters, accumulating the parameter but
// taking the last point at t = 1, and joins the points with lineto; the current position
// ends at the end point.
void drawBezier(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t x4,
                int16_t y4, int count);
// Splits the curve four times at its midpoint and joins the 64 control points of the 16
// pieces; the current position ends at the end point.
void drawBezierFine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t x4,
                    int16_t y4);
// Splits each of the 2^(level-1) curves of source (8 floats each: x0 y0 x1 y1 x2 y2 x3 y3)
// into two; the halves of curve i land at 2i and 2i+1 of destination, which is returned.
float* halveBeziers(float* destination, const float* source, int level);

}  // namespace rip
