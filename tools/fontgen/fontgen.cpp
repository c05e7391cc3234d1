// Builds the video BIOS's ROM fonts of code page 437 (8x16, 8x14, 8x8) from Debian's
// console fonts and writes them as a C++ source for the pc_video library.
//
//   fontgen <8x16 font> <8x9 font> <out.cpp>
//
// Both fonts must be in code page 437 order, which their Unicode tables confirm
// (console-data's default8x16 and default8x9). The 8x8 font is the 8x9 one without its
// ninth line, which only repeats the eighth (line and block characters) or is blank.
// The 8x14 font is cut from the 8x16.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/cp437.h"

namespace {

const auto& cp437 = pc::cp437ToUnicode;

struct Psf {
    int height = 0;
    std::vector<std::vector<uint8_t>> glyphs;      // one row byte per scan line (width 8)
    std::vector<std::vector<uint32_t>> codesOf;    // glyph -> its single code points
};

std::vector<uint8_t> readGzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> data;
    uint8_t buffer[16384];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    gzclose(f);
    if (n < 0) throw std::runtime_error("cannot decompress " + path);
    return data;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

void addCode(Psf& font, size_t glyph, uint32_t code) {
    font.codesOf[glyph].push_back(code);
}

// PSF version 1 (16-bit Unicode table, FFFEh starts sequences) or version 2 (UTF-8 table,
// FEh starts sequences). Sequences are skipped: only single code points name a glyph.
Psf readPsf(const std::string& path) {
    std::vector<uint8_t> d = readGzip(path);
    Psf font;
    size_t count = 0, bytesPerGlyph = 0, headerSize = 0;
    bool hasTable = false, version2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        count = (d[2] & 1) ? 512 : 256;
        hasTable = (d[2] & 6) != 0;
        bytesPerGlyph = d[3];
        font.height = d[3];
        headerSize = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        version2 = true;
        headerSize = le32(d, 8);
        hasTable = (le32(d, 12) & 1) != 0;
        count = le32(d, 16);
        bytesPerGlyph = le32(d, 20);
        font.height = int(le32(d, 24));
        if (le32(d, 28) != 8) throw std::runtime_error(path + ": glyphs are not 8 pixels wide");
    } else {
        throw std::runtime_error(path + ": not a PSF font");
    }
    if (bytesPerGlyph != size_t(font.height) || headerSize + count * bytesPerGlyph > d.size())
        throw std::runtime_error(path + ": unexpected glyph layout");
    for (size_t g = 0; g < count; ++g) {
        auto first = d.begin() + long(headerSize + g * bytesPerGlyph);
        font.glyphs.emplace_back(first, first + long(bytesPerGlyph));
    }
    font.codesOf.resize(count);
    if (!hasTable) return font;

    size_t at = headerSize + count * bytesPerGlyph;
    for (size_t g = 0; g < count && at < d.size(); ++g) {
        bool inSequence = false;
        if (!version2) {
            while (at + 1 < d.size()) {
                uint32_t v = d[at] | d[at + 1] << 8;
                at += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE) inSequence = true;
                else if (!inSequence) addCode(font, g, v);
            }
        } else {
            while (at < d.size()) {
                uint8_t b = d[at];
                if (b == 0xFF) { ++at; break; }
                if (b == 0xFE) { inSequence = true; ++at; continue; }
                int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                uint32_t v = length == 1 ? b : b & (0xFF >> (length + 1));
                for (int i = 1; i < length && at + size_t(i) < d.size(); ++i) v = v << 6 | (d[at + size_t(i)] & 0x3F);
                at += size_t(length);
                if (!inSequence) addCode(font, g, v);
            }
        }
    }
    return font;
}

bool blank(const std::vector<uint8_t>& glyph) {
    for (uint8_t row : glyph)
        if (row) return false;
    return true;
}

// Glyphs 01h-FFh must be listed under code page 437's Unicode; glyph 0 (NUL) must be blank.
void checkCp437Order(const Psf& font, const char* name) {
    if (font.glyphs.size() < 256) throw std::runtime_error(std::string(name) + ": fewer than 256 glyphs");
    for (int c = 0; c < 256; ++c) {
        const auto& codes = font.codesOf[size_t(c)];
        bool listed = std::find(codes.begin(), codes.end(), cp437[size_t(c)]) != codes.end();
        if (c == 0 ? !blank(font.glyphs[0]) : !listed) {
            char message[96];
            std::snprintf(message, sizeof message, "%s: glyph %02Xh is not code page 437's U+%04X", name, c,
                          unsigned(cp437[size_t(c)]));
            throw std::runtime_error(message);
        }
    }
}

std::vector<uint8_t> build8x16(const Psf& font) {
    if (font.height != 16) throw std::runtime_error("8x16 font: glyphs are not 16 lines high");
    checkCp437Order(font, "8x16 font");
    std::vector<uint8_t> out;
    for (int c = 0; c < 256; ++c) out.insert(out.end(), font.glyphs[size_t(c)].begin(), font.glyphs[size_t(c)].end());
    return out;
}

std::vector<uint8_t> build8x8(const Psf& font) {
    if (font.height < 8) throw std::runtime_error("8x8 font: glyphs are fewer than 8 lines high");
    checkCp437Order(font, "8x8 font");
    std::vector<uint8_t> out;
    for (int c = 0; c < 256; ++c) {
        const auto& g = font.glyphs[size_t(c)];
        for (size_t row = 8; row < g.size(); ++row) {
            if (g[row] != 0 && g[row] != g[7]) {
                char message[80];
                std::snprintf(message, sizeof message, "8x8 font: glyph %02Xh has its own picture below line 8", c);
                throw std::runtime_error(message);
            }
        }
        out.insert(out.end(), g.begin(), g.begin() + 8);
    }
    return out;
}

// 14 of the 16 lines. The line and block characters B0h-DFh keep lines 1-14 so that they
// still join and halve the cell; the others keep 1-14 too unless that drops a set pixel
// and another window (lines 0-13 or 2-15) drops none.
std::vector<uint8_t> build8x14(const std::vector<uint8_t>& font16) {
    std::vector<uint8_t> out;
    for (int c = 0; c < 256; ++c) {
        const uint8_t* g = &font16[size_t(c) * 16];
        int start = 1;
        bool tiles = c >= 0xB0 && c <= 0xDF;
        for (int s : {1, 0, 2}) {
            bool lossless = true;
            for (int r = 0; r < 16; ++r)
                if ((r < s || r >= s + 14) && g[r]) lossless = false;
            if (lossless && !tiles) {
                start = s;
                break;
            }
        }
        out.insert(out.end(), g + start, g + start + 14);
    }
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen <8x16.psf.gz> <8x9.psf.gz> <out.cpp>\n");
        return 2;
    }
    try {
        std::vector<uint8_t> font16 = build8x16(readPsf(argv[1]));
        std::vector<uint8_t> font8 = build8x8(readPsf(argv[2]));
        std::vector<uint8_t> font14 = build8x14(font16);

        std::ostringstream text;
        text << "// Generated by tools/fontgen from " << argv[1] << " and " << argv[2] << "; do not edit.\n"
             << "#include \"pc/romfont.h\"\n\nnamespace pc::romfont {\n\n";
        writeArray(text, "font8x16", font16, 16);
        writeArray(text, "font8x14", font14, 14);
        writeArray(text, "font8x8", font8, 8);
        text << "}  // namespace pc::romfont\n";

        std::ofstream out(argv[3], std::ios::binary);
        out << text.str();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
