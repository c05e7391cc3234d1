// How fast the GIF recorder keeps up: frames a second for a scroller band changing at every
// retrace, and memberlist recorded headless, whose counter virtual_x is the speed-up over
// real time (a recording of minutes of play should take seconds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "host/gif/gif.h"
#include "host/headless/headless.h"
#include "memberlist/memberlist.h"
#include "pc/vga/vga.h"

namespace {

std::string benchFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// 320 x 200 with a picture of 256 colours and a 13-row band at the bottom moving left a pixel a frame.
void BM_RecordScrollerFrames(benchmark::State& state) {
    pc::vga::Frame frame;
    frame.width = 320;
    frame.height = 200;
    frame.pixels.resize(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) frame.pixels[size_t(y) * 320 + size_t(x)] = uint32_t((x * 7 + y * 13) % 256) * 0x010101u;
    std::string path = benchFile("vv_gif_bench.gif");
    front::GifRecorder recorder;
    std::string error;
    if (!recorder.start(path, 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    pc::Nanos at = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int y = 186; y <= 198; ++y)
            for (int x = 0; x < 320; ++x)
                frame.pixels[size_t(y) * 320 + size_t(x)] = ((x + step) / 8 + y) % 3 ? 0 : 0xFFFFFF;
        at += pc::nsPerSecond / 70;
        recorder.offer(frame, at);
    }
    recorder.stop(at, error);
    std::remove(path.c_str());
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordScrollerFrames)->Unit(benchmark::kMicrosecond);

void BM_RecordMemberlistHeadless(benchmark::State& state) {
    const int seconds = 60;
    front::HeadlessOptions options;
    options.programName = "memberlist";
    options.script = "wait 20s\nkey Space\nwait 20s\nkey Space\nwait 20s\n";
    options.recordPath = benchFile("vv_memberlist_bench.gif");
    double virtualSeconds = 0;
    for (auto _ : state) {
        front::HeadlessResult result = front::runHeadless(intro::memberlistMain, options);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        virtualSeconds += seconds;
    }
    std::remove(options.recordPath.c_str());
    state.counters["virtual_x"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordMemberlistHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
