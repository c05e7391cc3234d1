// Builds the video BIOS's ROM fonts of code page 437 (8x16, 8x14, 8x8) from TrueType
// conversions of IBM's ROM fonts and writes them as a C++ source for the pc_video library.
//
//   fontgen <VGA 8x16 .ttf> <EGA 8x14 .ttf> <BIOS 8x8 .ttf> <out.cpp>
//
// Each font draws every pixel as a square of font units and spans the cell from its
// descender to its ascender, so it is rasterised in one bit per pixel at the size where a
// square is one pixel, and each glyph sits in the cell by the font's ascender.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/video/cp437.h"

namespace {

constexpr int cellWidth = 8;

// A ROM font and the code points that hold its ROM glyph where the TrueType font, which
// adds a full Greek alphabet, redraws code page 437's own letter for that alphabet.
struct RomFace {
    const char* name;
    int height;
    std::map<int, char32_t> romGlyphAt;
};

const RomFace vga8x16{"8x16 font", 16,
                      {{0xE0, 0x0251}, {0xE2, 0x1D26}, {0xE5, 0x01A1}, {0xE7, 0x1D1B},
                       {0xEA, 0x2126}, {0xED, 0x2205}, {0xEE, 0x2208}}};
const RomFace ega8x14{"8x14 font", 14,
                      {{0xE0, 0x0251}, {0xE1, 0x03D0}, {0xE2, 0x1D26}, {0xE3, 0x1D28}, {0xE4, 0x2211},
                       {0xE5, 0x01A1}, {0xE7, 0x1D1B}, {0xE8, 0x0278}, {0xEA, 0x2126}, {0xED, 0x2205},
                       {0xEE, 0x2208}}};
const RomFace bios8x8{"8x8 font", 8,
                      {{0xE0, 0x0251}, {0xE1, 0x03D0}, {0xE3, 0x1D28}, {0xE4, 0x2211}, {0xE5, 0x01A1},
                       {0xE7, 0x1D1B}, {0xE8, 0x0278}, {0xEA, 0x2126}, {0xEB, 0x1E9F}, {0xED, 0x2205},
                       {0xEE, 0x2208}}};

std::string glyphName(const RomFace& face, int code, char32_t unicode) {
    char text[64];
    std::snprintf(text, sizeof text, "%s: glyph %02Xh (U+%04X)", face.name, code, unsigned(unicode));
    return text;
}

class TrueTypeFont {
public:
    TrueTypeFont(FT_Library library, const std::string& path) {
        if (FT_New_Face(library, path.c_str(), 0, &face_)) throw std::runtime_error("cannot open " + path);
    }
    ~TrueTypeFont() { FT_Done_Face(face_); }
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;
    FT_Face get() const { return face_; }

private:
    FT_Face face_ = nullptr;
};

// Sets the size at which one of the font's squares is one pixel and returns the
// ascender in pixels; fails unless the font's metrics are whole squares.
int setPixelSize(FT_Face face, const RomFace& rom) {
    long cellUnits = long(face->ascender) - face->descender;
    if (cellUnits <= 0 || cellUnits % rom.height != 0)
        throw std::runtime_error(std::string(rom.name) + ": ascender and descender do not span whole lines");
    long unitsPerPixel = cellUnits / rom.height;
    if (face->units_per_EM % unitsPerPixel != 0 || face->ascender % unitsPerPixel != 0)
        throw std::runtime_error(std::string(rom.name) + ": pixels are not whole font units");
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(face->units_per_EM / unitsPerPixel)))
        throw std::runtime_error(std::string(rom.name) + ": cannot set the pixel size");
    return int(face->ascender / unitsPerPixel);
}

// One glyph as rows of bits, bit 7 leftmost; its ink must lie inside the 8-pixel cell.
std::vector<uint8_t> renderGlyph(FT_Face face, const RomFace& rom, int ascender, int code, char32_t unicode) {
    std::vector<uint8_t> rows(size_t(rom.height), 0);
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(unicode));
    if (index == 0) throw std::runtime_error(glyphName(rom, code, unicode) + " is not in the font");
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
        throw std::runtime_error(glyphName(rom, code, unicode) + " cannot be rendered");
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (slot->advance.x != cellWidth * 64) throw std::runtime_error(glyphName(rom, code, unicode) + " is not 8 pixels wide");
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        throw std::runtime_error(glyphName(rom, code, unicode) + " is not one bit per pixel");
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const uint8_t* line = bitmap.buffer + long(r) * bitmap.pitch;
        int y = ascender - slot->bitmap_top + int(r);
        for (unsigned c = 0; c < bitmap.width; ++c) {
            if (!(line[c / 8] & (0x80 >> (c % 8)))) continue;
            int x = slot->bitmap_left + int(c);
            if (y < 0 || y >= rom.height || x < 0 || x >= cellWidth)
                throw std::runtime_error(glyphName(rom, code, unicode) + " reaches outside the cell");
            rows[size_t(y)] |= uint8_t(0x80 >> x);
        }
    }
    return rows;
}

// Line and block characters must reach the cell's edges so that they join across cells:
// the full block fills it, the vertical line runs from top to bottom, the horizontal
// line from left to right.
void checkJoins(const std::vector<uint8_t>& font, const RomFace& rom) {
    auto rowsOf = [&](int code) { return font.begin() + long(code) * rom.height; };
    bool block = true, vertical = true, horizontal = false;
    for (int y = 0; y < rom.height; ++y) {
        block = block && rowsOf(0xDB)[y] == 0xFF;
        vertical = vertical && rowsOf(0xB3)[y] != 0;
        horizontal = horizontal || rowsOf(0xC4)[y] == 0xFF;
    }
    if (!block || !vertical || !horizontal)
        throw std::runtime_error(std::string(rom.name) + ": line and block characters do not fill the cell");
}

// The 256 glyphs in code page 437 order; NUL is blank.
std::vector<uint8_t> buildFont(FT_Library library, const std::string& path, const RomFace& rom) {
    TrueTypeFont face(library, path);
    int ascender = setPixelSize(face.get(), rom);
    std::vector<uint8_t> out(size_t(rom.height), 0);
    for (int code = 1; code < 256; ++code) {
        auto special = rom.romGlyphAt.find(code);
        char32_t unicode = special != rom.romGlyphAt.end() ? special->second : pc::cp437ToUnicode[code];
        std::vector<uint8_t> rows = renderGlyph(face.get(), rom, ascender, code, unicode);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    checkJoins(out, rom);
    return out;
}

void writeArray(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes, int perGlyph) {
    out << "const uint8_t " << name << "[" << bytes.size() << "] = {\n";
    char hex[8];
    for (size_t i = 0; i < bytes.size(); i += size_t(perGlyph)) {
        out << "    ";
        for (int j = 0; j < perGlyph; ++j) {
            std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i + size_t(j)]);
            out << hex;
        }
        std::snprintf(hex, sizeof hex, "%02X", unsigned(i / size_t(perGlyph)));
        out << "  // " << hex << "\n";
    }
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen <8x16.ttf> <8x14.ttf> <8x8.ttf> <out.cpp>\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "fontgen: cannot start FreeType\n");
        return 1;
    }
    int status = 0;
    try {
        std::vector<uint8_t> font16 = buildFont(library, argv[1], vga8x16);
        std::vector<uint8_t> font14 = buildFont(library, argv[2], ega8x14);
        std::vector<uint8_t> font8 = buildFont(library, argv[3], bios8x8);

        std::ostringstream text;
        text << "// Generated by tools/fontgen from " << argv[1] << ", " << argv[2] << " and " << argv[3]
             << "; do not edit.\n"
             << "#include \"pc/video/romfont.h\"\n\nnamespace pc::romfont {\n\n";
        writeArray(text, "font8x16", font16, 16);
        writeArray(text, "font8x14", font14, 14);
        writeArray(text, "font8x8", font8, 8);
        text << "}  // namespace pc::romfont\n";

        std::ofstream out(argv[4], std::ios::binary);
        out << text.str();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        status = 1;
    }
    FT_Done_FreeType(library);
    return status;
}
