// VORNVIEW.CFG from the input: the file is written on the host, then the PC, put back to
// its booted state, reads it. Option byte: bits 0-2 where the file lies and what PATH
// says, bit 3 a heap too small for the read buffer, bit 4 a lower-case host name.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "pc/boot/boot.h"
#include "pc/dos/dos.h"
#include "vornview/kit/settings.h"

namespace {

// Seven directories of eight letters: with "C:\" a PATH element of 65 characters, which
// the 80-byte name buffer still takes with "\VORNVIEW.CFG".
const std::string deepFolder = "DEEPDIR1/DEEPDIR2/DEEPDIR3/DEEPDIR4/DEEPDIR5/DEEPDIR6/DEEPDIR7";
const std::string deepDos = "DEEPDIR1\\DEEPDIR2\\DEEPDIR3\\DEEPDIR4\\DEEPDIR5\\DEEPDIR6\\DEEPDIR7";

struct Placement {
    std::string folder;  // where the file lies, relative to C:'s root ("" = the root)
    bool hasPath;
    std::string path;    // the PATH variable's value
    bool reachable;      // false: no element leads to the file, the defaults must stay
};

const Placement placements[8] = {
    {"", true, "C:\\", true},
    {"", false, "", true},
    {"CFG", true, "C:\\NOPE;C:/CFG", true},
    {"CFG", true, "C:\\CFG\\;C:\\CFG", true},
    {"CFG", true, ";;C:\\" + std::string(90, 'X') + ";CFG;", true},
    {deepFolder, true, "D:\\;C:\\" + deepDos, true},
    {"CFG", false, "", false},
    // 74 characters: with the name it overflows the buffer, so the element is skipped.
    {deepFolder + "/DEEPDIR8", true, "C:\\" + deepDos + "\\DEEPDIR8", false},
};

const char* const hostNames[2] = {"VORNVIEW.CFG", "vornview.cfg"};

fuzz::HostFolder& folder() {
    static fuzz::HostFolder f("config");
    static bool made = [] {
        f.makeFolder("CFG");
        f.makeFolder(deepFolder + "/DEEPDIR8");
        f.write("OTHER.TXT", "other");
        return true;
    }();
    (void)made;
    return f;
}

void checkRanges(const shell::Settings& s, const shell::Settings& defaults) {
    for (const auto& mask : s.masks) FUZZ_CHECK(std::memchr(mask, 0, sizeof mask) != nullptr);
    FUZZ_CHECK(s.resolution <= shell::Res640Wide);
    FUZZ_CHECK(s.displayMode <= shell::Ansimation);
    FUZZ_CHECK(s.autoscroll <= 1);
    FUZZ_CHECK(s.speed <= shell::Largo);
    FUZZ_CHECK(s.scrollDelay == shell::speedToDelay(s.speed));
    FUZZ_CHECK(s.colourOption <= shell::ColourGray);
    FUZZ_CHECK(s.fiftyLineSwitch <= 1);
    FUZZ_CHECK(s.idleAnimation <= 1);
    // The file never moves the current path.
    FUZZ_CHECK(std::memcmp(s.drive, defaults.drive, sizeof s.drive) == 0);
    FUZZ_CHECK(std::memcmp(s.directory, defaults.directory, sizeof s.directory) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    const Placement& placement = placements[input.options & 7];
    bool smallHeap = input.options & 8;
    const char* hostName = hostNames[(input.options >> 4) & 1];

    fuzz::HostFolder& f = folder();
    for (const Placement& p : placements)
        for (const char* name : hostNames) f.remove(p.folder + (p.folder.empty() ? "" : "/") + name);
    f.write(placement.folder + (placement.folder.empty() ? "" : "/") + hostName, input.data, input.size);

    pc::BootConfig config = fuzz::bootConfig(f.path());
    config.dos.environment = {"COMSPEC=C:\\COMMAND.COM"};
    if (placement.hasPath) config.dos.environment.push_back("PATH=" + placement.path);
    // Less than the 10,000-byte read buffer: the file is found but not read.
    if (smallHeap) config.dos.heapBytes = 8 * 1024;
    fuzz::bootOnce(input.options & 0x0F, config);
    shell::resetSettings();
    // Copied as bytes, padding included, for the comparisons below.
    shell::Settings defaults;
    std::memcpy(&defaults, &shell::settings, sizeof defaults);
    size_t heapBefore = pc::dos::heapFreeBytes();
    const fuzz::MachineState machineBefore = fuzz::machineState();

    shell::loadConfig();

    checkRanges(shell::settings, defaults);
    if (smallHeap || !placement.reachable) FUZZ_CHECK(std::memcmp(&shell::settings, &defaults, sizeof defaults) == 0);
    FUZZ_CHECK(pc::dos::heapFreeBytes() == heapBefore);
    FUZZ_CHECK(fuzz::machineState() == machineBefore);
    return 0;
}
