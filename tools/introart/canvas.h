// Drawing helpers for the intro pictures: a 320 x 200 picture of palette entries, a
// 6-bit VGA palette built from colour ramps, ordered dithering and value noise.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace introart {

constexpr int width = 320;
constexpr int height = 200;

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
};

inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Colour from 8-bit components, as artists think of them.
inline Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

inline double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline double smoothstep(double a, double b, double v) {
    double t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// A run of palette entries holding one gradient; pictures pick a shade by a value 0..1.
struct Ramp {
    int first = 0;
    int count = 1;

    // Bayer 4x4 dithering between neighbouring shades hides the steps of a 6-bit DAC.
    uint8_t pick(double t, int x, int y) const {
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        double pos = clamp01(t) * (count - 1) + (bayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
        int step = int(std::floor(pos + 0.5));
        if (step < 0) step = 0;
        if (step > count - 1) step = count - 1;
        return uint8_t(first + step);
    }
    uint8_t at(double t) const { return uint8_t(first + int(std::lround(clamp01(t) * (count - 1)))); }
};

// 256 entries of red, green, blue as 6-bit DAC values; entry 0 black and 255 white.
struct Palette {
    uint8_t dac[768] = {};

    Palette() { set(255, {1, 1, 1}); }
    void set(int entry, Rgb c) {
        dac[3 * entry + 0] = uint8_t(std::lround(clamp01(c.r) * 63));
        dac[3 * entry + 1] = uint8_t(std::lround(clamp01(c.g) * 63));
        dac[3 * entry + 2] = uint8_t(std::lround(clamp01(c.b) * 63));
    }
    // Fills a ramp by linear interpolation between stops at positions 0..1.
    Ramp ramp(int first, int count, std::initializer_list<std::pair<double, Rgb>> stops) {
        std::vector<std::pair<double, Rgb>> s(stops);
        for (int i = 0; i < count; ++i) {
            double t = count == 1 ? 0 : double(i) / (count - 1);
            size_t k = 0;
            while (k + 2 < s.size() && t > s[k + 1].first) ++k;
            double span = s[k + 1].first - s[k].first;
            double local = span > 0 ? clamp01((t - s[k].first) / span) : 0;
            set(first + i, mix(s[k].second, s[k + 1].second, local));
        }
        return {first, count};
    }
};

struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(width * height, 0);

    uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint8_t get(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void put(int x, int y, uint8_t v) {
        if (x >= 0 && x < width && y >= 0 && y < height) at(x, y) = v;
    }
};

// Deterministic pseudo-random numbers, so every build makes the same pictures.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return (next() & 0xFFFFFF) / double(0x1000000); }
    int below(int n) { return int(next() % uint32_t(n)); }
};

// Smooth value noise in two dimensions and its fractal sum (0..1).
inline double latticeValue(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
inline double valueNoise(double x, double y, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = latticeValue(xi, yi, seed), b = latticeValue(xi + 1, yi, seed);
    double c = latticeValue(xi, yi + 1, seed), d = latticeValue(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
inline double fractalNoise(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + uint32_t(i) * 7919u);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / total;
}

}  // namespace introart
