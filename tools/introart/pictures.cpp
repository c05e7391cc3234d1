// The intro's pictures, drawn from formulas: gradients, value noise and a few shapes.
// Every picture keeps its scroller band and the column-0 pixels the band shift pulls in
// black; a thin gradient line frames the band.
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace introart {
namespace {

// Where the scroller runs: rows 186-198 at the bottom or rows 0-13 at the top.
enum class Band { bottom, top };

// Blacks out the band with a margin and draws the frame lines around it: for the bottom
// band rows 184 and 199, for the top band row 14 (column 0 stays black below the band).
void frameBand(Picture& p, Band band, const Ramp& line) {
    auto gradientLine = [&](int y) {
        for (int x = 1; x < width; ++x) p.at(x, y) = line.pick(1.0 - std::fabs(x - 159.5) / 160.0, x, y);
    };
    if (band == Band::bottom) {
        for (int y = 184; y < height; ++y)
            for (int x = 0; x < width; ++x) p.at(x, y) = 0;
        gradientLine(184);
        gradientLine(199);
        p.at(0, 184) = 0;
    } else {
        for (int y = 0; y <= 15; ++y)
            for (int x = 0; x < width; ++x) p.at(x, y) = 0;
        gradientLine(14);
    }
}

bool glyphInk(const Font& font, int code, int col, int row) {
    auto it = font.find(code);
    if (it == font.end() || col < 0 || col > 7 || row < 0 || row > 7) return false;
    return it->second[size_t(row)][size_t(col)] == '#';
}

// Text in the scroller font at its own size.
void drawSmallText(Picture& p, const Font& font, const std::string& text, int x0, int y0, uint8_t colour) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyphInk(font, uint8_t(text[i]), col, row)) p.put(x0 + int(i) * 8 + col, y0 + row, colour);
}

int smallTextWidth(const std::string& text) { return int(text.size()) * 8 - 1; }

// A word of the scroller font blown up and rounded: the glyph cells are interpolated
// bilinearly and cut at one half, so steps become diagonals and corners soften.
class BigWord {
public:
    BigWord(const Font& font, const std::string& text, double scale, double slant)
        : font_(font), text_(text), scale_(scale), slant_(slant) {}

    int widthPx() const { return int((int(text_.size()) * 8 - 1) * scale_ + 8 * scale_ * slant_); }
    int heightPx() const { return int(8 * scale_); }

    // Coverage 0..1 at a pixel relative to the word's top left corner.
    double coverage(double px, double py) const {
        double v = py / scale_;
        double u = (px - (8 - v) * scale_ * slant_) / scale_;
        double cu = u - 0.5, cv = v - 0.5;
        int iu = int(std::floor(cu)), iv = int(std::floor(cv));
        double fu = cu - iu, fv = cv - iv;
        double a = cell(iu, iv), b = cell(iu + 1, iv), c = cell(iu, iv + 1), d = cell(iu + 1, iv + 1);
        return (a * (1 - fu) + b * fu) * (1 - fv) + (c * (1 - fu) + d * fu) * fv;
    }
    bool inside(double px, double py) const { return coverage(px, py) >= 0.4; }

private:
    double cell(int u, int v) const {
        if (u < 0 || v < 0 || v > 7) return 0;
        size_t letter = size_t(u / 8);
        if (letter >= text_.size()) return 0;
        return glyphInk(font_, uint8_t(text_[letter]), u % 8, v) ? 1 : 0;
    }

    const Font& font_;
    std::string text_;
    double scale_;
    double slant_;
};

// The group's logo: slanted chrome letters with a dark outline and a drop shadow.
void drawLogo(Picture& p, const BigWord& word, int x0, int y0, const Ramp& chrome, uint8_t outline) {
    int w = word.widthPx(), h = word.heightPx();
    auto in = [&](int x, int y) { return word.inside(x - x0 + 0.5, y - y0 + 0.5); };
    auto nearInk = [&](int x, int y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius + 1 && in(x + dx, y + dy)) return true;
        return false;
    };
    for (int y = y0 - 3; y < y0 + h + 7; ++y) {
        for (int x = x0 - 3; x < x0 + w + 7; ++x) {
            if (x < 0 || x >= width || y < 0 || y >= height) continue;
            if (in(x, y)) {
                double t = double(y - y0) / h;
                // Chrome: sky above the horizon line, warm ground below, edges lit from the top left.
                double shade = t < 0.5 ? 0.12 + t * 0.74 : 0.52 + (t - 0.5) * 0.96;
                if (!in(x - 2, y - 2)) shade = t < 0.5 ? 0.49 : 0.98;
                else if (!in(x + 2, y + 2)) shade = t < 0.5 ? 0.05 : 0.55;
                p.at(x, y) = chrome.pick(shade, x, y);
            } else if (nearInk(x, y, 2)) {
                p.at(x, y) = outline;
            } else if (nearInk(x - 4, y - 4, 2)) {
                p.at(x, y) = 0;
            }
        }
    }
}

void fillCircle(double cx, double cy, double r, const std::function<void(int, int, double, double)>& plot) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            if (dx * dx + dy * dy <= 1 && x >= 0 && x < width && y >= 0 && y < height) plot(x, y, dx, dy);
        }
}

}  // namespace

Scene planetScene(const Font& font) {
    Scene s;
    Palette& pal = s.palette;
    Ramp sky = pal.ramp(1, 64, {{0.0, rgb8(0, 0, 0)}, {0.2, rgb8(8, 8, 36)}, {0.45, rgb8(44, 22, 96)},
                                {0.75, rgb8(150, 48, 140)}, {1.0, rgb8(245, 160, 200)}});
    Ramp planet = pal.ramp(65, 64, {{0.0, rgb8(2, 4, 12)}, {0.3, rgb8(14, 36, 70)}, {0.6, rgb8(30, 110, 150)},
                                    {0.85, rgb8(110, 200, 200)}, {1.0, rgb8(225, 255, 240)}});
    Ramp chrome = pal.ramp(129, 96, {{0.0, rgb8(8, 14, 60)}, {0.2, rgb8(30, 70, 180)}, {0.42, rgb8(170, 210, 255)},
                                     {0.49, rgb8(255, 255, 255)}, {0.51, rgb8(60, 24, 8)}, {0.7, rgb8(200, 100, 24)},
                                     {0.9, rgb8(255, 210, 110)}, {1.0, rgb8(255, 250, 220)}});
    Ramp stars = pal.ramp(225, 30, {{0.0, rgb8(40, 40, 70)}, {0.6, rgb8(150, 160, 210)}, {1.0, rgb8(255, 255, 255)}});
    Picture& p = s.picture;

    // Nebula: noise gathered along a diagonal band of glow.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double n = fractalNoise(x / 55.0, y / 55.0, 5, 11);
            double along = (y - 0.45 * x - 20) / 55.0;
            double glow = std::exp(-along * along);
            double t = 0.06 + 0.1 * n + 0.75 * glow * std::pow(n, 1.6);
            p.at(x, y) = sky.pick(t, x, y);
        }

    Random rnd(1995);
    for (int i = 0; i < 420; ++i) {
        int x = rnd.below(width), y = rnd.below(184);
        double b = std::pow(rnd.unit(), 3.0);
        p.at(x, y) = stars.at(0.2 + 0.8 * b);
        if (b > 0.55) {
            uint8_t arm = stars.at(0.35 + 0.3 * b);
            p.put(x - 1, y, arm);
            p.put(x + 1, y, arm);
            p.put(x, y - 1, arm);
            p.put(x, y + 1, arm);
        }
    }

    // The planet: lit from the upper left, banded like a gas giant, with a thin bright rim.
    const double cx = 238, cy = 262, r = 150;
    const double lx = -0.55, ly = -0.72, lz = 0.42;
    for (int y = 0; y < 184; ++y)
        for (int x = 0; x < width; ++x) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            double d2 = dx * dx + dy * dy;
            if (d2 <= 1) {
                double nz = std::sqrt(1 - d2);
                double light = std::max(0.0, dx * lx + dy * ly + nz * lz);
                double bands = 0.5 + 0.5 * std::sin(dy * 26 + 3.0 * fractalNoise(x / 40.0, y / 9.0, 4, 5));
                double t = light * (0.62 + 0.38 * bands);
                p.at(x, y) = planet.pick(t, x, y);
            } else {
                double d = (std::sqrt(d2) - 1) * r;
                if (d < 7) {
                    double facing = std::max(0.0, (dx * lx + dy * ly) / std::sqrt(d2));
                    double t = (1 - d / 7) * (1 - d / 7) * (0.25 + 0.75 * facing);
                    if (t > 0.08) p.at(x, y) = planet.pick(0.35 + 0.6 * t, x, y);
                }
            }
        }
    // A small moon to the left.
    fillCircle(58, 128, 15, [&](int x, int y, double dx, double dy) {
        double nz = std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy));
        double light = std::max(0.0, dx * lx + dy * ly + nz * lz);
        double crater = fractalNoise(x / 6.0, y / 6.0, 3, 77);
        p.at(x, y) = planet.pick(light * (0.7 + 0.3 * crater), x, y);
    });

    BigWord logo(font, "VORNAX", 6.0, 0.22);
    drawLogo(p, logo, (width - logo.widthPx()) / 2, 14, chrome, uint8_t(chrome.first + 2));
    std::string tag = "MEMBER LIST \xF9 01.95";
    drawSmallText(p, font, tag, (width - smallTextWidth(tag)) / 2 + 1, 77, 0);
    drawSmallText(p, font, tag, (width - smallTextWidth(tag)) / 2, 76, stars.at(0.85));

    frameBand(p, Band::bottom, chrome);
    return s;
}

Scene skylineScene(const Font& font) {
    Scene s;
    Palette& pal = s.palette;
    Ramp sky = pal.ramp(1, 96, {{0.0, rgb8(10, 6, 36)}, {0.3, rgb8(48, 18, 88)}, {0.55, rgb8(140, 40, 118)},
                                {0.75, rgb8(232, 88, 88)}, {0.9, rgb8(255, 160, 80)}, {1.0, rgb8(255, 222, 140)}});
    Ramp sun = pal.ramp(97, 32, {{0.0, rgb8(255, 90, 70)}, {0.5, rgb8(255, 170, 80)}, {1.0, rgb8(255, 250, 200)}});
    Ramp far = pal.ramp(129, 16, {{0.0, rgb8(96, 40, 104)}, {1.0, rgb8(54, 20, 70)}});
    Ramp near = pal.ramp(145, 16, {{0.0, rgb8(26, 10, 36)}, {1.0, rgb8(6, 2, 12)}});
    Ramp windows = pal.ramp(161, 32, {{0.0, rgb8(110, 50, 20)}, {0.6, rgb8(240, 170, 70)}, {1.0, rgb8(255, 240, 170)}});
    Ramp water = pal.ramp(193, 62, {{0.0, rgb8(4, 4, 18)}, {0.45, rgb8(60, 24, 80)}, {0.75, rgb8(200, 80, 90)},
                                    {1.0, rgb8(255, 210, 140)}});
    Picture& p = s.picture;
    const int horizon = 146;
    const int skyTop = 16;

    auto skyValue = [&](double x, double y) {
        double t = (y - skyTop) / double(horizon - skyTop);
        // Long thin clouds, lit from below by the low sun.
        double cloud = fractalNoise(x / 90.0, y / 6.0, 4, 21);
        double streak = smoothstep(0.55, 0.75, cloud) * smoothstep(0.25, 0.6, t);
        return clamp01(t * t * 0.96 + streak * 0.16);
    };
    for (int y = skyTop; y <= horizon; ++y)
        for (int x = 0; x < width; ++x) p.at(x, y) = sky.pick(skyValue(x, y), x, y);
    Random rnd(395);
    for (int i = 0; i < 70; ++i) {
        int x = rnd.below(width), y = skyTop + rnd.below(45);
        p.at(x, y) = sky.at(0.45 + 0.3 * rnd.unit());
    }

    // The sun sinking behind the city, cut by widening gaps towards the horizon.
    const double sunX = 104, sunY = 118, sunR = 40;
    fillCircle(sunX, sunY, sunR, [&](int x, int y, double, double dy) {
        if (dy > 0.05) {
            int stripe = int((y - sunY) / 7.0);
            double gap = 1 + stripe;
            if (std::fmod(y - sunY, 7.0) < gap * 0.9) return;
        }
        p.at(x, y) = sun.pick(1.0 - 0.8 * (dy + 1) / 2, x, y);
    });

    // Two rows of buildings: a hazy one far away and a dark one in front with windows.
    std::vector<int> nearTop(width, horizon + 1);
    auto building = [&](int x0, int w, int top, bool front) {
        for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
            for (int y = top; y <= horizon; ++y) {
                double t = front ? double(y - top) / (horizon - top + 1) : 1.0 - double(horizon - y) / 120.0;
                p.at(x, y) = front ? near.pick(0.3 + 0.7 * t, x, y) : far.pick(t, x, y);
            }
            if (front) nearTop[size_t(x)] = std::min(nearTop[size_t(x)], top);
        }
        if (!front) return;
        for (int y = top + 3; y < horizon - 3; y += 4)
            for (int x = x0 + 2; x + 1 < x0 + w - 1; x += 3) {
                if (rnd.unit() > 0.38) continue;
                uint8_t lit = windows.at(0.25 + 0.75 * rnd.unit());
                p.put(x, y, lit);
                p.put(x, y + 1, lit);
            }
    };
    for (int x = -6; x < width;) {
        int w = 10 + rnd.below(16);
        building(x, w, horizon - 24 - rnd.below(50), false);
        x += w - 2 + rnd.below(4);
    }
    for (int x = -4; x < width;) {
        int w = 14 + rnd.below(20);
        int h = 16 + rnd.below(62);
        if (rnd.unit() < 0.18) h += 30;
        int top = horizon - h;
        building(x, w, top, true);
        if (h > 60) {  // a spire with a warning light
            int mid = x + w / 2;
            for (int y = top - 12; y < top; ++y) p.put(mid, y, near.at(0.5));
            p.put(mid, top - 13, windows.at(1.0));
        }
        x += w + rnd.below(6);
    }

    // The water mirrors the sky and the city, broken into ripples.
    for (int y = horizon + 1; y < height; ++y) {
        int depth = y - horizon;
        for (int x = 0; x < width; ++x) {
            double ripple = std::sin(y * 1.7 + fractalNoise(x / 14.0, y / 2.0, 3, 9) * 6.0);
            double srcY = horizon - depth * 1.25;
            double t = srcY >= skyTop ? skyValue(x, srcY) : 0;
            t = t * (0.78 - 0.18 * depth / 54.0) + 0.05 * ripple;
            int sx = std::clamp(int(x + 2 * ripple), 0, width - 1);
            if (srcY >= nearTop[size_t(sx)]) {  // under a front building: dark, with its windows glinting
                uint8_t above = p.get(sx, std::max(skyTop, int(srcY)));
                bool window = above >= windows.first && above < windows.first + windows.count;
                t = window && ripple > 0 ? 0.55 + 0.2 * ripple : 0.07 + 0.04 * ripple;
            }
            double sunDx = std::fabs(x - sunX) / (sunR * (0.5 + depth / 90.0));
            if (sunDx < 1 && ripple > 0.2 - 0.4 * (1 - sunDx)) t = std::max(t, 0.75 + 0.25 * (1 - sunDx));
            p.at(x, y) = water.pick(t, x, y);
        }
    }

    std::string tag = "THE MEMBERS";
    drawSmallText(p, font, tag, 318 - smallTextWidth(tag) - 8 + 1, 25, 0);
    drawSmallText(p, font, tag, 318 - smallTextWidth(tag) - 8, 24, windows.at(1.0));

    frameBand(p, Band::top, sun);
    return s;
}

Scene plasmaScene(const Font& font) {
    Scene s;
    Palette& pal = s.palette;
    // The plasma's colours run round a circle, so its value wraps without a seam.
    Ramp plasma = pal.ramp(1, 128, {{0.0, rgb8(10, 0, 40)}, {0.2, rgb8(44, 18, 140)}, {0.4, rgb8(20, 120, 200)},
                                    {0.55, rgb8(130, 225, 240)}, {0.7, rgb8(70, 50, 170)}, {0.85, rgb8(120, 20, 110)},
                                    {1.0, rgb8(10, 0, 40)}});
    struct Bar {
        Rgb colour;
        double base;
        double phase;
    };
    const Bar bars[5] = {{rgb8(255, 60, 40), 34, 0.0},
                         {rgb8(255, 190, 40), 62, 1.2},
                         {rgb8(60, 230, 90), 92, 2.4},
                         {rgb8(40, 200, 255), 122, 3.6},
                         {rgb8(200, 80, 255), 150, 4.8}};
    Ramp barRamps[5];
    for (int i = 0; i < 5; ++i)
        barRamps[i] = pal.ramp(129 + 25 * i, 25,
                               {{0.0, mix({0, 0, 0}, bars[i].colour, 0.15)}, {0.7, bars[i].colour},
                                {1.0, mix(bars[i].colour, {1, 1, 1}, 0.8)}});
    Picture& p = s.picture;

    for (int y = 0; y < 184; ++y)
        for (int x = 0; x < width; ++x) {
            double v = std::sin(x / 17.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0) +
                       std::sin(std::hypot(x - 170.0, y - 80.0) / 9.0);
            double t = std::fmod(v / 8.0 + 0.5 + 0.25 * fractalNoise(x / 50.0, y / 50.0, 2, 3), 1.0);
            p.at(x, y) = plasma.pick(t * 0.999, x, y);
        }

    // Copper bars: rounded in section, swinging gently across the screen.
    const double halfHeight = 8.5;
    for (int i = 0; i < 5; ++i)
        for (int x = 0; x < width; ++x) {
            double centre = bars[i].base + 9 * std::sin(x / 45.0 + bars[i].phase);
            for (int y = int(centre - halfHeight); y <= int(centre + halfHeight); ++y) {
                double d = (y + 0.5 - centre) / halfHeight;
                if (std::fabs(d) > 1 || y < 0 || y >= 184) continue;
                p.at(x, y) = barRamps[i].pick(std::sqrt(1 - d * d), x, y);
            }
        }

    BigWord word(font, "VORNAX", 3.0, 0.0);
    int wx = (width - word.widthPx()) / 2, wy = 160;
    for (int y = wy - 2; y < wy + word.heightPx() + 2; ++y)
        for (int x = wx - 2; x < wx + word.widthPx() + 2; ++x) {
            bool ink = word.inside(x - wx + 0.5, y - wy + 0.5);
            bool edge = !ink && (word.inside(x - wx - 0.5, y - wy + 0.5) || word.inside(x - wx + 1.5, y - wy + 0.5) ||
                                 word.inside(x - wx + 0.5, y - wy - 0.5) || word.inside(x - wx + 0.5, y - wy + 1.5));
            if (ink) p.at(x, y) = barRamps[1].pick(1.0 - double(y - wy) / word.heightPx() * 0.6, x, y);
            else if (edge) p.at(x, y) = 0;
        }

    frameBand(p, Band::bottom, barRamps[3]);
    return s;
}

Scene landscapeScene(const Font&) {
    Scene s;
    Palette& pal = s.palette;
    Ramp sky = pal.ramp(1, 64, {{0.0, rgb8(6, 10, 40)}, {0.35, rgb8(36, 48, 108)}, {0.7, rgb8(150, 110, 160)},
                                {1.0, rgb8(255, 180, 140)}});
    Ramp moon = pal.ramp(65, 16, {{0.0, rgb8(200, 190, 200)}, {1.0, rgb8(255, 250, 235)}});
    Ramp ridges[4] = {
        pal.ramp(81, 24, {{0.0, rgb8(250, 200, 210)}, {0.5, rgb8(190, 140, 170)}, {1.0, rgb8(120, 96, 150)}}),
        pal.ramp(105, 24, {{0.0, rgb8(170, 130, 170)}, {1.0, rgb8(70, 62, 116)}}),
        pal.ramp(129, 24, {{0.0, rgb8(100, 96, 140)}, {1.0, rgb8(34, 40, 74)}}),
        pal.ramp(153, 24, {{0.0, rgb8(60, 90, 90)}, {1.0, rgb8(10, 26, 22)}}),
    };
    Ramp lake = pal.ramp(177, 54, {{0.0, rgb8(4, 8, 22)}, {0.5, rgb8(50, 56, 104)}, {1.0, rgb8(220, 160, 150)}});
    Ramp trees = pal.ramp(231, 24, {{0.0, rgb8(2, 6, 5)}, {1.0, rgb8(18, 36, 26)}});
    Picture& p = s.picture;
    const int skyTop = 16;
    const int shore = 150;

    // Brightness of every picture entry, to shade the lake's reflections.
    auto brightness = [&](uint8_t e) {
        return (0.3 * pal.dac[3 * e] + 0.55 * pal.dac[3 * e + 1] + 0.15 * pal.dac[3 * e + 2]) / 63.0;
    };

    for (int y = skyTop; y <= shore; ++y)
        for (int x = 0; x < width; ++x) {
            double t = clamp01(double(y - skyTop) / (112 - skyTop));
            double glow = std::exp(-std::pow((x - 235) / 70.0, 2) - std::pow((y - 60) / 40.0, 2));
            p.at(x, y) = sky.pick(t * t * 0.9 + 0.18 * glow, x, y);
        }
    Random rnd(595);
    for (int i = 0; i < 90; ++i) {
        int x = rnd.below(width), y = skyTop + rnd.below(50);
        p.at(x, y) = moon.at(rnd.unit() * 0.6);
    }
    fillCircle(235, 58, 15, [&](int x, int y, double dx, double dy) {
        double mare = fractalNoise(x / 7.0, y / 7.0, 3, 31);
        p.at(x, y) = moon.pick(0.55 + 0.45 * (1 - 0.5 * (dx * dx + dy * dy)) - 0.35 * smoothstep(0.55, 0.7, mare), x, y);
    });

    // Four ridges, each nearer one lower on the screen, darker and rougher, with mist in its valleys.
    const double baseY[4] = {92, 110, 126, 140};
    const double amplitude[4] = {44, 34, 26, 14};
    const double scale[4] = {90, 70, 55, 40};
    for (int k = 0; k < 4; ++k) {
        std::vector<int> top(width);
        for (int x = 0; x < width; ++x) {
            double n = fractalNoise(x / scale[k], k * 10.0, 5, 41 + uint32_t(k));
            top[size_t(x)] = int(baseY[k] - amplitude[k] * (1 - std::fabs(2 * n - 1)));  // sharp crests
        }
        for (int x = 0; x < width; ++x) {
            // Faces turned to the moon on the right are lit near their crests.
            int left = top[size_t(std::max(0, x - 3))], right = top[size_t(std::min(width - 1, x + 3))];
            double facing = std::clamp((left - right) / 6.0, -1.0, 1.0);
            for (int y = top[size_t(x)]; y <= shore; ++y) {
                double below = y - top[size_t(x)];
                double mist = below / (shore - top[size_t(x)] + 1);
                double t = 0.5 - 0.3 * facing * std::exp(-below / 14.0) + 0.35 * mist * (1 - mist) * 4 - 0.5 * mist * mist;
                if (k == 0 && below < 3 && top[size_t(x)] < baseY[0] - amplitude[0] * 0.75) t = 0.0;  // snowy peaks
                p.at(x, y) = ridges[k].pick(t, x, y);
            }
        }
    }

    // The lake mirrors what stands above the shore, fading and rippling with depth.
    for (int y = shore + 1; y < height; ++y) {
        int depth = y - shore;
        for (int x = 0; x < width; ++x) {
            double ripple = std::sin(y * 2.1 + 5 * fractalNoise(x / 18.0, y / 3.0, 3, 13));
            int sx = std::clamp(int(x + ripple * (1 + depth / 20.0)), 0, width - 1);
            int sy = std::max(skyTop, shore - depth);
            double t = 1.5 * brightness(p.get(sx, sy)) * (0.95 - 0.4 * depth / 50.0) + 0.04 * ripple;
            p.at(x, y) = lake.pick(t, x, y);
        }
    }

    // Pines on both banks in front.
    auto pine = [&](int cx, int base, int h) {
        for (int y = base - h; y <= base; ++y) {
            double f = double(y - (base - h)) / h;
            double tier = std::fmod(f * 5, 1.0);
            int half = int(1 + (3 + 10 * f) * (0.45 + 0.55 * tier));
            for (int x = cx - half; x <= cx + half; ++x) p.put(x, y, trees.pick(0.15 + 0.5 * (x < cx) * tier, x, y));
        }
    };
    for (int i = 0; i < 9; ++i) pine(4 + i * 9 + rnd.below(5), 199 - rnd.below(6), 70 - i * 6 + rnd.below(12));
    for (int i = 0; i < 6; ++i) pine(316 - i * 10 - rnd.below(5), 199 - rnd.below(6), 60 - i * 7 + rnd.below(12));
    for (int y = 188; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y > 192 - 4 * std::sin(x / 30.0)) p.at(x, y) = trees.pick(0.1, x, y);

    frameBand(p, Band::top, moon);
    return s;
}

}  // namespace introart
