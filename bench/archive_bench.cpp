// A 100 MB art pack of 3,000 files in 30 folders as a ZIP drive: opening it and listing
// every folder (the drive as the list sees it), the viewer's list screen on it headless,
// and reading files. Peak memory is reported over what the process held before (the
// kernel's high-water mark, reset first): rss_growth_mb.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "pc/archive/zip_volume.h"
#include "pc/boot/boot.h"
#include "pc/dos/dos.h"
#include "vornview/shell/vornview.h"

namespace fs = std::filesystem;

namespace {

constexpr int folderCount = 30;
constexpr int filesPerFolder = 100;
constexpr size_t fileBytes = 34 * 1000;  // 3,000 files: about 100 MB

// Art-like bytes that deflate hardly at all, different in every file.
std::string fileData(int number) {
    std::string bytes(fileBytes, '\0');
    uint32_t state = 2166136261u ^ uint32_t(number);
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    return bytes;
}

// The pack, made once in the temp folder and kept for later runs.
const std::string& packPath() {
    static std::string path = [] {
        std::string at = (fs::temp_directory_path() / "vv-bench-pack-100mb.zip").string();
        std::error_code ec;
        if (fs::file_size(at, ec) > 100'000'000 && !ec) return at;
        int code = 0;
        zip_t* zip = zip_open(at.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!zip) return std::string();
        std::vector<std::string> data;  // libzip reads the sources when the archive closes
        data.reserve(folderCount * filesPerFolder);
        for (int f = 0; f < folderCount; ++f) {
            char folder[32];
            std::snprintf(folder, sizeof folder, "Group %02d", f);
            for (int i = 0; i < filesPerFolder; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, "%s/art piece %03d.ans", folder, i);
                data.push_back(fileData(f * filesPerFolder + i));
                zip_source_t* source = zip_source_buffer(zip, data.back().data(), data.back().size(), 0);
                zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
                zip_set_file_compression(zip, zip_uint64_t(index), i % 2 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
            }
        }
        if (zip_close(zip) != 0) {
            zip_discard(zip);
            return std::string();
        }
        return at;
    }();
    return path;
}

// The process's resident and peak resident memory in kB, from /proc/self/status.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(field), field) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// Forgets the peak, so that the next reading is the peak from now on.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Memory {
    long before = 0;
    Memory() {
        resetPeak();
        before = statusKb("VmRSS:");
    }
    double growthMb() const { return double(statusKb("VmHWM:") - before) / 1024; }
};

std::shared_ptr<pc::dos::Volume> openPack(benchmark::State& state) {
    std::string error;
    auto volume = pc::archive::openZip(packPath(), error);
    if (!volume) state.SkipWithError(("cannot open the pack: " + error).c_str());
    return volume;
}

void BM_OpenAndListEveryFolder(benchmark::State& state) {
    if (packPath().empty()) return state.SkipWithError("cannot make the pack");
    Memory memory;
    size_t entries = 0;
    for (auto _ : state) {
        auto volume = openPack(state);
        if (!volume) return;
        std::string root;
        std::vector<pc::dos::FolderEntry> folders, files;
        volume->resolve({}, root);
        volume->list(root, folders, pc::dos::Listing::details);
        entries = folders.size();
        for (const pc::dos::FolderEntry& f : folders) {
            std::string key;
            volume->resolve({f.dosName}, key);
            volume->list(key, files, pc::dos::Listing::details);
            entries += files.size();
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.counters["archive_mb"] = double(fs::file_size(packPath())) / 1e6;
    state.counters["rss_growth_mb"] = memory.growthMb();
}
BENCHMARK(BM_OpenAndListEveryFolder)->Unit(benchmark::kMillisecond);

// The viewer started on the pack until its list shows (a second of virtual time).
void BM_ViewerListOnThePack(benchmark::State& state) {
    if (packPath().empty()) return state.SkipWithError("cannot make the pack");
    Memory memory;
    for (auto _ : state) {
        auto volume = openPack(state);
        if (!volume) return;
        front::HeadlessOptions options;
        options.programName = "VORNVIEW";
        options.boot.dos.drives = {{'C', packPath(), volume}};
        options.programArgs = {"*.*"};
        options.script = "wait 1s\n";
        front::HeadlessResult result = front::runHeadless(shell::vornviewMain, options);
        if (!result.ok) return state.SkipWithError(result.error.c_str());
    }
    state.counters["rss_growth_mb"] = memory.growthMb();
}
BENCHMARK(BM_ViewerListOnThePack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every file of one folder read whole through the DOS calls (100 files, 3.4 MB), the
// archive opened once: the rate, and the memory beyond the files' own bytes (which are
// read in 16 KB pieces and kept nowhere).
void BM_ReadAFolderOfFiles(benchmark::State& state) {
    if (packPath().empty()) return state.SkipWithError("cannot make the pack");
    auto volume = openPack(state);
    if (!volume) return;
    pc::BootConfig boot;
    boot.dos.drives = {{'C', packPath(), volume}};
    boot.videoMode = 0x83;
    pc::boot(boot);
    std::vector<std::string> paths;
    pc::dos::FindData dta{};
    for (uint16_t e = pc::dos::findFirst("\\GROUP0~7\\*.ANS", 0, dta); e == pc::dos::ok; e = pc::dos::findNext(dta))
        paths.push_back(std::string("\\GROUP0~7\\") + dta.name);
    if (paths.size() != filesPerFolder) return state.SkipWithError("the folder does not list its 100 files");
    Memory memory;
    std::vector<char> buffer(16384);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            uint16_t handle = 0;
            if (pc::dos::open(path.c_str(), 0, handle) != pc::dos::ok) return state.SkipWithError(path.c_str());
            for (uint16_t got = 1; got;) {
                pc::dos::read(handle, buffer.data(), uint16_t(buffer.size()), got);
                bytes += got;
            }
            pc::dos::close(handle);
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["rss_growth_mb"] = memory.growthMb();
}
BENCHMARK(BM_ReadAFolderOfFiles)->Unit(benchmark::kMillisecond);

}  // namespace
