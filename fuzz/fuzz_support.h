// What the fuzz targets share: a host folder per process for the drives, the split of an
// input into its option byte and the rest, and checks that stop the run with a message.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "pc/dos/arena.h"

namespace fuzz {

// A folder in the host's shared memory (or its temp area), made once per process and
// removed at exit.
class HostFolder {
public:
    explicit HostFolder(const std::string& tag);
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    // The canonical path, so it compares with what the DOS layer resolves.
    const std::string& path() const { return path_; }
    std::string at(const std::string& relative) const { return path_ + "/" + relative; }
    void write(const std::string& relative, const uint8_t* data, size_t size) const;
    void write(const std::string& relative, const std::string& text) const;
    void makeFolder(const std::string& relative) const;
    void link(const std::string& relative, const std::string& target) const;
    void remove(const std::string& relative) const;

private:
    std::string path_;
};

// A boot with drive C: on the given folder. The screen is never looked at, so the mode
// set keeps video memory as reset left it (bit 7): clearing it cost most of a boot.
pc::BootConfig bootConfig(const std::string& driveC);

// Puts the PC into the state a boot with this configuration gives. The first input with a
// given key boots and takes a snapshot; later ones restore it, which costs a copy of
// memory instead of a boot. The key names the configuration (the target's option bits
// that change it).
void bootOnce(unsigned key, const pc::BootConfig& config);

// The first byte chooses the options; the rest is what the target parses.
struct Input {
    uint8_t options = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};
Input split(const uint8_t* data, size_t size);

[[noreturn]] void fail(const char* file, int line, const char* condition);

// Copies of plain memory first..end-1 (outside the video window) and of the four planes
// (one word an offset), into buffers the caller keeps, so that no input allocates them.
void copyRam(uint32_t first, uint32_t end, std::vector<uint8_t>& into);
void copyPlanes(std::vector<uint32_t>& into);

// The DOS memory arena's chain and largest free block, to compare before and after.
struct ArenaState {
    std::vector<pc::dos::arena::Block> blocks;
    uint16_t largest = 0;
    bool operator==(const ArenaState& other) const;
};
ArenaState arenaState();

// The files the program has open (none when every file opened was closed).
int openFiles();

// What no input may change: the arena, the open files and the 256 interrupt vectors.
struct MachineState {
    ArenaState arena;
    int openFiles = 0;
    std::array<pc::Isr, 256> vectors{};
    bool operator==(const MachineState& other) const;
};
MachineState machineState();

}  // namespace fuzz

// For the targets' own checking loops over memory and planes: their comparisons are not
// code under test, and tracing them cost more than the input.
#define FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// An invariant of the code under test; a failure aborts, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) ::fuzz::fail(__FILE__, __LINE__, #condition); \
    } while (0)
