// 8X8FONT: the glyph data, generated from assets/intro/font.txt.
#include "memberlist/8x8font.h"

namespace intro {

#include "intro/8x8font_data.inc"

}  // namespace intro
