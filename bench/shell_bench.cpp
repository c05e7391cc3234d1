// How fast the list's idle animation runs headless: a minute of virtual time on the demo
// pack with no key pressed, as the shell's scenario tests run it. virtual_x is the
// speed-up over real time.
#include <benchmark/benchmark.h>

#include "host/headless/headless.h"
#include "pc/core/machine.h"
#include "vornview/shell/idle_animation.h"
#include "vornview/shell/vornview.h"

namespace {

void BM_IdleAnimationMinute(benchmark::State& state) {
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', VV_SOURCE_DIR "/demo"}};
    options.script = "wait 60500ms\n";
    double virtualSeconds = 0;
    for (auto _ : state) {
        front::HeadlessResult result = front::runHeadless(shell::vornviewMain, options);
        if (!result.ok || shell::animationDrawn != 1) {
            state.SkipWithError("the idle animation did not run");
            return;
        }
        virtualSeconds += double(pc::now()) / pc::nsPerSecond;
    }
    state.counters["virtual_x"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleAnimationMinute)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
