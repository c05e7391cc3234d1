// Lookups in the generated table of code-page fonts.
#include "host/codepage/codepage_fonts.h"

namespace codepage {

const CodePageFont* findCodePage(int page) {
    // Linear scan in table order, so if a page appears twice the first entry is returned.
    for (int i = 0; i < codePageFontCount; ++i)
        if (codePageFonts[i].page == page) return &codePageFonts[i];
    return nullptr;
}

const uint8_t* glyphsOf(const CodePageFont& font, int height) {
    // Any height other than 8 or 14, such as 12, falls through to the 8x16 glyphs.
    return height == 8 ? font.font8x8 : height == 14 ? font.font8x14 : font.font8x16;
}

std::string codePageList() {
    std::string list;
    // A separator goes before every number except the first, giving "437, 737"; an empty table
    // gives an empty string.
    for (int i = 0; i < codePageFontCount; ++i)
        list += (list.empty() ? "" : ", ") + std::to_string(codePageFonts[i].page);
    return list;
}

}  // namespace codepage
