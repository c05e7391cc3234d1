// The text-art reader in host time: interpreting the shared ANSI corpus into the line store
// (Scrollback, 80 x 25 cell layout; bytes up to each file's end-of-file byte), interpreting
// and rasterising a 1,000-line file into the 320 x 200 pixel layout, and opening a 1,000-line
// ANSI file in the whole program headless (start, Enter, the first page drawn, Esc, end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/support/corpus.h"
#include "host/headless/headless.h"
#include "pc/boot/boot.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/vornview.h"
#include "vornview/store/line_store.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> corpus() {
    std::vector<std::string> files;
    for (const std::string& name : testsupport::corpusFiles("ansi")) {
        std::ifstream in(testsupport::corpusPath("ansi") + "/" + name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void BM_InterpretCorpusIntoStore(benchmark::State& state) {
    std::vector<std::string> files = corpus();
    if (files.empty()) {
        state.SkipWithError("skipped: no corpus folder " VV_CORPUS_DIR "/ansi");
        return;
    }
    pc::boot();
    shell::resetSettings();
    shell::settings.displayMode = shell::Scrollback;
    shell::settings.resolution = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& file : files) {
            reader::setUpReader();
            const auto* data = reinterpret_cast<const uint8_t*>(file.data());
            for (size_t at = 0; at < file.size(); at += reader::readBlockBytes) {
                uint16_t count = uint16_t(std::min<size_t>(reader::readBlockBytes, file.size() - at));
                const uint8_t* end = std::find(data + at, data + at + count, 0x1A);
                bytes += end - (data + at) + (end < data + at + count ? 1 : 0);
                if (!reader::interpretBlock(data + at, count)) break;
            }
            reader::freeStore();
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_InterpretCorpusIntoStore)->Unit(benchmark::kMillisecond);

// 1,000 full lines of shaded blocks and letters, the colours changing every eight cells, as
// text art is drawn.
std::string thousandArtLines() {
    static const char glyphs[] = "\xB0\xB1\xB2\xDB\xDC\xDF\xDD\xDE ABab.:";
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        for (int k = 0; k < 80; ++k) {
            if (k % 8 == 0) {
                char sgr[24];
                std::snprintf(sgr, sizeof sgr, "\x1b[%d;3%d;4%dm", (i + k) % 3 == 0 ? 1 : 0, (i + k / 8) % 8,
                              (i / 3 + k / 16) % 8);
                text += sgr;
            }
            text += glyphs[(i * 7 + k * 3) % (sizeof glyphs - 1)];
        }
        // A full line wraps by itself; a line end every other line leaves an empty line
        // between, so only some lines end with one.
        if (i % 4 == 3) text += "\x1b[0m";
    }
    return text;
}

// Scrollback into Chunky320: every printed cell through the palette into the pixel lines.
// Bytes counted are the ANSI source's.
void BM_InterpretAndRasterise320(benchmark::State& state) {
    const std::string file = thousandArtLines();
    pc::boot();
    shell::resetSettings();
    shell::settings.displayMode = shell::Scrollback;
    shell::settings.resolution = 2;  // Chunky320 as the loader sets it
    shell::settings.colourOption = shell::ColourIce;
    uint16_t lines = 0;
    for (auto _ : state) {
        reader::setUpReader();
        const auto* data = reinterpret_cast<const uint8_t*>(file.data());
        for (size_t at = 0; at < file.size(); at += reader::readBlockBytes) {
            uint16_t count = uint16_t(std::min<size_t>(reader::readBlockBytes, file.size() - at));
            if (!reader::interpretBlock(data + at, count)) break;
        }
        lines = reader::lineCount;
        reader::freeStore();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["lines"] = lines;
}
BENCHMARK(BM_InterpretAndRasterise320)->Unit(benchmark::kMillisecond);

void BM_OpenThousandLineFileHeadless(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "vv-reader-bench").string();
    fs::create_directories(folder);
    {
        std::ofstream out(folder + "/LINES.ANS", std::ios::binary);
        for (int i = 0; i < 1000; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "\x1b[1;3%dm%04d \x1b[0;4%dm%s\x1b[0m\r\n", i % 8, i, (i + 3) % 8,
                          "lines of a thousand-line picture, in colours");
            out << line;
        }
    }
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', folder}};
    options.programArgs = {"*.ANS"};
    options.outputDir = folder;
    // Autoscroll off (F4, Off), then open the file, look at it and leave.
    options.script = "wait 500ms\nkey F4\nkey Down\nkey Enter\nkey Enter\nwait 1s\nkey Esc\nwait 300ms\n";
    for (auto _ : state) {
        front::HeadlessResult result = front::runHeadless(shell::vornviewMain, options);
        if (!result.ok) state.SkipWithError(result.error.c_str());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_OpenThousandLineFileHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
