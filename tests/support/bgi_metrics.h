// BGI's stroked-font metrics (tools/hershey/bgi-font-metrics.tsv) for the tests that
// check glyphs against them: ink boxes, advances, cap height and descender per font.
#pragma once
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace testsupport {

struct CharBox {
    int width = 0, left = 0, right = 0, bottom = 0, top = 0;
    bool blank() const { return left == 0 && right == 0 && bottom == 0 && top == 0; }
};

struct BgiFont {
    int cap = 0, descender = 0;
    std::map<int, CharBox> chars;
};

// Font number -> BGI's metrics, read from tools/hershey/bgi-font-metrics.tsv.
inline const std::map<int, BgiFont>& bgiFonts() {
    static const std::map<int, BgiFont> fonts = [] {
        const std::string names[11] = {"", "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};
        std::map<int, BgiFont> result;
        std::ifstream in(std::string(VV_SOURCE_DIR) + "/tools/hershey/bgi-font-metrics.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name;
            int cap, dec, code;
            CharBox c;
            if (!(fields >> name >> cap >> dec >> code >> c.width >> c.left >> c.right >> c.bottom >> c.top)) continue;
            int font = int(std::find(names, names + 11, name) - names);
            if (font == 11) continue;
            result[font].cap = cap;
            result[font].descender = dec;
            result[font].chars[code] = c;
        }
        return result;
    }();
    return fonts;
}

// BGI's size ratios: size 4 draws one font unit as one pixel; lengths are cut toward zero
// as the strokes are placed.
constexpr int sizeMult[11] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int sizeDiv[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

}  // namespace testsupport
