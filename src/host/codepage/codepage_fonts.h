// The ROM fonts of the DOS code pages, generated at build time (tools/fontgen --codepages)
// from the same IBM faces as the video BIOS's code page 437 fonts, for the render: a
// picture whose SAUCE record or command line names a code page is shown in its font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace codepage {

struct CodePageFont {
    int page;
    const uint8_t* font8x16;  // 256 glyphs each, one byte per scan line, bit 7 leftmost
    const uint8_t* font8x14;
    const uint8_t* font8x8;
    int glyphsFromFace;  // of the bytes 80h-FFh, those drawn from the face rather than 437's font
    int glyphsLacking;   // characters of the page the 8x16 face does not draw (437's glyph kept)
};

extern const CodePageFont codePageFonts[];
extern const int codePageFontCount;

// The font of a code page, or nullptr when there is none.
const CodePageFont* findCodePage(int page);
// The glyphs of the given height (16, 14 or 8; others give 16).
const uint8_t* glyphsOf(const CodePageFont& font, int height);
// The pages there are fonts for, ascending, as "437, 737, ...".
std::string codePageList();

}  // namespace codepage
