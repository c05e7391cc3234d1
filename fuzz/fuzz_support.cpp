// The fuzz targets' shared helpers on the host side of the emulated PC.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include <unistd.h>

#include "pc/boot/snapshot.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/vga/vga.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// The folders alive in this process, removed also when a broken invariant ends the run.
std::vector<std::string>& liveFolders() {
    static std::vector<std::string> folders;
    return folders;
}

void removeLiveFolders() {
    std::error_code ignored;
    for (const std::string& path : liveFolders()) fs::remove_all(path, ignored);
    liveFolders().clear();
}

// Where the folders go: the folder VV_FUZZ_FOLDERS names (make fuzz makes one and removes
// it when the run ends, however it ends); else shared memory when the host has it, where
// rewriting a file for every input costs no file system journal; else the temp folder.
fs::path folderBase() {
    std::error_code ignored;
    const char* given = std::getenv("VV_FUZZ_FOLDERS");
    if (given && *given && fs::is_directory(given, ignored)) return given;
    if (access("/dev/shm", W_OK | X_OK) == 0 && fs::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return fs::temp_directory_path();
}

}  // namespace

HostFolder::HostFolder(const std::string& tag) {
    std::string pattern = (folderBase() / ("vvfuzz-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path_ = fs::canonical(pattern).string();
    // A sanitizer's report ends the process without removing it: the death callback stays
    // libFuzzer's, which saves the input. make fuzz removes the folder that holds it.
    liveFolders().push_back(path_);
}

HostFolder::~HostFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    auto& folders = liveFolders();
    for (auto it = folders.begin(); it != folders.end(); ++it)
        if (*it == path_) {
            folders.erase(it);
            break;
        }
}

void HostFolder::write(const std::string& relative, const uint8_t* data, size_t size) const {
    std::ofstream out(at(relative), std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", at(relative).c_str());
        std::abort();
    }
}

void HostFolder::write(const std::string& relative, const std::string& text) const {
    write(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void HostFolder::makeFolder(const std::string& relative) const { fs::create_directories(at(relative)); }

void HostFolder::link(const std::string& relative, const std::string& target) const {
    std::error_code ignored;
    fs::create_symlink(target, at(relative), ignored);
}

void HostFolder::remove(const std::string& relative) const {
    std::error_code ignored;
    fs::remove(at(relative), ignored);
}

pc::BootConfig bootConfig(const std::string& driveC) {
    pc::BootConfig config;
    config.dos.drives = {{'C', driveC}};
    config.videoMode = 0x83;
    return config;
}

void bootOnce(unsigned key, const pc::BootConfig& config) {
    static std::map<unsigned, pc::Snapshot> booted;
    auto it = booted.find(key);
    if (it != booted.end()) {
        pc::restoreSnapshot(it->second);
        return;
    }
    pc::boot(config);
    booted.emplace(key, pc::takeSnapshot());
}

Input split(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    return {data[0], data + 1, size - 1};
}

void fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    removeLiveFolders();
    std::abort();
}

void copyRam(uint32_t first, uint32_t end, std::vector<uint8_t>& into) {
    into.assign(pc::ramBase() + first, pc::ramBase() + end);
}

void copyPlanes(std::vector<uint32_t>& into) {
    into.resize(0x10000);
    pc::vga::copyPlaneCells(0, into.data(), 0x10000);
}

bool ArenaState::operator==(const ArenaState& other) const {
    if (largest != other.largest || blocks.size() != other.blocks.size()) return false;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].segment != other.blocks[i].segment || blocks[i].paragraphs != other.blocks[i].paragraphs ||
            blocks[i].owner != other.blocks[i].owner)
            return false;
    return true;
}

ArenaState arenaState() { return {pc::dos::arena::blocks(), pc::dos::largestFreeBlock()}; }

int openFiles() { return pc::dos::detail::openFileCount(); }

bool MachineState::operator==(const MachineState& other) const {
    return arena == other.arena && openFiles == other.openFiles && vectors == other.vectors;
}

MachineState machineState() {
    MachineState state;
    state.arena = arenaState();
    state.openFiles = openFiles();
    for (int v = 0; v < 256; ++v) state.vectors[size_t(v)] = pc::getVector(uint8_t(v));
    return state;
}

}  // namespace fuzz
