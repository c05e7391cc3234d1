// SAUCE records from the input: the rest of the input is an art file on drive C:, read by
// the list's header read and by the viewers' check on an open handle. Option byte: bits
// 0-1 the file's place and host name (8.3, in a folder, long names seen through their
// aliases), bit 2 a read before the check, bit 3 a heap too small for the check's buffer.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "pc/boot/boot.h"
#include "pc/dos/dos.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"

namespace {

struct Place {
    const char* hostFile;  // relative to C:'s root
    const char* folderPattern;  // the folder's DOS pattern, nullptr for the root
    const char* filePattern;
};

const Place places[4] = {
    {"ART.ANS", nullptr, "*.ANS"},
    {"SUB/PIC.ANS", "SUB", "*.ANS"},
    {"Long Picture Name.ans", nullptr, "*.ANS"},
    {"Sub Dir/pic.ans", "SUBDIR*", "*.ANS"},
};

fuzz::HostFolder& folder() {
    static fuzz::HostFolder f("sauce");
    static bool made = [] {
        f.makeFolder("SUB");
        f.makeFolder("Sub Dir");
        return true;
    }();
    (void)made;
    return f;
}

// The DOS name of the first entry a search finds, directories only when asked; empty
// when there is none. The place holds one file, so the search must find only that one.
std::string onlyMatch(const std::string& pattern, bool directory) {
    pc::dos::FindData dta{};
    for (uint16_t e = pc::dos::findFirst(pattern.c_str(), directory ? pc::dos::attrDirectory : 0, dta);
         e == pc::dos::ok; e = pc::dos::findNext(dta)) {
        FUZZ_CHECK(std::memchr(dta.name, 0, sizeof dta.name) != nullptr);
        if (directory == bool(dta.attribute & pc::dos::attrDirectory)) return dta.name;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    const Place& place = places[input.options & 3];
    bool readFirst = input.options & 4;
    bool smallHeap = input.options & 8;

    fuzz::HostFolder& f = folder();
    for (const Place& p : places) f.remove(p.hostFile);
    f.write(place.hostFile, input.data, input.size);

    pc::BootConfig config = fuzz::bootConfig(f.path());
    // Room for no 105-byte block: the check must find nothing and still seek back.
    if (smallHeap) config.dos.heapBytes = 64;
    fuzz::bootOnce(smallHeap, config);

    std::string dosFolder = "C:\\";
    if (place.folderPattern) {
        std::string name = onlyMatch(std::string("C:\\") + place.folderPattern, true);
        FUZZ_CHECK(!name.empty());
        dosFolder += name + "\\";
    }
    std::string dosFile = onlyMatch(dosFolder + place.filePattern, false);
    FUZZ_CHECK(!dosFile.empty());
    std::string fullName = dosFolder + dosFile;

    // What the file's last 128 bytes say, read on the host.
    bool hasRecord = input.size >= 128 && std::memcmp(input.data + input.size - 128, "SAUCE", 5) == 0;
    const uint8_t* record = hasRecord ? input.data + input.size - 128 : nullptr;

    size_t heapBefore = pc::dos::heapFreeBytes();
    const fuzz::MachineState machineBefore = fuzz::machineState();

    int found = shell::readSauceHeader(fullName.c_str());
    FUZZ_CHECK(found == int(hasRecord));
    if (hasRecord) FUZZ_CHECK(std::memcmp(shell::sauceHeader, record, shell::sauceHeaderBytes) == 0);
    if (input.size < 128) {
        static const uint8_t zeros[shell::sauceHeaderBytes] = {};
        FUZZ_CHECK(std::memcmp(shell::sauceHeader, zeros, sizeof zeros) == 0);
    }
    FUZZ_CHECK(fuzz::openFiles() == 0);

    uint16_t handle = shell::openReadOnly(fullName.c_str());
    FUZZ_CHECK(handle != 0);
    if (readFirst) {
        uint8_t head[16];
        shell::readBytes(handle, sizeof head, head);
    }
    shell::SauceHints hints;
    hints.fileType = hints.lineHint = hints.commentFlags = 0xA5;
    int hinted = shell::readSauceHints(handle, hints);
    FUZZ_CHECK(hinted == int(hasRecord && !smallHeap));
    if (hinted) {
        FUZZ_CHECK(hints.fileType == record[95] && hints.lineHint == record[102] && hints.commentFlags == record[104]);
    } else {
        FUZZ_CHECK(hints.fileType == 0xA5 && hints.lineHint == 0xA5 && hints.commentFlags == 0xA5);
    }
    uint32_t position = 1;
    FUZZ_CHECK(pc::dos::seek(handle, pc::dos::seekCurrent, 0, position) == pc::dos::ok && position == 0);
    // After the check the viewer reads the picture from its first byte.
    if (input.size > 0) {
        uint8_t first = 0;
        FUZZ_CHECK(shell::readBytes(handle, 1, &first) == 1 && first == input.data[0]);
    }
    shell::closeFile(handle);

    FUZZ_CHECK(pc::dos::heapFreeBytes() == heapBefore);
    FUZZ_CHECK(fuzz::machineState() == machineBefore);
    return 0;
}
