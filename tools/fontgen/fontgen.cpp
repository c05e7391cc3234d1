// Builds the video BIOS's ROM fonts of code page 437 (8x16, 8x14, 8x8) from TrueType
// conversions of IBM's ROM fonts and writes them as a C++ source for the pc_video library;
// with --codepages, the same faces for the other DOS code pages, for the render.
//
//   fontgen <VGA 8x16 .ttf> <EGA 8x14 .ttf> <BIOS 8x8 .ttf> <out.cpp>
//   fontgen --codepages <VGA 8x16 .ttf> <EGA 8x14 .ttf> <BIOS 8x8 .ttf> <tables.txt> <out.cpp>
//
// Each font draws every pixel as a square of font units and spans the cell from its
// descender to its ascender, so it is rasterised in one bit per pixel at the size where a
// square is one pixel, and each glyph sits in the cell by the font's ascender.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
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

// One code page's upper half (80h-FFh) as Unicode, -1 where the page leaves a byte undefined.
struct CodePageTable {
    int page = 0;
    bool optional = false;  // left out unless the faces draw all of it
    std::vector<long> upper;
};

std::vector<CodePageTable> readTables(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<CodePageTable> tables;
    std::string word;
    while (in >> word) {
        if (word == "page") {
            tables.emplace_back();
            in >> tables.back().page;
            if (in.peek() == ' ') {
                std::string rest;
                std::getline(in, rest);
                tables.back().optional = rest.find("optional") != std::string::npos;
            }
            continue;
        }
        if (tables.empty()) throw std::runtime_error(path + ": a code point before the first page");
        tables.back().upper.push_back(word == "-" ? -1 : std::stol(word, nullptr, 16));
    }
    for (const CodePageTable& t : tables)
        if (t.upper.size() != 128) throw std::runtime_error(path + ": code page " + std::to_string(t.page) + " has not 128 characters");
    if (tables.empty()) throw std::runtime_error(path + ": no code page");
    return tables;
}

// A face opened once at its pixel size, with its code page 437 ROM font beside it.
struct OpenFace {
    const RomFace* rom;
    std::unique_ptr<TrueTypeFont> face;
    int ascender = 0;
    std::vector<uint8_t> font437;
};

// One code page in one face: bytes 00h-7Fh and every character code page 437 has at the
// same byte are the ROM font's; any other character is drawn from the face, or from the
// ROM glyph of the 437 byte that shows it. A character neither has (or a byte the page
// leaves undefined) keeps the 437 glyph of its byte and is listed in `missing`.
std::vector<uint8_t> buildCodePage(OpenFace& f, const CodePageTable& table, int& fromFace,
                                   std::vector<std::string>& missing) {
    const int height = f.rom->height;
    std::vector<uint8_t> out(f.font437.begin(), f.font437.end());
    fromFace = 0;
    for (int code = 0x80; code < 0x100; ++code) {
        const long unicode = table.upper[size_t(code - 0x80)];
        if (unicode >= 0 && char32_t(unicode) == pc::cp437ToUnicode[code]) continue;
        auto glyphAt = out.begin() + long(code) * height;
        if (unicode >= 0 && FT_Get_Char_Index(f.face->get(), FT_ULong(unicode)) != 0) {
            std::vector<uint8_t> rows = renderGlyph(f.face->get(), *f.rom, f.ascender, code, char32_t(unicode));
            std::copy(rows.begin(), rows.end(), glyphAt);
            ++fromFace;
            continue;
        }
        const int in437 = unicode >= 0 ? pc::unicodeToCp437(char32_t(unicode)) : -1;
        if (in437 >= 0) {
            std::copy_n(f.font437.begin() + long(in437) * height, height, glyphAt);
            continue;
        }
        char text[48];
        if (unicode < 0)
            std::snprintf(text, sizeof text, "%02Xh (undefined)", code);
        else
            std::snprintf(text, sizeof text, "%02Xh (U+%04lX)", code, unicode);
        missing.push_back(text);
    }
    return out;
}

int buildCodePages(FT_Library library, char** paths, const std::string& tablePath, const std::string& outPath) {
    const RomFace* roms[3] = {&vga8x16, &ega8x14, &bios8x8};
    OpenFace faces[3];
    for (int i = 0; i < 3; ++i) {
        faces[i].rom = roms[i];
        faces[i].font437 = buildFont(library, paths[i], *roms[i]);
        faces[i].face = std::make_unique<TrueTypeFont>(library, paths[i]);
        faces[i].ascender = setPixelSize(faces[i].face->get(), *roms[i]);
    }
    std::ostringstream text, list;
    text << "// Generated by tools/fontgen --codepages from " << paths[0] << ", " << paths[1] << ", " << paths[2]
         << " and " << tablePath << "; do not edit.\n"
         << "#include \"host/codepage/codepage_fonts.h\"\n\nnamespace codepage {\nnamespace {\n\n";
    int written = 0;
    for (const CodePageTable& table : readTables(tablePath)) {
        std::vector<uint8_t> fonts[3];
        int fromFace[3] = {0, 0, 0};
        std::vector<std::string> missing[3];
        int defined = 0, changed = 0;
        for (int code = 0x80; code < 0x100; ++code) {
            const long unicode = table.upper[size_t(code - 0x80)];
            defined += unicode >= 0;
            changed += unicode >= 0 && char32_t(unicode) != pc::cp437ToUnicode[code];
        }
        for (int i = 0; i < 3; ++i) fonts[i] = buildCodePage(faces[i], table, fromFace[i], missing[i]);
        const size_t lacking = missing[0].size() - size_t(128 - defined);
        if (table.optional && lacking > 0) {
            std::fprintf(stderr, "fontgen: code page %d left out: the 8x16 face lacks %zu of its characters\n",
                         table.page, lacking);
            continue;
        }
        if (changed > 0 && fromFace[0] == 0)
            throw std::runtime_error("code page " + std::to_string(table.page) +
                                     ": the 8x16 face has none of its characters beyond code page 437's");
        // One line a page: the glyphs taken from each face, then the bytes that keep 437's.
        std::printf("fontgen: code page %d: %d of 80h-FFh differ from 437; drawn from the faces: %d %d %d",
                    table.page, changed, fromFace[0], fromFace[1], fromFace[2]);
        for (int i = 0; i < 3; ++i) {
            if (missing[i].empty() || (i > 0 && missing[i] == missing[0])) continue;
            std::printf("; %s keeps 437's glyph at", roms[i]->name);
            for (const std::string& m : missing[i]) std::printf(" %s", m.c_str());
        }
        std::printf("\n");
        const std::string suffix = std::to_string(table.page);
        writeArray(text, ("font8x16_" + suffix).c_str(), fonts[0], 16);
        writeArray(text, ("font8x14_" + suffix).c_str(), fonts[1], 14);
        writeArray(text, ("font8x8_" + suffix).c_str(), fonts[2], 8);
        list << "    {" << table.page << ", font8x16_" << suffix << ", font8x14_" << suffix << ", font8x8_" << suffix
             << ", " << fromFace[0] << ", " << missing[0].size() - size_t(128 - defined) << "},\n";
        ++written;
    }
    text << "}  // namespace\n\nconst CodePageFont codePageFonts[] = {\n" << list.str() << "};\n"
         << "const int codePageFontCount = " << written << ";\n\n}  // namespace codepage\n";
    std::ofstream out(outPath, std::ios::binary);
    out << text.str();
    if (!out) throw std::runtime_error("cannot write " + outPath);
    return 0;
}

// Runs a job with FreeType started: its status, or 1 with the reason when it throws.
template <class Job>
int withFreeType(Job job) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "fontgen: cannot start FreeType\n");
        return 1;
    }
    int status = 0;
    try {
        status = job(library);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        status = 1;
    }
    FT_Done_FreeType(library);
    return status;
}

// The ROM fonts of code page 437 in the three heights, as pc_video's romfont_data.cpp.
int buildRomFonts(FT_Library library, char** argv) {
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
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "--codepages")
        return withFreeType([&](FT_Library library) { return buildCodePages(library, argv + 2, argv[5], argv[6]); });
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen <8x16.ttf> <8x14.ttf> <8x8.ttf> <out.cpp>\n"
                             "       fontgen --codepages <8x16.ttf> <8x14.ttf> <8x8.ttf> <tables.txt> <out.cpp>\n");
        return 2;
    }
    return withFreeType([&](FT_Library library) { return buildRomFonts(library, argv); });
}
