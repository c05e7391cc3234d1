// VGA renderer and port costs: a full 720 x 400 text frame and a full 640 x 480 planar frame,
// each forced to render again every iteration, and the hot host paths.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/pc/vga/vga_test_modes.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_memory.h"
#include "pc/vga/vga_ports.h"

namespace {

uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

void startVga(const vgatest::ModeTable& mode) {
    pc::resetMachine();
    pc::resetMemory();
    pc::vga::reset();
    vgatest::loadMode(mode);
    pc::outp(pc::vgaport::dacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(pc::vgaport::dacData, uint8_t(i * 7));
}

// A full screen of varied characters and colours with a busy font, blink off.
void fillText() {
    startVga(vgatest::mode03);
    vgatest::writeAttribute(0x10, 0x04);
    uint32_t seed = 1;
    for (int i = 0; i < 256 * 32; ++i) pc::vga::setPlaneByte(2, uint16_t(i), uint8_t(nextRandom(seed)));
    for (uint16_t cell = 0; cell < 2000; ++cell) {
        pc::vga::setPlaneByte(0, uint16_t(cell * 2), uint8_t(nextRandom(seed)));
        pc::vga::setPlaneByte(1, uint16_t(cell * 2), uint8_t(nextRandom(seed)));
    }
}

void fillPlanar() {
    startVga(vgatest::mode12);
    uint32_t seed = 2;
    for (uint32_t offset = 0; offset < 80 * 480; ++offset)
        for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(offset), uint8_t(nextRandom(seed)));
}

// Changes one visible byte so that every capture renders the whole frame.
void renderEveryIteration(benchmark::State& state, int plane) {
    uint8_t toggle = 0;
    for (auto _ : state) {
        pc::vga::setPlaneByte(plane, 0, toggle ^= 1);
        const pc::vga::Frame& frame = pc::vga::captureFrame();
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

void BM_RenderText720x400(benchmark::State& state) {
    fillText();
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    if (frame.width != 720 || frame.height != 400) state.SkipWithError("not a 720 x 400 frame");
    renderEveryIteration(state, 0);
    state.SetItemsProcessed(state.iterations() * 720 * 400);
}
BENCHMARK(BM_RenderText720x400)->Unit(benchmark::kMicrosecond);

// The render's path: the same text frame as palette indexes, drawn afresh every time.
void BM_CaptureTextPalette720x400(benchmark::State& state) {
    fillText();
    for (auto _ : state) benchmark::DoNotOptimize(pc::vga::capturePaletteFrame().pixels.data());
    state.SetItemsProcessed(state.iterations() * 720 * 400);
}
BENCHMARK(BM_CaptureTextPalette720x400)->Unit(benchmark::kMicrosecond);

void BM_RenderPlanar640x480(benchmark::State& state) {
    fillPlanar();
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    if (frame.width != 640 || frame.height != 480) state.SkipWithError("not a 640 x 480 frame");
    renderEveryIteration(state, 0);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_RenderPlanar640x480)->Unit(benchmark::kMicrosecond);

void BM_RenderChained320x200(benchmark::State& state) {
    startVga(vgatest::mode13);
    uint32_t seed = 3;
    for (uint16_t a = 0; a < 64000; ++a) pc::pokeb(0xA000, a, uint8_t(nextRandom(seed)));
    renderEveryIteration(state, 0);
}
BENCHMARK(BM_RenderChained320x200)->Unit(benchmark::kMicrosecond);

void BM_UnchangedCapture(benchmark::State& state) {
    fillText();
    pc::vga::captureFrame();
    for (auto _ : state) benchmark::DoNotOptimize(pc::vga::captureFrame().pixels.data());
}
BENCHMARK(BM_UnchangedCapture);

void BM_StatusRead(benchmark::State& state) {
    startVga(vgatest::mode03);
    for (auto _ : state) benchmark::DoNotOptimize(pc::inp(pc::vgaport::inputStatus1));
}
BENCHMARK(BM_StatusRead);

void BM_HostWriteMode2(benchmark::State& state) {
    startVga(vgatest::mode12);
    vgatest::writeIndexed(pc::vgaport::graphicsIndex, 0x05, 0x02);
    uint16_t offset = 0;
    for (auto _ : state) {
        pc::pokeb(0xA000, offset, uint8_t(offset));
        offset = uint16_t((offset + 1) % 38400);
    }
}
BENCHMARK(BM_HostWriteMode2);

// hostWriteRun() straight, as copies and fills into video memory reach it: each iteration
// writes one of two buffers, so every run changes the cells it stores.
void writeRunEveryIteration(benchmark::State& state, uint32_t linear, const std::vector<uint8_t> (&runs)[2],
                            uint32_t stride, uint32_t count) {
    int which = 0;
    for (auto _ : state) {
        pc::vga::hostWriteRun(linear, runs[which].data(), stride, count);
        which ^= 1;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * count);
}

std::vector<uint8_t> randomBytes(uint32_t seed, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = uint8_t(nextRandom(seed));
    return bytes;
}

// A text screen of characters and attributes (odd/even pairs, from an odd address too).
void BM_WriteRunText(benchmark::State& state) {
    startVga(vgatest::mode03);
    const std::vector<uint8_t> runs[2] = {randomBytes(4, 4000), randomBytes(5, 4000)};
    writeRunEveryIteration(state, 0xB8000 + uint32_t(state.range(0)), runs, 1, 4000 - uint32_t(state.range(0)));
}
BENCHMARK(BM_WriteRunText)->Arg(0)->Arg(1);

// A cleared text screen: one pair of bytes repeated.
void BM_WriteRunTextBlank(benchmark::State& state) {
    startVga(vgatest::mode03);
    std::vector<uint8_t> runs[2] = {std::vector<uint8_t>(4000), std::vector<uint8_t>(4000)};
    for (size_t i = 0; i < 4000; i += 2) {
        runs[0][i] = runs[1][i] = 0x20;
        runs[0][i + 1] = 0x07;
        runs[1][i + 1] = 0x17;
    }
    writeRunEveryIteration(state, 0xB8000, runs, 1, 4000);
}
BENCHMARK(BM_WriteRunTextBlank);

// Mode 13h (chain-4): a picture's bytes, and one byte over the screen (stride 0).
void BM_WriteRunChained(benchmark::State& state) {
    startVga(vgatest::mode13);
    const std::vector<uint8_t> runs[2] = {randomBytes(6, 64000), randomBytes(7, 64000)};
    writeRunEveryIteration(state, 0xA0000, runs, uint32_t(state.range(0)), 64000);
}
BENCHMARK(BM_WriteRunChained)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Mode 12h (planar): a row band of bytes.
void BM_WriteRunPlanar(benchmark::State& state) {
    startVga(vgatest::mode12);
    const std::vector<uint8_t> runs[2] = {randomBytes(8, 38400), randomBytes(9, 38400)};
    writeRunEveryIteration(state, 0xA0000, runs, 1, 38400);
}
BENCHMARK(BM_WriteRunPlanar)->Unit(benchmark::kMicrosecond);

}  // namespace
