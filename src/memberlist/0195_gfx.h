// 0195_GFX: the four palettes (256 entries of red, green, blue, 6-bit DAC values) and
// the eight half pictures (320 x 100 bytes each; _a is rows 0-99, _b rows 100-199).
#pragma once
#include <cstdint>

namespace intro {

constexpr int paletteBytes = 768;
constexpr int halfPictureBytes = 32000;

extern const uint8_t s95_2_pal[paletteBytes], s95_3_pal[paletteBytes], s95_4_pal[paletteBytes],
    s95_5_pal[paletteBytes];
extern const uint8_t s95_2_a[halfPictureBytes], s95_2_b[halfPictureBytes];
extern const uint8_t s95_3_a[halfPictureBytes], s95_3_b[halfPictureBytes];
extern const uint8_t s95_4_a[halfPictureBytes], s95_4_b[halfPictureBytes];
extern const uint8_t s95_5_a[halfPictureBytes], s95_5_b[halfPictureBytes];

}  // namespace intro
