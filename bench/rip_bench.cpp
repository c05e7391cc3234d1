// The RIP viewer on every picture of the shared corpus: host time to interpret and draw
// each file from graphics start to graphics end, the key wait left out, and the virtual
// time the emulated PC takes for it. BM_RipCorpus gives the median and slowest file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/rip/rip_calls.h"
#include "vornview/rip/view_rip.h"

namespace {

const std::string corpusDir = std::string(VV_CORPUS_DIR) + "/rip";

std::vector<std::string> corpusNames() {
    std::vector<std::string> names;
    if (DIR* d = opendir(corpusDir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

pc::Nanos keyWaitAt = 0;

// Drive C: is the corpus folder (only read); the driver and fonts registered as at
// start-up; the key wait returns at once and notes when the picture was done.
void startMachine() {
    pc::BootConfig config;
    config.dos.drives = {{'C', corpusDir}};
    pc::boot(config);
    rip::registerGraphics();
    rip::ripCalls = rip::bgiRipCalls;
    rip::ripCalls.readKey = [] {
        keyWaitAt = pc::now();
        return uint16_t(0x3920);
    };
}

// Views one file; returns the virtual time from the start to the key wait.
pc::Nanos viewOnce(const std::string& name) {
    const uint16_t handle = shell::openReadOnly(("C:\\" + name).c_str());
    const pc::Nanos start = pc::now();
    rip::viewRipFile(handle);
    return keyWaitAt - start;
}

void BM_RipFile(benchmark::State& state, const std::string& name) {
    startMachine();
    pc::Nanos virtualNs = 0;
    for (auto _ : state) virtualNs = viewOnce(name);
    state.counters["virtual_ms"] = double(virtualNs) / double(pc::nsPerMs);
}

// CPU time of this thread: on a shared machine the wall clock also counts other work.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every file a few times; each file's fastest run counts, then the median and slowest,
// in CPU time and in wall time.
void BM_RipCorpus(benchmark::State& state) {
    const std::vector<std::string> names = corpusNames();
    if (names.empty()) {
        state.SkipWithError(("skipped: no corpus folder " + corpusDir).c_str());
        return;
    }
    startMachine();
    std::vector<double> bestMs(names.size(), 1e30);
    std::vector<double> bestWallMs(names.size(), 1e30);
    std::vector<double> virtualMs(names.size(), 0);
    for (auto _ : state) {
        for (size_t k = 0; k < names.size(); ++k) {
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuMs();
            const pc::Nanos v = viewOnce(names[k]);
            bestMs[k] = std::min(bestMs[k], threadCpuMs() - cpu0);
            bestWallMs[k] = std::min(
                bestWallMs[k], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
            virtualMs[k] = double(v) / double(pc::nsPerMs);
        }
    }
    std::vector<double> sorted = bestMs;
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> sortedWall = bestWallMs;
    std::sort(sortedWall.begin(), sortedWall.end());
    std::vector<double> sortedVirtual = virtualMs;
    std::sort(sortedVirtual.begin(), sortedVirtual.end());
    const size_t slowest = size_t(std::max_element(bestMs.begin(), bestMs.end()) - bestMs.begin());
    state.counters["files"] = double(names.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["slowest_ms"] = sorted.back();
    state.counters["wall_median_ms"] = sortedWall[sortedWall.size() / 2];
    state.counters["wall_slowest_ms"] = sortedWall.back();
    state.counters["virtual_median_ms"] = sortedVirtual[sortedVirtual.size() / 2];
    state.counters["virtual_slowest_ms"] = sortedVirtual.back();
    state.SetLabel("slowest " + names[slowest]);
}
BENCHMARK(BM_RipCorpus)->Unit(benchmark::kMillisecond)->Iterations(5);

const bool registered = [] {
    for (const std::string& name : corpusNames()) {
        benchmark::RegisterBenchmark(("BM_RipFile/" + name).c_str(), BM_RipFile, name)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
