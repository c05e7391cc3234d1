// Where the artists' flood-fill seeds land among stroked letters. Artists fill the insides of
// letters (the bold font's hollow stems, the gaps between a triplex letter's strokes): a seed
// inside the box of a letter drawn in the fill's border colour must fill a region inside that
// letter, or land on its ink (never on the outline of a bold letter), and never leak out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "pc/vga/vga.h"
#include "support/bgi_metrics.h"
#include "viewer_fixture.h"

namespace {

using riptest::RecordCalls;
using riptest::Viewer;

using testsupport::BgiFont;
using testsupport::bgiFonts;
using testsupport::CharBox;
using testsupport::sizeDiv;
using testsupport::sizeMult;
int cut(int units, int size) { return units * sizeMult[size] / sizeDiv[size]; }

// The box of one letter's ink on the screen, and what drew it.
struct Letter {
    int left, top, right, bottom;
    int colour;
    bool outline;  // a letter of the bold font, drawn as its outline
    std::string what;
};

std::vector<Letter> letters;

int colourAt(int x, int y) {
    const uint16_t offset = uint16_t(y * 80 + (x >> 3));
    const int bit = 7 - (x & 7);
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((pc::vga::planeByte(p, offset) >> bit) & 1) << p;
    return colour;
}

// The letters of a stroked text (the views' text is always left- and top-justified).
void noteText(int x, int y, const char* text) {
    bgi::textsettingstype t;
    bgi::gettextsettings(&t);
    if (t.font == bgi::DEFAULT_FONT) return;
    const BgiFont& f = bgiFonts().at(t.font);
    bgi::viewporttype vp;
    bgi::getviewsettings(&vp);
    x += vp.left;
    y += vp.top;
    const int size = t.charsize, base = cut(f.cap - f.descender, size);
    const int length = bgi::textwidth(text);
    int origin = 0;
    for (const char* p = text; *p; ++p) {
        auto it = f.chars.find(uint8_t(*p));
        if (it == f.chars.end()) continue;
        const CharBox& b = it->second;
        if (!b.blank()) {
            const std::string what = std::string("'") + *p + "' of \"" + text + "\" in font " + std::to_string(t.font) +
                                     " size " + std::to_string(size);
            if (t.direction == bgi::HORIZ_DIR) {
                letters.push_back({x + origin + cut(b.left, size), y + base - cut(b.top, size),
                                   x + origin + cut(b.right, size), y + base - cut(b.bottom, size), bgi::getcolor(),
                                   t.font == bgi::BOLD_FONT, what});
            } else {
                const int start = y + length - 1;
                letters.push_back({x + base - cut(b.top, size), start - origin - cut(b.right, size),
                                   x + base - cut(b.bottom, size), start - origin - cut(b.left, size), bgi::getcolor(),
                                   t.font == bgi::BOLD_FONT, what});
            }
        }
        origin += cut(b.width, size);
    }
}

struct SeedCount {
    int inside = 0, onInk = 0;
    std::vector<std::string> misses;
};
SeedCount seeds;

// The seed's region as the fill will take it (4-connected, up to the border colour, inside
// the clip rectangle), checked against the letter whose box holds the seed.
void checkSeed(int x, int y, int border) {
    bgi::viewporttype vp;
    bgi::getviewsettings(&vp);
    const int sx = x + vp.left, sy = y + vp.top;
    const Letter* letter = nullptr;
    // A seed on the edge of the box may lie beside the letter's ink rather than within it.
    for (auto it = letters.rbegin(); it != letters.rend() && !letter; ++it)
        if (sx > it->left && sx < it->right && sy > it->top && sy < it->bottom && it->colour == (border & 15))
            letter = &*it;
    if (!letter) return;
    const std::string where = "seed (" + std::to_string(sx) + "," + std::to_string(sy) + ") in " + letter->what;
    if (colourAt(sx, sy) == (border & 15)) {
        if (letter->outline) seeds.misses.push_back("on the outline: " + where);
        ++seeds.onInk;
        return;
    }
    const int left = vp.clip ? vp.left : 0, top = vp.clip ? vp.top : 0;
    const int right = vp.clip ? vp.right : 639, bottom = vp.clip ? vp.bottom : 349;
    std::vector<uint8_t> seen(640 * 350, 0);
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    seen[size_t(sy * 640 + sx)] = 1;
    bool outside = false;
    while (!stack.empty() && !outside) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        outside = px < letter->left || px > letter->right || py < letter->top || py > letter->bottom;
        const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
        for (const auto& n : next) {
            if (n[0] < left || n[0] > right || n[1] < top || n[1] > bottom || seen[size_t(n[1] * 640 + n[0])]) continue;
            seen[size_t(n[1] * 640 + n[0])] = 1;
            if (colourAt(n[0], n[1]) != (border & 15)) stack.push_back({n[0], n[1]});
        }
    }
    if (outside) {
        seeds.misses.push_back("leaks: " + where);
    } else {
        ++seeds.inside;
    }
}

std::vector<std::string> corpusNames() {
    std::vector<std::string> names;
    const std::string dir = std::string(VV_CORPUS_DIR) + "/rip";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Viewer, FillSeedsInLettersStayInside) {
    const std::vector<std::string> names = corpusNames();
    if (names.empty()) GTEST_SKIP() << "the RIP corpus is not at " << VV_CORPUS_DIR;
    int inside = 0, onInk = 0;
    for (const std::string& name : names) {
        reboot(defaultConfig());
        RecordCalls record{true};
        letters.clear();
        seeds = SeedCount{};
        rip::ripCalls.outtextxy = [](int x, int y, const char* t) {
            noteText(x, y, t);
            bgi::outtextxy(x, y, t);
        };
        rip::ripCalls.outtext = [](const char* t) {
            noteText(bgi::getx(), bgi::gety(), t);
            bgi::outtext(t);
        };
        rip::ripCalls.floodfill = [](int x, int y, int border) {
            checkSeed(x, y, border);
            bgi::floodfill(x, y, border);
        };
        view(riptest::corpusFile(name));
        EXPECT_EQ(seeds.misses, std::vector<std::string>{}) << name;
        inside += seeds.inside;
        onInk += seeds.onInk;
        if (seeds.inside + seeds.onInk)
            std::printf("%-14s %3d seeds inside letters, %3d on their ink\n", name.c_str(), seeds.inside, seeds.onInk);
    }
    // PX-INF's triplex script "007", STEREO2's, SHADOW's and GFIELD2's bold letters.
    EXPECT_GE(inside, 100);
}

}  // namespace
