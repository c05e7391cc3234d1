// A 100 MB art pack of 3,000 files in 30 folders as a ZIP drive: opening it and listing
// every folder (the drive as the list sees it), the viewer's list screen on it headless,
// and reading files. peak_mb is the peak resident memory over what the process held
// before the work (the kernel's high-water mark, reset first), in a fresh process. The
// pack is made by a child process, so that its 100 MB never sit in this one's heap.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Writes the pack; false when libzip cannot.
bool makePack(const std::string& at) {
    int code = 0;
    zip_t* zip = zip_open(at.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return false;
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
        return false;
    }
    return true;
}

// The pack, made once in the temp folder and kept for later runs.
const std::string& packPath() {
    static std::string path = [] {
        std::string at = (fs::temp_directory_path() / "vv-bench-pack-100mb.zip").string();
        std::error_code ec;
        if (fs::file_size(at, ec) > 100'000'000 && !ec) return at;
        pid_t child = ::fork();
        if (child == 0) ::_exit(makePack(at) ? 0 : 1);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::string();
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

// Peak memory is measured in a fresh run of this program that does the benchmark's work
// once (VV_BENCH_MEMORY_RUN names the benchmark): in this one, memory that earlier runs
// took and freed would be taken again without a trace.
constexpr const char* memoryRunVariable = "VV_BENCH_MEMORY_RUN";

// In the fresh run: does the work, prints its peak over what the process held before,
// and ends the process. Elsewhere nothing.
void memoryRun(const char* name, const std::function<void()>& work) {
    const char* run = std::getenv(memoryRunVariable);
    if (!run || std::strcmp(run, name) != 0) return;
    Memory memory;
    work();
    std::printf("peak_mb=%.3f\n", memory.growthMb());
    std::fflush(stdout);
    std::_Exit(0);
}

// The peak the fresh run reports, in MB; -1 when it does not.
double peakInFreshRun(const char* name) {
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    const std::string command = std::string(memoryRunVariable) + "=" + name + " '" + self + "' --benchmark_filter='^" +
                                name + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    double peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pipe))
        if (std::strncmp(line, "peak_mb=", 8) == 0) peak = std::atof(line + 8);
    ::pclose(pipe);
    return peak;
}

std::shared_ptr<pc::dos::Volume> openPack() {
    std::string error;
    return pc::archive::openZip(packPath(), error);
}

// Opens the pack and lists every folder: the entries listed, 0 when it does not open.
size_t openAndList() {
    auto volume = openPack();
    if (!volume) return 0;
    std::string root;
    std::vector<pc::dos::FolderEntry> folders, files;
    volume->resolve({}, root);
    volume->list(root, folders, pc::dos::Listing::details);
    size_t entries = folders.size();
    for (const pc::dos::FolderEntry& f : folders) {
        std::string key;
        volume->resolve({f.dosName}, key);
        volume->list(key, files, pc::dos::Listing::details);
        entries += files.size();
    }
    return entries;
}

void BM_OpenAndListEveryFolder(benchmark::State& state) {
    if (packPath().empty()) return state.SkipWithError("cannot make the pack");
    memoryRun("BM_OpenAndListEveryFolder", [] { openAndList(); });
    size_t entries = 0;
    for (auto _ : state) {
        entries = openAndList();
        if (entries == 0) return state.SkipWithError("cannot open the pack");
    }
    state.counters["entries"] = double(entries);
    state.counters["archive_mb"] = double(fs::file_size(packPath())) / 1e6;
    state.counters["peak_mb"] = peakInFreshRun("BM_OpenAndListEveryFolder");
}
BENCHMARK(BM_OpenAndListEveryFolder)->Unit(benchmark::kMillisecond);

// The viewer started on the pack until its list shows (a second of virtual time): false
// when it does not run.
bool viewerList() {
    auto volume = openPack();
    if (!volume) return false;
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {{'C', packPath(), volume}};
    options.programArgs = {"*.*"};
    options.script = "wait 1s\n";
    return front::runHeadless(shell::vornviewMain, options).ok;
}

void BM_ViewerListOnThePack(benchmark::State& state) {
    if (packPath().empty()) return state.SkipWithError("cannot make the pack");
    memoryRun("BM_ViewerListOnThePack", [] { viewerList(); });
    for (auto _ : state)
        if (!viewerList()) return state.SkipWithError("the viewer did not run");
    state.counters["peak_mb"] = peakInFreshRun("BM_ViewerListOnThePack");
}
BENCHMARK(BM_ViewerListOnThePack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every file of one folder read whole through the DOS calls (100 files, 3.4 MB) on a PC
// booted with the pack as C:; the bytes read, -1 when a file does not open.
int64_t readAFolder(const std::vector<std::string>& paths) {
    std::vector<char> buffer(16384);
    int64_t bytes = 0;
    for (const std::string& path : paths) {
        uint16_t handle = 0;
        if (pc::dos::open(path.c_str(), 0, handle) != pc::dos::ok) return -1;
        for (uint16_t got = 1; got;) {
            pc::dos::read(handle, buffer.data(), uint16_t(buffer.size()), got);
            bytes += got;
        }
        pc::dos::close(handle);
    }
    return bytes;
}

std::vector<std::string> bootOnThePack() {
    pc::BootConfig boot;
    boot.dos.drives = {{'C', packPath(), openPack()}};
    boot.videoMode = 0x83;
    pc::boot(boot);
    std::vector<std::string> paths;
    pc::dos::FindData dta{};
    for (uint16_t e = pc::dos::findFirst("\\GROUP0~7\\*.ANS", 0, dta); e == pc::dos::ok; e = pc::dos::findNext(dta))
        paths.push_back(std::string("\\GROUP0~7\\") + dta.name);
    return paths;
}

// The memory: the pack opened, the PC booted and the 100 files read, against the 3.4 MB
// of the files (read in 16 KB pieces and kept nowhere).
void BM_ReadAFolderOfFiles(benchmark::State& state) {
    if (packPath().empty()) return state.SkipWithError("cannot make the pack");
    memoryRun("BM_ReadAFolderOfFiles", [] { readAFolder(bootOnThePack()); });
    std::vector<std::string> paths = bootOnThePack();
    if (paths.size() != filesPerFolder) return state.SkipWithError("the folder does not list its 100 files");
    int64_t bytes = 0;
    for (auto _ : state) {
        int64_t read = readAFolder(paths);
        if (read < 0) return state.SkipWithError("a file does not open");
        bytes += read;
    }
    state.SetBytesProcessed(bytes);
    state.counters["files_mb"] = double(bytes) / double(state.iterations()) / 1e6;
    state.counters["peak_mb"] = peakInFreshRun("BM_ReadAFolderOfFiles");
}
BENCHMARK(BM_ReadAFolderOfFiles)->Unit(benchmark::kMillisecond);

}  // namespace
