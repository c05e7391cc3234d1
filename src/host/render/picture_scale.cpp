// Nearest-neighbour enlargement of the picture rows, and the 4:3 stretch of a display mode.
#include "host/render/picture_scale.h"

#include <cstring>
#include <numeric>

namespace render {

ScaleRule aspectStretch(int screenWidth, int screenHeight) {
    ScaleRule rule;
    if (screenWidth <= 0 || screenHeight <= 0) return rule;
    // The stretch is 3 × width over 4 × height: 640 x 400 gives 1920/1600, reduced by their gcd
    // 320 to 6/5.
    const int64_t num = 3 * int64_t(screenWidth), den = 4 * int64_t(screenHeight);
    // A screen already 4:3 or taller (640 x 480: 1920 = 1920) keeps 1/1, so nothing is squeezed.
    if (num <= den) return rule;
    const int64_t common = std::gcd(num, den);
    rule.stretchNum = int(num / common);
    rule.stretchDen = int(den / common);
    return rule;
}

namespace {

// The output rows before source row `row`.
int64_t rowsBefore(int64_t row, const ScaleRule& rule) {
    // Multiplying before dividing floors the whole product in 64 bits: factor 2 and 6/5 give 0, 2,
    // 4, 7 for rows 0 to 3.
    return row * rule.factor * rule.stretchNum / rule.stretchDen;
}

}  // namespace

int scaledWidth(int width, const ScaleRule& rule) { return width * rule.factor; }

int scaledHeight(int height, const ScaleRule& rule) { return int(rowsBefore(height, rule)); }

RowScaler::RowScaler(int width, int bytesPerPixel, const ScaleRule& rule, RowOut out)
    : width_(width), bytesPerPixel_(bytesPerPixel), rule_(rule), out_(std::move(out)) {
    // The widened row is held only when pixels repeat across; with factor 1 the source row goes on
    // unchanged.
    if (rule_.factor > 1) wide_.resize(size_t(width_) * size_t(bytesPerPixel_) * size_t(rule_.factor));
}

bool RowScaler::row(const uint8_t* pixels) {
    // With factor 2 and 6/5, source row 2 becomes 7 - 4 = 3 output rows.
    const int64_t copies = rowsBefore(sourceRow_ + 1, rule_) - rowsBefore(sourceRow_, rule_);
    ++sourceRow_;
    const uint8_t* line = pixels;
    if (rule_.factor > 1) {
        const size_t pixelBytes = size_t(bytesPerPixel_);
        uint8_t* to = wide_.data();
        for (int x = 0; x < width_; ++x, pixels += pixelBytes)
            for (int i = 0; i < rule_.factor; ++i, to += pixelBytes) std::memcpy(to, pixels, pixelBytes);
        line = wide_.data();
    }
    for (int64_t i = 0; i < copies; ++i)
        if (!out_(line)) return false;
    return true;
}

}  // namespace render
