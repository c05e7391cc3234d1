// Typed paths: the input, cut at a NUL and at 100 bytes, is what the path dialog takes,
// then the file list is built from it, and the same text goes to open, find first and
// the host-path lookup. The drives hold links that lead outside their folder; nothing
// may resolve there. Option byte: bits 0-1 the starting directory, bit 2 a heap with
// room for four list entries, bit 3 two more masks, bits 4-5 the search attributes,
// bit 6 D: as the current drive.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "pc/boot/boot.h"
#include "pc/dos/dos.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/file_list.h"

namespace {

constexpr size_t longestText = 100;
// The last one is 62 characters deep: with its backslashes the directory field is full.
const char* const startDirectories[4] = {"\\", "\\ART", "\\ART\\NEW",
                                         "\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\LEVEL007"};
const uint8_t searchAttributes[4] = {0, pc::dos::attrDirectory,
                                     pc::dos::attrHidden | pc::dos::attrSystem | pc::dos::attrDirectory,
                                     pc::dos::attrVolume};

struct Drives {
    fuzz::HostFolder top{"typedpath"};
    std::string c, d, missing, outside;
};

Drives& drives() {
    static Drives all;
    static bool made = [] {
        fuzz::HostFolder& f = all.top;
        for (const char* folder : {"c/ART/NEW", "c/Long Folder Name", "d/ART", "outside/INNER"}) f.makeFolder(folder);
        for (const char* file : {"c/ART.VOR", "c/PIC.RIP", "c/README.TXT", "c/Long File Name.vor", "c/lower.rip",
                                 "c/.hidden.vor", "c/NOEXT", "c/ART/SUNSET.VOR", "c/ART/NEW/DEEP.VOR",
                                 "c/Long Folder Name/X.VOR", "d/D.VOR", "d/ART/D2.RIP", "outside/SECRET.VOR",
                                 "outside/INNER/INNER.VOR"})
            f.write(file, std::string("art"));
        std::string level = "c";
        for (int i = 1; i <= 9; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/LEVEL%03d", i);
            level += name;
            f.makeFolder(level);
            f.write(level + "/L.VOR", std::string("art"));
        }
        // Links inside the drive, and links that lead out of it (never to be followed).
        f.link("c/ART/UP", "..");
        f.link("c/INSIDE.VOR", "ART/SUNSET.VOR");
        f.link("c/OUT", "../outside");
        f.link("c/SECRET.VOR", "../outside/SECRET.VOR");
        f.link("c/ABSOUT", "/");
        f.link("c/ART/NEW/ESCAPE", "../../../outside/INNER");
        f.link("c/LOOP", "LOOP");
        f.link("c/DANGLE.VOR", "NOWHERE.VOR");
        all.c = f.at("c");
        all.d = f.at("d");
        all.missing = f.at("missing");
        all.outside = f.at("outside");
        return true;
    }();
    (void)made;
    return all;
}

bool inside(const std::string& path, const std::string& root) {
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// A host path the lookup returned: canonical, inside the named drive's folder.
void checkHostPath(const std::string& host, char driveLetter) {
    if (host.empty()) return;
    const Drives& all = drives();
    const std::string root = driveLetter == 'C' ? all.c : driveLetter == 'D' ? all.d : std::string();
    FUZZ_CHECK(!root.empty());
    FUZZ_CHECK(inside(host, root));
    FUZZ_CHECK(!inside(host, all.outside));
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(host.c_str(), nullptr), &std::free);
    FUZZ_CHECK(resolved && host == resolved.get());
}

char driveOf(const std::string& dosPath, char current) {
    if (dosPath.size() >= 2 && dosPath[1] == ':') return char(dosPath[0] & ~0x20);
    return current;
}

// The part of a search pattern before its last component ("C:", "C:\ART\", "").
std::string folderPart(const std::string& pattern) {
    size_t separator = pattern.find_last_of("\\/");
    if (separator != std::string::npos) return pattern.substr(0, separator + 1);
    return pattern.size() >= 2 && pattern[1] == ':' ? pattern.substr(0, 2) : std::string();
}

// A typed path always ends the directory with a backslash; the one DOS reports does not.
void checkSettingsPath(bool typed) {
    const shell::Settings& s = shell::settings;
    FUZZ_CHECK(s.drive[1] == ':' && s.drive[2] == 0);
    const char* end = static_cast<const char*>(std::memchr(s.directory, 0, sizeof s.directory));
    FUZZ_CHECK(end != nullptr);
    size_t length = size_t(end - s.directory);
    FUZZ_CHECK(length <= 64);
    if (typed) FUZZ_CHECK(length == 0 || s.directory[length - 1] == '\\');
}

// The list built from the settings: sorted, linked both ways, every name terminated,
// every file one that opens and every directory one the host lookup finds.
void checkList(char current) {
    const shell::FileEntry* previous = nullptr;
    for (const shell::FileEntry* e = shell::listHead; e; e = e->next) {
        FUZZ_CHECK(e->prev == previous);
        FUZZ_CHECK(std::memchr(e->name, 0, sizeof e->name) != nullptr);
        if (previous) FUZZ_CHECK(std::strncmp(previous->name, e->name, sizeof e->name) < 0);
        char fullName[80];
        const char* name = shell::isDirectory(e) ? e->name + 1 : e->name;
        if (shell::buildFullName(fullName, name)) {
            std::string host = pc::dos::hostPathFor(fullName);
            FUZZ_CHECK(!host.empty());
            checkHostPath(host, driveOf(fullName, current));
            if (!shell::isDirectory(e)) {
                uint16_t handle = 0;
                FUZZ_CHECK(pc::dos::open(fullName, 0, handle) == pc::dos::ok);
                pc::dos::close(handle);
            }
        }
        previous = e;
    }
    FUZZ_CHECK(shell::listTail == previous);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    std::string text;
    if (input.size) {
        const char* typed = reinterpret_cast<const char*>(input.data);
        text.assign(typed, strnlen(typed, std::min(input.size, longestText)));
    }
    const Drives& all = drives();

    pc::BootConfig config = fuzz::bootConfig(all.c);
    config.dos.drives.push_back({'D', all.d});
    config.dos.drives.push_back({'E', all.missing});
    config.dos.currentDrive = (input.options & 0x40) ? 'D' : 'C';
    // 40 bytes an entry: the fifth entry finds the heap full and the list ends there.
    if (input.options & 4) config.dos.heapBytes = 160;
    fuzz::bootOnce(input.options & 0x44, config);
    shell::resetSettings();
    if (input.options & 8) {
        std::strcpy(shell::settings.masks[2], "*.*");
        std::strcpy(shell::settings.masks[3], "????????.???");
    }
    pc::dos::changeDirectory(startDirectories[input.options & 3]);
    // As the browser starts: the DOS directory, then the backslash that ends it.
    shell::getCurrentPath();
    checkSettingsPath(false);
    size_t end = std::strlen(shell::settings.directory);
    if (end == 0 || shell::settings.directory[end - 1] != '\\') std::strcpy(shell::settings.directory + end, "\\");
    checkSettingsPath(true);
    const char current = shell::settings.drive[0];

    size_t heapBefore = pc::dos::heapFreeBytes();
    const fuzz::MachineState machineBefore = fuzz::machineState();

    shell::setPathFromText(text.c_str(), int(text.size()));
    checkSettingsPath(!text.empty());
    std::string typedFolder = std::string(shell::settings.drive) + shell::settings.directory;
    checkHostPath(pc::dos::hostPathFor(typedFolder.c_str()), driveOf(typedFolder, current));

    shell::scanList();
    checkList(current);
    shell::freeList();
    FUZZ_CHECK(shell::listHead == nullptr && shell::listTail == nullptr);
    FUZZ_CHECK(pc::dos::heapFreeBytes() == heapBefore);
    FUZZ_CHECK(fuzz::machineState() == machineBefore);

    // The typed text itself as a file, a search pattern and a host lookup.
    char drive = driveOf(text, current);
    std::string host = pc::dos::hostPathFor(text.c_str());
    checkHostPath(host, drive);
    uint16_t handle = 0;
    if (pc::dos::open(text.c_str(), 0, handle) == pc::dos::ok) {
        FUZZ_CHECK(handle == 5);
        FUZZ_CHECK(!host.empty());
        pc::dos::close(handle);
    }
    pc::dos::FindData dta{};
    std::string folder = folderPart(text);
    int found = 0;
    for (uint16_t e = pc::dos::findFirst(text.c_str(), searchAttributes[(input.options >> 4) & 3], dta);
         e == pc::dos::ok && found < 64; e = pc::dos::findNext(dta), ++found) {
        FUZZ_CHECK(std::memchr(dta.name, 0, sizeof dta.name) != nullptr && dta.name[0] != 0);
        std::string match = folder + dta.name;
        std::string matchHost = pc::dos::hostPathFor(match.c_str());
        FUZZ_CHECK(!matchHost.empty());
        checkHostPath(matchHost, drive);
    }
    FUZZ_CHECK(fuzz::openFiles() == 0);
    return 0;
}
