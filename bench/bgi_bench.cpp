// BGI drawing on the emulated EGA: host time per operation, with the virtual time the same
// work is charged on the emulated PC reported as the counter virtual_ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bgi/graphics.h"
#include "pc/boot/boot.h"
#include "pc/core/machine.h"

namespace {

uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

void startGraphics() {
    pc::boot();
    bgi::resetRegistrations();
    bgi::registerfarbgidriver(&bgi::EGAVGA_driver);
    bgi::registerfarbgifont(&bgi::triplex_font);
    bgi::registerfarbgifont(&bgi::bold_font);
    int driver = bgi::EGA, mode = bgi::EGAHI;
    bgi::initgraph(&driver, &mode, "");
}

void reportVirtual(benchmark::State& state, pc::Nanos virtualNs) {
    state.counters["virtual_ms"] = benchmark::Counter(double(virtualNs) / 1e6 / double(state.iterations()));
}

// The whole screen is one colour; each pass fills it with the other, bounded by a colour
// that is nowhere, so every pass fills all 640 x 350 pixels.
void BM_FloodFillWholeScreen(benchmark::State& state) {
    startGraphics();
    int colour = bgi::BLUE;
    pc::Nanos virtualNs = 0;
    for (auto _ : state) {
        colour = colour == bgi::BLUE ? bgi::GREEN : bgi::BLUE;
        bgi::setfillstyle(bgi::SOLID_FILL, colour);
        pc::Nanos start = pc::now();
        bgi::floodfill(320, 175, bgi::WHITE);
        virtualNs += pc::now() - start;
    }
    reportVirtual(state, virtualNs);
    bgi::closegraph();
}
BENCHMARK(BM_FloodFillWholeScreen)->Unit(benchmark::kMillisecond);

void BM_RandomLines10000(benchmark::State& state) {
    startGraphics();
    uint32_t seed = 7;
    pc::Nanos virtualNs = 0;
    for (auto _ : state) {
        pc::Nanos start = pc::now();
        for (int i = 0; i < 10000; ++i) {
            bgi::setcolor(int(nextRandom(seed) & 15));
            bgi::line(int(nextRandom(seed) % 640), int(nextRandom(seed) % 350), int(nextRandom(seed) % 640),
                      int(nextRandom(seed) % 350));
        }
        virtualNs += pc::now() - start;
    }
    reportVirtual(state, virtualNs);
    bgi::closegraph();
}
BENCHMARK(BM_RandomLines10000)->Unit(benchmark::kMillisecond);

void BM_FilledEllipses1000(benchmark::State& state) {
    startGraphics();
    uint32_t seed = 11;
    pc::Nanos virtualNs = 0;
    for (auto _ : state) {
        pc::Nanos start = pc::now();
        for (int i = 0; i < 1000; ++i) {
            bgi::setcolor(int(nextRandom(seed) & 15));
            bgi::setfillstyle(int(nextRandom(seed) % 12), int(nextRandom(seed) & 15));
            bgi::fillellipse(int(nextRandom(seed) % 640), int(nextRandom(seed) % 350), int(nextRandom(seed) % 100),
                             int(nextRandom(seed) % 70));
        }
        virtualNs += pc::now() - start;
    }
    reportVirtual(state, virtualNs);
    bgi::closegraph();
}
BENCHMARK(BM_FilledEllipses1000)->Unit(benchmark::kMillisecond);

// The font is the argument: triplex, a plain stroked face, and bold, drawn with a broad pen.
void BM_StrokedString100AtSize4(benchmark::State& state) {
    startGraphics();
    bgi::settextstyle(int(state.range(0)), bgi::HORIZ_DIR, 4);
    std::string text;
    for (int i = 0; i < 100; ++i) text.push_back(char('!' + (i * 7) % 94));
    pc::Nanos virtualNs = 0;
    for (auto _ : state) {
        pc::Nanos start = pc::now();
        // The 100 characters in five lines of 20, so every glyph is on the screen.
        for (int line = 0; line < 5; ++line)
            bgi::outtextxy(10, 10 + 64 * line, text.substr(size_t(line) * 20, 20).c_str());
        virtualNs += pc::now() - start;
    }
    reportVirtual(state, virtualNs);
    bgi::closegraph();
}
BENCHMARK(BM_StrokedString100AtSize4)->Arg(bgi::TRIPLEX_FONT)->Arg(bgi::BOLD_FONT)->Unit(benchmark::kMicrosecond);

}  // namespace
