// Turns Hershey fonts (.jhf, from Debian's hershey-fonts-data) into the stroke tables of the
// graphics library's ten stroked fonts, written as a C++ source of LinkedImage objects.
//
// usage: hershey OUTPUT.cpp FONT...   where FONT is VARIABLE:NAME:FILE.jhf[:half][:bold]
//   half  halves every coordinate (a smaller design size)
//   bold  marks the font to be struck several times side by side (a heavier face)
//
// Each table: the four-letter name, the first character and the character count, the
// distance from the baseline to the top of the capitals, a flags byte (bit 0: strike each
// stroke again, shifted right, to make it heavy), the distance down to the bottom of the
// descenders, then a 16-bit offset and an 8-bit width per character, then the strokes.
// A stroke word is two bytes: bit 7 of each an opcode (1,0 move, 1,1 draw, 0,0 end of the
// character), bits 0-6 the signed x from the character's left side and y up from the baseline.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Point {
    int x, y;
    bool penUp;  // starts a new stroke
};

struct Glyph {
    int left = 0, right = 0;
    std::vector<Point> points;
};

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "hershey: %s\n", message.c_str());
    std::exit(1);
}

// A .jhf file: per glyph a 5-character number, a 3-character count of coordinate pairs (the
// first pair being the left and right extent), then the pairs; " R" lifts the pen. Long
// glyphs continue on the next line.
std::vector<Glyph> readJhf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die("cannot read " + path);
    std::vector<Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        if (line.size() < 8) die("short line in " + path);
        int count = std::atoi(line.substr(5, 3).c_str());
        std::string pairs = line.substr(8);
        while (int(pairs.size()) < 2 * count && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pairs += line;
        }
        if (int(pairs.size()) < 2 * count || count < 1) die("truncated glyph in " + path);
        Glyph g;
        g.left = pairs[0] - 'R';
        g.right = pairs[1] - 'R';
        bool penUp = true;
        for (int i = 1; i < count; ++i) {
            char cx = pairs[size_t(2 * i)], cy = pairs[size_t(2 * i + 1)];
            if (cx == ' ' && cy == 'R') {
                penUp = true;
                continue;
            }
            g.points.push_back({cx - 'R', cy - 'R', penUp});
            penUp = false;
        }
        glyphs.push_back(g);
    }
    return glyphs;
}

int halve(int v) { return v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2); }

struct FontSource {
    std::string variable, name, path;
    bool half = false, bold = false;
};

std::vector<uint8_t> buildTable(const FontSource& source) {
    std::vector<Glyph> glyphs = readJhf(source.path);
    if (glyphs.size() < 95) die(source.path + ": fewer than 95 glyphs");
    glyphs.resize(95);  // ' ' to '~'
    if (source.half) {
        for (Glyph& g : glyphs) {
            g.left = halve(g.left);
            g.right = halve(g.right);
            for (Point& p : g.points) p = {halve(p.x), halve(p.y), p.penUp};
        }
    }
    auto yRange = [&](const std::string& chars, bool wantMin) {
        int best = wantMin ? 1000 : -1000;
        for (char c : chars)
            for (const Point& p : glyphs[size_t(c - ' ')].points) best = wantMin ? std::min(best, p.y) : std::max(best, p.y);
        return best;
    };
    // Hershey y grows downwards: the baseline is the foot of H, the capitals' top its head.
    int baseline = yRange("H", false), capTop = yRange("H", true), descender = yRange("gjpqy", false);
    if (descender < baseline) descender = baseline;

    std::vector<uint8_t> strokes;
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> widths;
    auto coordinate = [&](int v) {
        if (v < -64 || v > 63) die(source.path + ": coordinate out of range");
        return uint8_t(v & 0x7F);
    };
    for (const Glyph& g : glyphs) {
        offsets.push_back(uint16_t(strokes.size()));
        for (const Point& p : g.points) {
            strokes.push_back(uint8_t(0x80 | coordinate(p.x - g.left)));
            strokes.push_back(uint8_t((p.penUp ? 0x00 : 0x80) | coordinate(baseline - p.y)));
        }
        strokes.push_back(0);
        strokes.push_back(0);
        int width = g.right - g.left + (source.bold ? 2 : 0);
        if (width < 0 || width > 255) die(source.path + ": width out of range");
        widths.push_back(uint8_t(width));
    }
    std::vector<uint8_t> table;
    for (int i = 0; i < 4; ++i) table.push_back(uint8_t(source.name[size_t(i)]));
    table.push_back(' ');
    table.push_back(95);
    table.push_back(uint8_t(int8_t(baseline - capTop)));
    table.push_back(source.bold ? 1 : 0);
    table.push_back(uint8_t(int8_t(baseline - descender)));
    for (uint16_t o : offsets) {
        table.push_back(uint8_t(o & 0xFF));
        table.push_back(uint8_t(o >> 8));
    }
    table.insert(table.end(), widths.begin(), widths.end());
    table.insert(table.end(), strokes.begin(), strokes.end());
    return table;
}

FontSource parseFontSource(const std::string& arg) {
    std::vector<std::string> parts;
    std::stringstream ss(arg);
    std::string part;
    while (std::getline(ss, part, ':')) parts.push_back(part);
    if (parts.size() < 3 || parts[1].size() != 4) die("bad font argument " + arg);
    FontSource source{parts[0], parts[1], parts[2]};
    for (size_t i = 3; i < parts.size(); ++i) {
        if (parts[i] == "half") source.half = true;
        else if (parts[i] == "bold") source.bold = true;
        else die("bad option " + parts[i]);
    }
    return source;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) die("usage: hershey OUTPUT.cpp VARIABLE:NAME:FILE.jhf[:half][:bold]...");
    std::ostringstream out;
    out << "// Generated by tools/hershey from Debian's hershey-fonts-data; do not edit.\n"
        << "#include \"bgi/graphics.h\"\n\nnamespace bgi {\nnamespace {\n\n";
    std::vector<FontSource> sources;
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i) {
        FontSource source = parseFontSource(argv[i]);
        std::vector<uint8_t> table = buildTable(source);
        out << "// " << source.name << " from " << source.path.substr(source.path.find_last_of('/') + 1)
            << (source.half ? ", half size" : "") << (source.bold ? ", struck heavy" : "") << "\n";
        out << "const uint8_t " << source.variable << "_table[" << table.size() << "] = {";
        for (size_t k = 0; k < table.size(); ++k) out << (k % 16 ? " " : "\n    ") << int(table[k]) << ",";
        out << "\n};\n\n";
        sources.push_back(source);
        sizes.push_back(table.size());
    }
    out << "}  // namespace\n\n";
    for (size_t i = 0; i < sources.size(); ++i)
        out << "const LinkedImage " << sources[i].variable << "{\"" << sources[i].name << "\", " << sources[i].variable
            << "_table, " << sizes[i] << "};\n";
    out << "\n}  // namespace bgi\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file) die(std::string("cannot write ") + argv[1]);
    return 0;
}
