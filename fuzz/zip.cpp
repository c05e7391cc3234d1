// ZIP archives as drives: the input after the option byte is an archive. Refused, it must
// say why; mounted as D:, every folder is searched and every file opened and read through
// the DOS calls. Names must be 8.3 names, unique and sorted in their folder; a file must
// read exactly the size its search gave, give the same bytes again after any seek and
// nothing past its end; a file that does not open was reported and is gone from its
// folder. Option byte: bits 0-1 the read size, bit 2 seeks backwards after each read.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pc/archive/zip_volume.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_names.h"

namespace {

constexpr uint16_t readSizes[4] = {1, 128, 4096, 30000};
// Enough to walk any small archive whole; bounds an input that states large sizes.
constexpr uint32_t mostBytesRead = 1 << 20;
constexpr int mostEntries = 400;
constexpr size_t deepest = 8;

struct Walk {
    uint16_t readSize = 128;
    bool seekBack = false;
    int reports = 0;                 // entries reported as left out
    std::vector<uint8_t> bytes;      // one file's bytes as read in order, kept between inputs
    std::vector<uint8_t> again;
    int entries = 0;
};

// Every entry of a search, checked as DOS names.
std::vector<pc::dos::FindData> search(const std::string& folder) {
    std::vector<pc::dos::FindData> found;
    pc::dos::FindData dta{};
    std::string pattern = folder + "*.*";
    uint16_t e = pc::dos::findFirst(pattern.c_str(), pc::dos::attrDirectory | pc::dos::attrHidden, dta);
    for (; e == pc::dos::ok && found.size() < 0x10000; e = pc::dos::findNext(dta)) {
        FUZZ_CHECK(std::memchr(dta.name, 0, sizeof dta.name) != nullptr);
        std::string name = dta.name;
        pc::dos::FcbName fcb;
        FUZZ_CHECK(pc::dos::parseName(name, false, fcb) && pc::dos::fcbToName(fcb) == name);
        if (!found.empty() && name != "." && name != "..")
            FUZZ_CHECK(std::string(found.back().name) == "." || std::string(found.back().name) == ".." ||
                       std::strcmp(found.back().name, dta.name) < 0);
        found.push_back(dta);
    }
    FUZZ_CHECK(e == pc::dos::noMoreFiles);
    return found;
}

uint32_t seekTo(uint16_t handle, uint8_t origin, int32_t offset) {
    uint32_t position = 0;
    FUZZ_CHECK(pc::dos::seek(handle, origin, offset, position) == pc::dos::ok);
    return position;
}

// False when the file did not open.
bool readFile(Walk& walk, const std::string& path, const pc::dos::FindData& dta) {
    const uint32_t size = dta.size;  // a packed field: no reference may bind to it
    uint16_t handle = 0;
    const int reportsBefore = walk.reports;
    uint16_t error = pc::dos::open(path.c_str(), 0, handle);
    if (error != pc::dos::ok) {
        // Only an entry whose data proved bad: reported then, and no longer listed.
        FUZZ_CHECK(error == pc::dos::fileNotFound);
        FUZZ_CHECK(walk.reports == reportsBefore + 1);
        return false;
    }
    FUZZ_CHECK(walk.reports == reportsBefore);
    FUZZ_CHECK(seekTo(handle, pc::dos::seekEnd, 0) == size);
    seekTo(handle, pc::dos::seekStart, 0);
    walk.bytes.clear();
    const uint32_t wanted = std::min(size, mostBytesRead);
    std::vector<uint8_t> chunk(walk.readSize);
    while (walk.bytes.size() < wanted) {
        uint16_t got = 0;
        FUZZ_CHECK(pc::dos::read(handle, chunk.data(), walk.readSize, got) == pc::dos::ok);
        FUZZ_CHECK(got == std::min<uint32_t>(walk.readSize, size - uint32_t(walk.bytes.size())));
        walk.bytes.insert(walk.bytes.end(), chunk.begin(), chunk.begin() + got);
        if (walk.seekBack && walk.bytes.size() > 3) {
            // A step back: the same bytes again.
            const uint32_t back = uint32_t(walk.bytes.size()) / 3;
            seekTo(handle, pc::dos::seekStart, int32_t(back));
            walk.again.assign(walk.bytes.size() - back, 0);
            uint16_t again = 0;
            FUZZ_CHECK(pc::dos::read(handle, walk.again.data(), uint16_t(std::min<size_t>(walk.again.size(), 0xFFFF)),
                                     again) == pc::dos::ok);
            FUZZ_CHECK(std::equal(walk.again.begin(), walk.again.begin() + again, walk.bytes.begin() + back));
            seekTo(handle, pc::dos::seekStart, int32_t(walk.bytes.size()));
        }
    }
    // Nothing at or past the end.
    uint16_t got = 1;
    seekTo(handle, pc::dos::seekEnd, 0);
    FUZZ_CHECK(pc::dos::read(handle, chunk.data(), walk.readSize, got) == pc::dos::ok && got == 0);
    seekTo(handle, pc::dos::seekEnd, 1000);
    FUZZ_CHECK(pc::dos::read(handle, chunk.data(), walk.readSize, got) == pc::dos::ok && got == 0);
    FUZZ_CHECK(pc::dos::close(handle) == pc::dos::ok);
    return true;
}

void walkFolder(Walk& walk, const std::string& folder, size_t depth) {
    std::set<std::string> failedHere;
    for (const pc::dos::FindData& dta : search(folder)) {
        if (++walk.entries > mostEntries) return;
        std::string name = dta.name;
        if (name == "." || name == "..") continue;
        if (dta.attribute & pc::dos::attrDirectory) {
            FUZZ_CHECK(dta.attribute == pc::dos::attrDirectory || dta.attribute == (pc::dos::attrDirectory | pc::dos::attrHidden));
            FUZZ_CHECK(dta.size == 0);
            std::string below = folder + name + "\\";
            if (depth < deepest && below.size() < 60) walkFolder(walk, below, depth + 1);
            continue;
        }
        if (!readFile(walk, folder + name, dta)) failedHere.insert(name);
    }
    // A file that failed to open is gone from the folder's next search.
    if (!failedHere.empty())
        for (const pc::dos::FindData& dta : search(folder)) FUZZ_CHECK(!failedHere.count(dta.name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::HostFolder folder{"zip"};
    static Walk walk;
    fuzz::Input input = fuzz::split(data, size);
    walk.readSize = readSizes[input.options & 3];
    walk.seekBack = input.options & 4;
    walk.reports = 0;
    walk.entries = 0;

    std::string error;
    auto volume = pc::archive::openZipBytes(std::vector<uint8_t>(input.data, input.data + input.size), error,
                                            [](const std::string&, const std::string& reason) {
                                                FUZZ_CHECK(!reason.empty());
                                                ++walk.reports;
                                            });
    if (!volume) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    pc::BootConfig config = fuzz::bootConfig(folder.path());
    fuzz::bootOnce(0, config);
    config.dos.drives.push_back({'D', "FUZZ.ZIP", volume});
    pc::dos::reset(config.dos);
    const fuzz::MachineState before = fuzz::machineState();

    walkFolder(walk, "D:\\", 0);
    FUZZ_CHECK(pc::dos::hostPathFor("D:\\").empty());
    FUZZ_CHECK(fuzz::machineState() == before);
    return 0;
}
