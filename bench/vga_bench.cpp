// VGA renderer and port costs: a full 720 x 400 text frame and a full 640 x 480 planar frame,
// each forced to render again every iteration, and the hot host paths.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/pc/vga/vga_test_modes.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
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

}  // namespace
