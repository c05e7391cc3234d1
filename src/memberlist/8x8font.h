// 8X8FONT: the scroller's glyphs, 8 rows of 8 bytes each (byte 8y + x is row y, column
// x; zero is background, anything else ink), named after their character codes.
#pragma once
#include <cstdint>

namespace intro {

extern const uint8_t char32[64], char33[64], char34[64], char35[64], char36[64], char37[64], char38[64], char39[64];
extern const uint8_t char40[64], char41[64], char42[64], char43[64], char44[64], char45[64], char46[64], char47[64];
extern const uint8_t char48[64], char49[64], char50[64], char51[64], char52[64], char53[64], char54[64], char55[64];
extern const uint8_t char56[64], char57[64], char58[64], char59[64], char60[64], char61[64], char62[64], char63[64];
extern const uint8_t char64[64], char65[64], char66[64], char67[64], char68[64], char69[64], char70[64], char71[64];
extern const uint8_t char72[64], char73[64], char74[64], char75[64], char76[64], char77[64], char78[64], char79[64];
extern const uint8_t char80[64], char81[64], char82[64], char83[64], char84[64], char85[64], char86[64], char87[64];
extern const uint8_t char88[64], char89[64], char90[64], char91[64], char92[64], char93[64], char94[64], char95[64];
extern const uint8_t char124[64], char249[64], char250[64], char253[64];

// Every glyph with its code, for the program loader and for tests.
struct FontGlyph {
    int code;
    const uint8_t* bits;
};
constexpr int fontGlyphCount = 68;
extern const FontGlyph fontGlyphs[fontGlyphCount];

}  // namespace intro
