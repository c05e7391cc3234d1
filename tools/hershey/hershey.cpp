// Turns Hershey fonts (.jhf, from Debian's hershey-fonts-data) into the stroke tables of the
// graphics library's ten stroked fonts, written as a C++ source of LinkedImage objects. Each
// Hershey glyph is scaled and placed so that its ink fills the box that BGI's own font gives
// that character, and takes BGI's advance, so text measures and sits as BGI's does.
//
// usage: hershey OUTPUT.cpp METRICS.tsv FONT...   where FONT is VARIABLE:NAME:FILE.jhf[:outline]
//   METRICS  BGI's cap height, descender, advances and ink boxes per font and character
//   outline  marks an outline face: each glyph is drawn with a broad pen at build time and
//            its strokes are the outlines of what the pen covers, so letters are hollow
//
// Each table: the four-letter name, the first character and the character count, the
// distance from the baseline to the top of the capitals, a reserved byte (0), the distance
// down to the bottom of the descenders, then a 16-bit offset and an 8-bit width per
// character, then the strokes.
// A stroke word is two bytes: bit 7 of each an opcode (1,0 move, 1,1 draw, 0,0 end of the
// character), bits 0-6 the signed x from the character's origin and y up from the baseline.
#include <algorithm>
#include <array>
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

struct FontSource {
    std::string variable, name, path;
    bool outline = false;
};

// Maps v from [from0, from1] onto [to0, to1], rounded; a point-thin source lands mid-way.
int fit(int v, int from0, int from1, int to0, int to1) {
    if (from1 == from0) return (to0 + to1) / 2;
    double t = double(v - from0) / double(from1 - from0);
    return int(std::lround(to0 + t * (to1 - to0)));
}

// The extent of a glyph's points in Hershey units (y grows downwards).
struct Extent {
    int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
};

Extent extentOf(const Glyph& g) {
    Extent e;
    for (const Point& p : g.points) {
        e.x0 = std::min(e.x0, p.x);
        e.x1 = std::max(e.x1, p.x);
        e.y0 = std::min(e.y0, p.y);
        e.y1 = std::max(e.y1, p.y);
    }
    return e;
}

// A plain face: the glyph's points fitted to BGI's box for the character, as they are.
std::vector<Point> fitGlyph(const Glyph& g, const CharMetrics& box) {
    const Extent e = extentOf(g);
    std::vector<Point> points;
    // Hershey y grows downwards: its lowest ink goes to the box's bottom.
    for (const Point& p : g.points)
        points.push_back({fit(p.x, e.x0, e.x1, box.left, box.right), fit(p.y, e.y1, e.y0, box.bottom, box.top), p.penUp});
    return points;
}

// ---- Outline faces ----
//
// The glyph's skeleton is fitted inside BGI's box by half the pen, and its strokes are drawn
// with a rectangular pen on a fine grid, so that what the pen covers fills the box; the
// glyph's strokes are the borders of what it covers: a letter's outline and the outlines of
// its counters. The inside of a letter is one region, as the artists' fills took it (one seed
// fills a letter), and a fill seeded inside a stem stays inside the letter.

// The pen in font units: upright stems eight wide, as BGI's bold `I` is, and level strokes six
// high, so that the gaps of `=`, `:` and `i` stay open.
constexpr double outlinePenWidth = 8, outlinePenHeight = 6;
// Grid cells per font unit, and the margin of empty cells around the box.
constexpr int cellsPerUnit = 4, marginCells = 4;
// Holes smaller than this (in square font units), where strokes nearly meet, are filled in.
constexpr double smallestHole = 3;
// How far a simplified border may stray from the grid's, in font units.
constexpr double borderTolerance = 0.45;

struct Vec {
    double x, y;
};

// Whether the segment a-b meets the axis-aligned rectangle [lo, hi] (Liang-Barsky).
bool segmentMeetsBox(Vec a, Vec b, Vec lo, Vec hi) {
    double t0 = 0, t1 = 1;
    const double d[2] = {b.x - a.x, b.y - a.y}, p[2] = {a.x, a.y}, l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p[k] < l[k] || p[k] > h[k]) return false;
            continue;
        }
        double ta = (l[k] - p[k]) / d[k], tb = (h[k] - p[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// A grid over the box and its margin: 1 where the pen went, 0 elsewhere.
struct CoverGrid {
    int width = 0, height = 0;
    double originX = 0, originY = 0;  // font units of the grid's lower left corner
    std::vector<int> cells;
    int& at(int i, int j) { return cells[size_t(j) * size_t(width) + size_t(i)]; }
    int get(int i, int j) const {
        if (i < 0 || j < 0 || i >= width || j >= height) return 0;
        return cells[size_t(j) * size_t(width) + size_t(i)];
    }
};

// The skeleton's strokes in font units (y up), fitted into the box less half the pen.
std::vector<std::vector<Vec>> fittedStrokes(const Glyph& g, const CharMetrics& box, Vec pen) {
    const Extent e = extentOf(g);
    const double left = box.left + pen.x / 2, right = box.right - pen.x / 2;
    const double bottom = box.bottom + pen.y / 2, topEdge = box.top - pen.y / 2;
    auto map = [](int v, int from0, int from1, double to0, double to1) {
        if (from1 == from0) return (to0 + to1) / 2;
        return to0 + double(v - from0) / double(from1 - from0) * (to1 - to0);
    };
    std::vector<std::vector<Vec>> strokes;
    for (const Point& p : g.points) {
        if (p.penUp) strokes.emplace_back();
        strokes.back().push_back({map(p.x, e.x0, e.x1, left, right), map(p.y, e.y1, e.y0, bottom, topEdge)});
    }
    return strokes;
}

CoverGrid coverStrokes(const std::vector<std::vector<Vec>>& strokes, const CharMetrics& box, Vec pen) {
    CoverGrid grid;
    grid.originX = box.left - double(marginCells) / cellsPerUnit;
    grid.originY = box.bottom - double(marginCells) / cellsPerUnit;
    grid.width = (box.right - box.left) * cellsPerUnit + 2 * marginCells;
    grid.height = (box.top - box.bottom) * cellsPerUnit + 2 * marginCells;
    grid.cells.assign(size_t(grid.width) * size_t(grid.height), 0);
    for (int j = 0; j < grid.height; ++j)
        for (int i = 0; i < grid.width; ++i) {
            const Vec c{grid.originX + (i + 0.5) / cellsPerUnit, grid.originY + (j + 0.5) / cellsPerUnit};
            const Vec lo{c.x - pen.x / 2, c.y - pen.y / 2}, hi{c.x + pen.x / 2, c.y + pen.y / 2};
            for (size_t k = 0; k < strokes.size() && !grid.at(i, j); ++k) {
                const std::vector<Vec>& s = strokes[k];
                for (size_t n = 0; n < s.size() && !grid.at(i, j); ++n)
                    if (segmentMeetsBox(s[n], s[n + 1 < s.size() ? n + 1 : n], lo, hi)) grid.at(i, j) = 1;
            }
        }
    return grid;
}

// Fills in the holes too small to show (those the margin does not reach).
void fillSmallHoles(CoverGrid& grid) {
    const int smallCells = int(smallestHole * cellsPerUnit * cellsPerUnit);
    std::vector<uint8_t> seen(grid.cells.size(), 0);
    for (int j0 = 0; j0 < grid.height; ++j0)
        for (int i0 = 0; i0 < grid.width; ++i0) {
            if (grid.get(i0, j0) != 0 || seen[size_t(j0 * grid.width + i0)]) continue;
            std::vector<std::array<int, 2>> hole{{i0, j0}}, stack{{i0, j0}};
            seen[size_t(j0 * grid.width + i0)] = 1;
            bool outside = false;
            while (!stack.empty()) {
                const auto [i, j] = stack.back();
                stack.pop_back();
                const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= grid.width || n[1] >= grid.height) {
                        outside = true;
                        continue;
                    }
                    if (grid.get(n[0], n[1]) != 0 || seen[size_t(n[1] * grid.width + n[0])]) continue;
                    seen[size_t(n[1] * grid.width + n[0])] = 1;
                    stack.push_back({n[0], n[1]});
                    hole.push_back({n[0], n[1]});
                }
            }
            if (outside || int(hole.size()) >= smallCells) continue;
            for (const auto& c : hole) grid.at(c[0], c[1]) = 1;
        }
}

// The borders between covered and bare cells, as chains of grid corners: loops, or chains
// between corners where more than two borders meet (cells that touch only diagonally).
std::vector<std::vector<std::array<int, 2>>> borderChains(const CoverGrid& grid) {
    // A corner (i, j) is the lower left corner of cell (i, j). Its edges: right (to i+1),
    // up (to j+1), left and down; an edge is a border when the cells on its sides differ.
    auto edgeIsBorder = [&](int i, int j, int dir) {
        switch (dir) {
            case 0: return grid.get(i, j) != grid.get(i, j - 1);          // right: cells above and below
            case 1: return grid.get(i, j) != grid.get(i - 1, j);          // up: cells right and left
            case 2: return grid.get(i - 1, j) != grid.get(i - 1, j - 1);  // left
            default: return grid.get(i, j - 1) != grid.get(i - 1, j - 1); // down
        }
    };
    const int step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const int cornersWide = grid.width + 1, cornersHigh = grid.height + 1;
    auto degree = [&](int i, int j) {
        int n = 0;
        for (int dir = 0; dir < 4; ++dir) n += edgeIsBorder(i, j, dir);
        return n;
    };
    // Edges taken, by corner and direction (each edge is marked at both of its ends).
    std::vector<uint8_t> taken(size_t(cornersWide) * size_t(cornersHigh), 0);
    auto mark = [&](int i, int j, int dir) {
        taken[size_t(j * cornersWide + i)] |= uint8_t(1 << dir);
        const int ni = i + step[dir][0], nj = j + step[dir][1];
        taken[size_t(nj * cornersWide + ni)] |= uint8_t(1 << ((dir + 2) % 4));
    };
    auto isTaken = [&](int i, int j, int dir) { return taken[size_t(j * cornersWide + i)] >> dir & 1; };
    auto follow = [&](int i, int j, int dir, bool loop) {
        std::vector<std::array<int, 2>> chain{{i, j}};
        const int startI = i, startJ = j;
        for (;;) {
            mark(i, j, dir);
            i += step[dir][0];
            j += step[dir][1];
            chain.push_back({i, j});
            if (loop ? (i == startI && j == startJ) : degree(i, j) != 2) break;
            int next = -1;
            for (int d = 0; d < 4; ++d)
                if (d != (dir + 2) % 4 && edgeIsBorder(i, j, d) && !isTaken(i, j, d)) next = d;
            if (next < 0) break;
            dir = next;
        }
        return chain;
    };
    std::vector<std::vector<std::array<int, 2>>> chains;
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < cornersHigh; ++j)
            for (int i = 0; i < cornersWide; ++i) {
                const int n = degree(i, j);
                // First the chains from corners where three or four borders meet, then the loops.
                if (n == 0 || (pass == 0 && n == 2) || (pass == 1 && n != 2)) continue;
                for (int dir = 0; dir < 4; ++dir)
                    if (edgeIsBorder(i, j, dir) && !isTaken(i, j, dir)) chains.push_back(follow(i, j, dir, pass == 1));
            }
    return chains;
}

// Douglas-Peucker on points first..last, keeping both ends.
void simplify(const std::vector<Vec>& points, size_t first, size_t last, std::vector<bool>& keep) {
    if (last <= first + 1) return;
    const Vec a = points[first], b = points[last];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    double worst = -1;
    size_t at = first;
    for (size_t k = first + 1; k < last; ++k) {
        const Vec p = points[k];
        const double d = length > 0 ? std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length
                                    : std::hypot(p.x - a.x, p.y - a.y);
        if (d > worst) worst = d, at = k;
    }
    if (worst <= borderTolerance) return;
    keep[at] = true;
    simplify(points, first, at, keep);
    simplify(points, at, last, keep);
}

std::vector<Point> outlineGlyph(const Glyph& g, const CharMetrics& box) {
    const int boxWidth = box.right - box.left, boxHeight = box.top - box.bottom;
    // A box too thin for an outline with room inside keeps the plain strokes.
    if (boxWidth < 2 || boxHeight < 2) return fitGlyph(g, box);
    const Vec pen{std::min<double>(outlinePenWidth, boxWidth), std::min<double>(outlinePenHeight, boxHeight)};
    CoverGrid grid = coverStrokes(fittedStrokes(g, box, pen), box, pen);
    fillSmallHoles(grid);
    std::vector<Point> points;
    for (const auto& chain : borderChains(grid)) {
        std::vector<Vec> corners;
        for (const auto& c : chain)
            corners.push_back({grid.originX + double(c[0]) / cellsPerUnit, grid.originY + double(c[1]) / cellsPerUnit});
        std::vector<bool> keep(corners.size(), false);
        keep.front() = keep.back() = true;
        const bool loop = chain.front() == chain.back();
        size_t split = corners.size() - 1;
        if (loop) {
            // A loop is cut at its corner farthest from its start and each half simplified.
            double farthest = -1;
            for (size_t k = 1; k + 1 < corners.size(); ++k) {
                const double d = std::hypot(corners[k].x - corners[0].x, corners[k].y - corners[0].y);
                if (d > farthest) farthest = d, split = k;
            }
            keep[split] = true;
        }
        simplify(corners, 0, split, keep);
        simplify(corners, split, corners.size() - 1, keep);
        bool first = true;
        for (size_t k = 0; k < corners.size(); ++k) {
            if (!keep[k]) continue;
            const Point p{int(std::lround(corners[k].x)), int(std::lround(corners[k].y)), first};
            if (!first && p.x == points.back().x && p.y == points.back().y) continue;
            points.push_back(p);
            first = false;
        }
    }
    return points;
}

std::vector<uint8_t> buildTable(const FontSource& source, const FontMetrics& metrics) {
    std::vector<Glyph> glyphs = readJhf(source.path);
    if (glyphs.size() < 95) die(source.path + ": fewer than 95 glyphs");
    glyphs.resize(95);  // ' ' to '~'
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
            std::vector<Point> points = source.outline ? outlineGlyph(g, box) : fitGlyph(g, box);
            for (const Point& p : points) {
                strokes.push_back(uint8_t(0x80 | coordinate(p.x)));
                strokes.push_back(uint8_t((p.penUp ? 0x00 : 0x80) | coordinate(p.y)));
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
    table.push_back(0);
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
        if (parts[i] == "outline") source.outline = true;
        else die("bad option " + parts[i]);
    }
    return source;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) die("usage: hershey OUTPUT.cpp METRICS.tsv VARIABLE:NAME:FILE.jhf[:outline]...");
    std::ostringstream out;
    out << "// Generated by tools/hershey from Debian's hershey-fonts-data and BGI's font metrics; do not edit.\n"
        << "#include \"bgi/graphics.h\"\n\nnamespace bgi {\nnamespace {\n\n";
    std::vector<FontSource> sources;
    std::vector<size_t> sizes;
    for (int i = 3; i < argc; ++i) {
        FontSource source = parseFontSource(argv[i]);
        std::vector<uint8_t> table = buildTable(source, readMetrics(argv[2], source.name));
        out << "// " << source.name << " from " << source.path.substr(source.path.find_last_of('/') + 1)
            << (source.outline ? ", outlined" : "") << "\n";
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
