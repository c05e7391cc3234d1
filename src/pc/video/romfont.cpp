// Access to the generated ROM fonts (the glyph data is in romfont_data.cpp, built by fontgen).
#include "pc/video/romfont.h"

namespace pc::romfont {

const uint8_t* glyph(int height, uint8_t character) {
    switch (height) {
    case 8: return &font8x8[character * 8];
    case 14: return &font8x14[character * 14];
    default: return &font8x16[character * 16];
    }
}

}  // namespace pc::romfont
