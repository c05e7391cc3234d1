// Turns Hershey fonts (.jhf, from Debian's hershey-fonts-data) into the stroke tables of the
// graphics library's ten stroked fonts, written as a C++ source of LinkedImage objects. Each
// Hershey glyph is scaled and placed so that its ink fills the box that BGI's own font gives
// that character, and takes BGI's advance, so text measures and sits as BGI's does.
//
// usage: hershey OUTPUT.cpp METRICS.tsv FONT...   where FONT is VARIABLE:NAME:FILE.jhf[:bold]
//   METRICS  BGI's cap height, descender, advances and ink boxes per font and character
//   bold     marks a heavy face, drawn with a broad pen
//
// Each table: the four-letter name, the first character and the character count, the
// distance from the baseline to the top of the capitals, the heavy pen in font units (its
// width in bits 0-3, its height in bits 4-7; 0 for a plain face), the distance down to the
// bottom of the descenders, then a 16-bit offset and an 8-bit width per character, then the
// strokes.
// A stroke word is two bytes: bit 7 of each an opcode (1,0 move, 1,1 draw, 0,0 end of the
// character), bits 0-6 the signed x from the character's origin and y up from the baseline.
#include <algorithm>
#include <cmath>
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

// BGI's measures of one character, in font units: the advance and the box of the ink
// (x right of the origin, y up from the baseline; a blank has an empty box).
struct CharMetrics {
    int width = 0, left = 0, right = 0, bottom = 0, top = 0;
    bool blank() const { return left == 0 && right == 0 && bottom == 0 && top == 0; }
};

struct FontMetrics {
    int cap = 0, descender = 0;
    int first = -1, last = -1;
    std::vector<CharMetrics> chars = std::vector<CharMetrics>(256);
};

// The metrics file: tab-separated lines font, cap, dec, code, width, left, right, bottom, top;
// lines starting with '#' and the header line are skipped.
FontMetrics readMetrics(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die("cannot read " + path);
    FontMetrics m;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string font;
        int cap, dec, code;
        CharMetrics c;
        if (!(fields >> font)) continue;
        if (font != name) continue;
        if (!(fields >> cap >> dec >> code >> c.width >> c.left >> c.right >> c.bottom >> c.top))
            die(path + ": bad line: " + line);
        if (code < 0 || code > 255 || c.width < 0 || c.width > 255) die(path + ": value out of range: " + line);
        m.cap = cap;
        m.descender = dec;
        m.chars[size_t(code)] = c;
        if (m.first < 0 || code < m.first) m.first = code;
        m.last = std::max(m.last, code);
    }
    if (m.first < 0) die(path + ": no metrics for " + name);
    return m;
}

// The heavy face's pen, in font units: it reaches this far right of each stroke, making upright
// stems eight units wide as BGI's bold ones are, and less far up, so that the gaps of `i`, `:`
// and `=` stay open. The skeleton is fitted that much inside the box.
constexpr int heavyPenWidth = 7, heavyPenHeight = 4;

struct FontSource {
    std::string variable, name, path;
    bool bold = false;
};

// Maps v from [from0, from1] onto [to0, to1], rounded; a point-thin source lands mid-way.
int fit(int v, int from0, int from1, int to0, int to1) {
    if (from1 == from0) return (to0 + to1) / 2;
    double t = double(v - from0) / double(from1 - from0);
    return int(std::lround(to0 + t * (to1 - to0)));
}

std::vector<uint8_t> buildTable(const FontSource& source, const FontMetrics& metrics) {
    std::vector<Glyph> glyphs = readJhf(source.path);
    if (glyphs.size() < 95) die(source.path + ": fewer than 95 glyphs");
    glyphs.resize(95);  // ' ' to '~'
    int penWidth = source.bold ? heavyPenWidth : 0, penHeight = source.bold ? heavyPenHeight : 0;
    int count = metrics.last - metrics.first + 1;

    std::vector<uint8_t> strokes;
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> widths;
    auto coordinate = [&](int v) {
        if (v < -64 || v > 63) die(source.path + ": coordinate out of range");
        return uint8_t(v & 0x7F);
    };
    for (int code = metrics.first; code <= metrics.last; ++code) {
        const CharMetrics& box = metrics.chars[size_t(code)];
        if (strokes.size() > 0xFFFF) die(source.path + ": too many strokes");
        offsets.push_back(uint16_t(strokes.size()));
        widths.push_back(uint8_t(box.width));
        bool hasGlyph = code >= ' ' && code <= '~' && !glyphs[size_t(code - ' ')].points.empty();
        if (hasGlyph && !box.blank()) {
            const Glyph& g = glyphs[size_t(code - ' ')];
            int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
            for (const Point& p : g.points) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            int right = std::max(box.left, box.right - penWidth), top = std::max(box.bottom, box.top - penHeight);
            // Hershey y grows downwards: its lowest ink goes to the box's bottom.
            for (const Point& p : g.points) {
                strokes.push_back(uint8_t(0x80 | coordinate(fit(p.x, x0, x1, box.left, right))));
                strokes.push_back(uint8_t((p.penUp ? 0x00 : 0x80) | coordinate(fit(p.y, y1, y0, box.bottom, top))));
            }
        }
        strokes.push_back(0);
        strokes.push_back(0);
    }
    std::vector<uint8_t> table;
    for (int i = 0; i < 4; ++i) table.push_back(uint8_t(source.name[size_t(i)]));
    table.push_back(uint8_t(metrics.first));
    table.push_back(uint8_t(count));
    table.push_back(uint8_t(int8_t(metrics.cap)));
    table.push_back(uint8_t(penHeight << 4 | penWidth));
    table.push_back(uint8_t(int8_t(metrics.descender)));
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
        if (parts[i] == "bold") source.bold = true;
        else die("bad option " + parts[i]);
    }
    return source;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) die("usage: hershey OUTPUT.cpp METRICS.tsv VARIABLE:NAME:FILE.jhf[:bold]...");
    std::ostringstream out;
    out << "// Generated by tools/hershey from Debian's hershey-fonts-data and BGI's font metrics; do not edit.\n"
        << "#include \"bgi/graphics.h\"\n\nnamespace bgi {\nnamespace {\n\n";
    std::vector<FontSource> sources;
    std::vector<size_t> sizes;
    for (int i = 3; i < argc; ++i) {
        FontSource source = parseFontSource(argv[i]);
        std::vector<uint8_t> table = buildTable(source, readMetrics(argv[2], source.name));
        out << "// " << source.name << " from " << source.path.substr(source.path.find_last_of('/') + 1)
            << (source.bold ? ", drawn with a broad pen" : "") << "\n";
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
