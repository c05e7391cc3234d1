// Graphic thumbnails: rasterising a 1,300-line corpus picture into 320 x 200 pixel lines
// (host time, per byte of its ANSI source), drawing one full page in each layout (host
// time), and the scroll step of each layout in virtual time (scan lines of 31.78 us, and
// frames per line when autoscroll runs at Presto).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/vornview/display/graphic_cells.h"
#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "vornview/display/graphic.h"
#include "vornview/display/unchained256.h"
#include "vornview/store/raster.h"

namespace {

using graphictest::CellLine;
using graphictest::Picture;

constexpr double scanLineNs = 31'778;  // one VGA scan line at the 25 MHz dot clock

const std::string& source() {
    static const std::string bytes = graphictest::readCorpus("ansi/ZO-CHICK.ANS");
    return bytes;
}

const std::vector<CellLine>& corpusCells() {
    static const std::vector<CellLine> cells = graphictest::decodeAnsi(source());
    return cells;
}

// Boots the PC for a benchmark; without the corpus picture the benchmark is skipped.
bool boot(benchmark::State& state) {
    if (source().empty()) {
        state.SkipWithError("skipped: no corpus picture " VV_CORPUS_DIR "/ansi/ZO-CHICK.ANS");
        return false;
    }
    pc::BootConfig config;
    pc::boot(config);
    return true;
}

std::unique_ptr<Picture> cellPicture(size_t lines) {
    auto picture = std::make_unique<Picture>();
    for (size_t i = 0; i < lines && i < corpusCells().size(); ++i) picture->append(corpusCells()[i].data());
    return picture;
}

std::unique_ptr<Picture> pixelPicture(size_t lines) {
    reader::resetPalette();
    auto picture = std::make_unique<Picture>();
    const uint8_t blank[160] = {};
    for (size_t i = 0; i < lines && i < corpusCells().size(); ++i) {
        const uint16_t segment = picture->append(blank);
        const CellLine& line = corpusCells()[i];
        for (int k = 0; k < 80; ++k) reader::drawCell320(line[2 * k], line[2 * k + 1], 1, segment, uint16_t(k));
    }
    return picture;
}

// Every cell of the 1,300-line picture through drawCell320 into its stored lines; bytes
// counted are the ANSI file's, so the figure compares with the interpreter's input rate.
void BM_Rasterise320(benchmark::State& state) {
    if (!boot(state)) return;
    auto picture = pixelPicture(corpusCells().size());
    const auto& cells = corpusCells();
    for (auto _ : state) {
        reader::resetPalette();
        for (size_t i = 0; i < picture->size(); ++i) {
            const uint16_t segment = picture->line(i);
            const CellLine& line = cells[i];
            for (int k = 0; k < 80; ++k) reader::drawCell320(line[2 * k], line[2 * k + 1], 1, segment, uint16_t(k));
        }
        benchmark::DoNotOptimize(reader::dynamicPalette.nextEntry);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source().size()));
    state.counters["lines"] = double(picture->size());
    state.counters["entries"] = reader::dynamicPalette.nextEntry ? reader::dynamicPalette.nextEntry - 1 : 255;
}
BENCHMARK(BM_Rasterise320)->Unit(benchmark::kMillisecond);

void BM_DrawPage640(benchmark::State& state) {
    if (!boot(state)) return;
    auto picture = cellPicture(120);
    pc::Regs r;
    r.ax = 0x0012;
    pc::intr(0x10, r);
    display::startGraphicView(uint8_t(state.range(0)), 1);
    pc::Nanos virtualNs = 0;
    for (auto _ : state) {
        const pc::Nanos start = pc::now();
        display::planar640::drawPage(picture->line(0));
        virtualNs = pc::now() - start;
    }
    state.counters["virtual_ms"] = double(virtualNs) / 1e6;
}
BENCHMARK(BM_DrawPage640)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond);

void BM_DrawPage320(benchmark::State& state) {
    if (!boot(state)) return;
    auto picture = pixelPicture(100);
    display::setUnchained256();
    display::loadPaletteDac(reader::dynamicPalette.paletteBuffer);
    display::startGraphicView(uint8_t(state.range(0)), 1);
    pc::Nanos virtualNs = 0;
    for (auto _ : state) {
        const pc::Nanos start = pc::now();
        display::chunky320::drawPage(picture->line(0));
        virtualNs = pc::now() - start;
    }
    state.counters["virtual_ms"] = double(virtualNs) / 1e6;
}
BENCHMARK(BM_DrawPage320)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond);

// Autoscroll at Presto through 300 lines of Planar640: no pacing and no retrace wait, so a
// line costs what its latch copies and one drawn row cost.
void BM_ScrollStep640Virtual(benchmark::State& state) {
    if (!boot(state)) return;
    auto picture = cellPicture(300);
    pc::Regs r;
    r.ax = 0x0012;
    pc::intr(0x10, r);
    display::startGraphicView(uint8_t(state.range(0)), 1);
    double stepNs = 0, framesPerLine = 0, copyNs = 0;
    for (auto _ : state) {
        const uint64_t frames = pc::vga::frameCount();
        const pc::Nanos start = pc::now();
        for (size_t i = 0; i < picture->size(); ++i) display::planar640::autoscrollStep(picture->line(i));
        stepNs = double(pc::now() - start) / double(picture->size());
        framesPerLine = double(pc::vga::frameCount() - frames) / double(picture->size());
        const pc::Nanos copyStart = pc::now();
        display::latchCopyBand(4, 0, 476);
        copyNs = double(pc::now() - copyStart);
    }
    state.counters["step_scanlines"] = stepNs / scanLineNs;
    state.counters["step_ms"] = stepNs / 1e6;
    state.counters["latchcopy_scanlines"] = copyNs / scanLineNs;
    state.counters["frames_per_line"] = framesPerLine;
}
BENCHMARK(BM_ScrollStep640Virtual)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond)->Iterations(3);

// Autoscroll at Presto through 300 lines of Chunky320: each step draws two scan lines,
// copies them to the twin and waits for the retrace that takes the new display start.
void BM_ScrollStep320Virtual(benchmark::State& state) {
    if (!boot(state)) return;
    auto picture = pixelPicture(300);
    display::setUnchained256();
    display::loadPaletteDac(reader::dynamicPalette.paletteBuffer);
    display::startGraphicView(uint8_t(state.range(0)), 1);
    double framesPerLine = 0, workNs = 0;
    for (auto _ : state) {
        display::chunky320::beginAutoscroll();
        const uint64_t frames = pc::vga::frameCount();
        for (size_t i = 0; i < picture->size(); ++i) display::chunky320::autoscrollStep(picture->line(i));
        framesPerLine = double(pc::vga::frameCount() - frames) / double(picture->size());
        // The work of one step besides the retrace wait: a line below the window at the
        // top of the lower copy, and its twin copy.
        const pc::Nanos start = pc::now();
        display::drawChunkyLine(picture->line(0), uint16_t(display::bandStart() + 16000));
        display::latchCopyBand(200, 0, 2);
        workNs = double(pc::now() - start);
    }
    state.counters["work_scanlines"] = workNs / scanLineNs;
    state.counters["work_us"] = workNs / 1e3;
    state.counters["frames_per_line"] = framesPerLine;
}
BENCHMARK(BM_ScrollStep320Virtual)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
