// The code pages' fonts as fontgen draws them: every page the field's converters offer is
// there in three heights, its lower half and the characters it shares with 437 are the ROM
// font's glyphs, and its own characters are the face's (checked through glyphs that must be
// alike or unlike).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/codepage/codepage_fonts.h"
#include "pc/video/cp437.h"
#include "pc/video/romfont.h"

namespace {

const int heights[] = {16, 14, 8};

const uint8_t* glyph(int page, int height, int code) {
    const codepage::CodePageFont* font = codepage::findCodePage(page);
    EXPECT_NE(font, nullptr) << page;
    return font ? codepage::glyphsOf(*font, height) + code * height : nullptr;
}

bool sameGlyph(const uint8_t* a, const uint8_t* b, int height) { return std::memcmp(a, b, size_t(height)) == 0; }

bool blank(const uint8_t* a, int height) { return std::all_of(a, a + height, [](uint8_t row) { return row == 0; }); }

TEST(CodePageFonts, EveryPageOfTheConvertersIsThereInOrder) {
    for (int page : {437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 865, 866, 869})
        EXPECT_NE(codepage::findCodePage(page), nullptr) << page;
    EXPECT_EQ(codepage::findCodePage(0), nullptr);
    EXPECT_EQ(codepage::findCodePage(1252), nullptr);
    for (int i = 1; i < codepage::codePageFontCount; ++i)
        EXPECT_LT(codepage::codePageFonts[i - 1].page, codepage::codePageFonts[i].page);
    EXPECT_EQ(codepage::codePageList().rfind("437, 737, 775, 850", 0), 0u) << codepage::codePageList();
}

TEST(CodePageFonts, LowerHalfAndSharedCharactersAreTheRomFonts) {
    for (int i = 0; i < codepage::codePageFontCount; ++i) {
        const codepage::CodePageFont& font = codepage::codePageFonts[i];
        for (int height : heights) {
            const uint8_t* rom = pc::romfont::glyph(height, 0);
            const uint8_t* glyphs = codepage::glyphsOf(font, height);
            ASSERT_EQ(std::memcmp(glyphs, rom, size_t(128 * height)), 0) << font.page << " 8x" << height;
            if (font.page == 437) EXPECT_EQ(std::memcmp(glyphs, rom, size_t(256 * height)), 0) << "8x" << height;
        }
    }
    // Box drawing and blocks at 437's places in the Western pages.
    for (int page : {850, 852, 857, 865, 866})
        for (int code : {0xB0, 0xB3, 0xC4, 0xC9, 0xDB})
            for (int height : heights)
                EXPECT_TRUE(sameGlyph(glyph(page, height, code), pc::romfont::glyph(height, uint8_t(code)), height))
                    << page << " " << std::hex << code;
}

// Glyphs that are the same character in two pages, or a letter drawn like a Latin one.
struct SameCase {
    int page, code;
    int otherPage, otherCode;  // otherPage 0: the ROM's 437 glyph
};

TEST(CodePageFonts, KnownCharactersLandWhereTheirPageHasThem) {
    const SameCase same[] = {
        {850, 0x9B, 865, 0x9B},  // ø
        {850, 0x9D, 865, 0x9D},  // Ø
        {858, 0x9B, 850, 0x9B},  // ø
        {850, 0x80, 0, 0x80},    // Ç
        {866, 0x80, 0, 'A'},     // Cyrillic А drawn as A
        {866, 0xAE, 0, 'o'},     // Cyrillic о drawn as o
        {737, 0x80, 0, 'A'},     // Greek Α drawn as A
        {737, 0x81, 0, 'B'},     // Greek Β drawn as B
        {855, 0xDB, 0, 0xDB},    // full block
    };
    for (const SameCase& c : same) {
        const uint8_t* other =
            c.otherPage ? glyph(c.otherPage, 16, c.otherCode) : pc::romfont::glyph(16, uint8_t(c.otherCode));
        EXPECT_TRUE(sameGlyph(glyph(c.page, 16, c.code), other, 16)) << c.page << " " << std::hex << c.code;
    }
    // A page's own letters are not the 437 glyph of their byte and not blank.
    const struct {
        int page, code;
    } own[] = {{850, 0x9B}, {850, 0xD0}, {852, 0x85}, {857, 0x8D}, {860, 0x84}, {861, 0x8B}, {862, 0x80},
               {863, 0x84}, {865, 0xAF}, {866, 0xE0}, {869, 0xD6}, {775, 0x80}, {737, 0xE0}, {855, 0x80}};
    for (const auto& c : own)
        for (int height : heights) {
            const uint8_t* g = glyph(c.page, height, c.code);
            EXPECT_FALSE(sameGlyph(g, pc::romfont::glyph(height, uint8_t(c.code)), height))
                << c.page << " " << std::hex << c.code << " 8x" << std::dec << height;
            EXPECT_FALSE(blank(g, height)) << c.page << " " << std::hex << c.code;
        }
    // ø is an o with a stroke through it: every dot of o and more.
    const uint8_t* o = pc::romfont::glyph(16, 'o');
    const uint8_t* slashed = glyph(850, 16, 0x9B);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(slashed[y] & o[y], o[y]) << "row " << y;
}

TEST(CodePageFonts, BytesAPageLeavesUndefinedKeepTheirGlyphFrom437) {
    for (int height : heights) {
        for (int code : {0xD5, 0xE7, 0xF2})
            EXPECT_TRUE(sameGlyph(glyph(857, height, code), pc::romfont::glyph(height, uint8_t(code)), height)) << code;
        for (int code : {0x80, 0x81, 0x85, 0x93})
            EXPECT_TRUE(sameGlyph(glyph(869, height, code), pc::romfont::glyph(height, uint8_t(code)), height)) << code;
    }
    // The face draws every character of the pages it keeps.
    for (int i = 0; i < codepage::codePageFontCount; ++i) {
        EXPECT_EQ(codepage::codePageFonts[i].glyphsLacking, 0) << codepage::codePageFonts[i].page;
        EXPECT_EQ(codepage::codePageFonts[i].glyphsFromFace == 0, codepage::codePageFonts[i].page == 437);
    }
}

}  // namespace
