// The picture enlarged on its way to the writer: each pixel a whole number of times across
// and each row as many times as the scale and the aspect stretch give, nearest neighbour.
// Generic in bytes per pixel, so that palette and RGB pictures go through the same rows.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace render {

struct ScaleRule {
    int factor = 1;                      // whole factor across and down, 1-8
    int stretchNum = 1, stretchDen = 1;  // rows stretched by num/den before the factor
    bool identity() const { return factor == 1 && stretchNum == stretchDen; }
};

// The vertical stretch that shows a screen of width x height pixels at 4:3, as a CRT did:
// 6/5 for 640 x 400 (400 lines shown as 480), 27/20 for 720 x 400, 48/35 for 640 x 350,
// 1/1 for 640 x 480. Never less than 1/1: a picture is never squeezed.
ScaleRule aspectStretch(int screenWidth, int screenHeight);

int scaledWidth(int width, const ScaleRule& rule);
// floor(height * stretch * factor): source row r becomes output rows
// [floor(r * s), floor((r + 1) * s)) with s = factor * num / den.
int scaledHeight(int height, const ScaleRule& rule);

// Takes the source rows in order and hands each output row on; false when `out` refuses one.
class RowScaler {
public:
    using RowOut = std::function<bool(const uint8_t* pixels)>;
    RowScaler(int width, int bytesPerPixel, const ScaleRule& rule, RowOut out);
    bool row(const uint8_t* pixels);

private:
    int width_, bytesPerPixel_;
    ScaleRule rule_;
    RowOut out_;
    int64_t sourceRow_ = 0;
    std::vector<uint8_t> wide_;
};

}  // namespace render
