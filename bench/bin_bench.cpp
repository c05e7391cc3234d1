// The binary-text viewer: host time of a second of smooth panning in text mode (70 frames),
// the line chain's scrolling in virtual time (rows per second while Down is held), and the
// thumbnail of the biggest corpus file from Enter to the picture (host and virtual time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "pc/keyboard/keyboard.h"
#include "vornview/bin/text_display.h"
#include "vornview/bin/thumbnail.h"
#include "vornview/bin/view_bin.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path p = fs::temp_directory_path() / "vvbench-bin";
        fs::create_directories(p);
        return p;
    }();
    return path;
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder() / name, std::ios::binary) << bytes;
}

std::string widePicture(int width, int lines) {
    std::string bytes;
    for (int r = 0; r < lines; ++r)
        for (int c = 0; c < width; ++c) {
            bytes += char(0xB0 + (c + r) % 3);
            bytes += char((c / 8 + r) % 127 + 1);
        }
    return bytes;
}

std::string corpusFile(const char* name) {
    std::ifstream in(std::string(VV_CORPUS_DIR) + "/bin/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void boot() {
    pc::BootConfig config;
    config.dos.drives = {{'C', folder().string()}};
    pc::boot(config);
    shell::resetSettings();
}

void keyAt(double ms, const char* name, bool press) {
    auto key = *pc::keyboard::keyByName(name);
    pc::schedule(pc::now() + pc::Nanos(ms * double(pc::nsPerMs)), [key, press] {
        if (press)
            pc::keyboard::press(key);
        else
            pc::keyboard::release(key);
    });
}

// One view of `name` (already written) at half-width 80 with the given keys; returns the
// virtual time it took.
template <class Keys>
double viewOnce(const char* name, uint8_t resolution, Keys keys) {
    boot();
    shell::settings.resolution = resolution;
    uint16_t handle = shell::openReadOnly((std::string("C:\\") + name).c_str());
    pc::Nanos start = pc::now();
    keys();
    bin::showBinPicture(handle, 80);
    shell::closeFile(handle);
    return double(pc::now() - start) / double(pc::nsPerSecond);
}

void BM_TextPanOneSecond(benchmark::State& state) {
    writeFile("WIDE.BIN", widePicture(160, 100));
    double seconds = 0;
    for (auto _ : state) {
        seconds = viewOnce("WIDE.BIN", shell::Res80x25, [] {
            keyAt(200, "Right", true);
            keyAt(1200, "Right", false);
            keyAt(1220, "Esc", true);
            keyAt(1240, "Esc", false);
        });
    }
    state.counters["virtual_s"] = seconds;
    state.counters["x_px"] = bin::binView.x;
}
BENCHMARK(BM_TextPanOneSecond)->Unit(benchmark::kMillisecond);

void BM_ChainScrollRowsPerSecond(benchmark::State& state) {
    std::string bytes = corpusFile("DY-REVIV.BIN");
    if (bytes.empty()) {
        state.SkipWithError("skipped: no corpus file " VV_CORPUS_DIR "/bin/DY-REVIV.BIN");
        return;
    }
    writeFile("CHAIN.BIN", bytes);
    double seconds = 0;
    for (auto _ : state) {
        seconds = viewOnce("CHAIN.BIN", shell::Res80x25, [] {
            keyAt(500, "Down", true);  // after loading: a key already down when the hook comes is not seen
            keyAt(2500, "Down", false);
            keyAt(2520, "Esc", true);
            keyAt(2540, "Esc", false);
        });
    }
    state.counters["virtual_s"] = seconds;
    state.counters["rows_per_virtual_s"] = double(bin::binView.topRow) / 2.0;
}
BENCHMARK(BM_ChainScrollRowsPerSecond)->Unit(benchmark::kMillisecond);

void BM_ThumbnailOfTheBiggestCorpusFile(benchmark::State& state) {
    std::string bytes = corpusFile("DY-REVIV.BIN");
    if (bytes.empty()) {
        state.SkipWithError("skipped: no corpus file " VV_CORPUS_DIR "/bin/DY-REVIV.BIN");
        return;
    }
    writeFile("THUMB.BIN", bytes);
    double seconds = 0;
    for (auto _ : state) {
        // An Esc typed at once waits in the BIOS buffer and ends the view as soon as the
        // picture is up, so the virtual time is the time to the picture.
        seconds = viewOnce("THUMB.BIN", shell::Res320x200, [] {
            keyAt(1, "Esc", true);
            keyAt(21, "Esc", false);
        });
    }
    state.counters["rows"] = bin::thumbnailView.lineCount;
    state.counters["virtual_s"] = seconds;
}
BENCHMARK(BM_ThumbnailOfTheBiggestCorpusFile)->Unit(benchmark::kMillisecond);

}  // namespace
