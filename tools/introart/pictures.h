// The four pictures of the intro, each with its palette.
#pragma once
#include <array>
#include <map>
#include <string>

#include "canvas.h"

namespace introart {

// A glyph of the scroller font: eight rows of '#' and '.', as in assets/intro/font.txt.
using GlyphRows = std::array<std::string, 8>;
using Font = std::map<int, GlyphRows>;

struct Scene {
    Palette palette;
    Picture picture;
};

// s95_2: the VORNAX logo over a nebula and a ringed planet; band at the bottom.
Scene planetScene(const Font& font);
// s95_3: a city skyline at dusk over the water; band at the top.
Scene skylineScene(const Font& font);
// s95_4: a plasma crossed by copper bars; band at the bottom.
Scene plasmaScene(const Font& font);
// s95_5: mountains at dawn over a lake, pines in front; band at the top.
Scene landscapeScene(const Font& font);

}  // namespace introart
