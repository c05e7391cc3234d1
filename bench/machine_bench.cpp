// How fast idle waiting runs headless: virtual seconds per host second for a program
// polling the BIOS tick count with pc::idle(), one waiting in INT 16h AH=00h, and the same
// wait under the headless script runner. The counter virtual_x is the speed-up over real time.
#include <benchmark/benchmark.h>

#include "host/headless/headless.h"
#include "pc/boot/boot.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/keyboard/keyboard.h"

namespace {

constexpr pc::Nanos waitNs = 60 * pc::nsPerSecond;

void reportSpeed(benchmark::State& state, double virtualSeconds) {
    state.counters["virtual_x"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}

uint32_t ticks() {
    return pc::peekw(pc::bda::segment, pc::bda::tickCount) |
           (uint32_t(pc::peekw(pc::bda::segment, pc::bda::tickCount + 2)) << 16);
}

void BM_IdleTickPolling(benchmark::State& state) {
    pc::boot();
    double virtualSeconds = 0;
    for (auto _ : state) {
        pc::Nanos start = pc::now();
        // 60 s is 1092 ticks of 18.2 Hz.
        uint32_t until = ticks() + 1092;
        while (ticks() < until) pc::idle();
        virtualSeconds += double(pc::now() - start) / pc::nsPerSecond;
    }
    reportSpeed(state, virtualSeconds);
}
BENCHMARK(BM_IdleTickPolling)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Int16Wait(benchmark::State& state) {
    pc::boot();
    const pc::keyboard::Key esc = *pc::keyboard::keyByName("Esc");
    double virtualSeconds = 0;
    for (auto _ : state) {
        pc::Nanos start = pc::now();
        pc::schedule(start + waitNs, [esc] {
            pc::keyboard::press(esc);
            pc::keyboard::release(esc);
        });
        pc::Regs r;
        r.ax = 0x0000;
        pc::intr(0x16, r);
        benchmark::DoNotOptimize(r.ax);
        virtualSeconds += double(pc::now() - start) / pc::nsPerSecond;
    }
    reportSpeed(state, virtualSeconds);
}
BENCHMARK(BM_Int16Wait)->UseRealTime()->Unit(benchmark::kMillisecond);

int waitsForAKey(int, char**) {
    pc::Regs r;
    r.ax = 0x0000;
    for (;;) pc::intr(0x16, r);
}

void BM_HeadlessScriptWait(benchmark::State& state) {
    front::HeadlessOptions options;
    options.script = "wait 60s\n";
    double virtualSeconds = 0;
    for (auto _ : state) {
        front::HeadlessResult result = front::runHeadless(waitsForAKey, options);
        benchmark::DoNotOptimize(result.exitCode);
        virtualSeconds += double(pc::now()) / pc::nsPerSecond;
    }
    reportSpeed(state, virtualSeconds);
}
BENCHMARK(BM_HeadlessScriptWait)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
