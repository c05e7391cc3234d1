// Drives, current directories and the resolution of typed paths. Typed text is only
// ever compared with the 8.3 names of listed entries; the volume finds its folders from
// those entries, so no typed text reaches the host file system.
#include "pc/dos/dos_paths.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>

#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/dos_names.h"

namespace pc::dos {
namespace {

// Drive slots are indexed from A: at 0. `current` is the drive's own directory list from the root,
// as 8.3 names, and is empty at the root. Only changeDirectory replaces it, and only after the
// whole path has resolved.
struct Drive {
    bool mapped = false;
    std::shared_ptr<Volume> volume;
    std::vector<std::string> current;
};

// These globals are shared by every service in this file. resetDrives rebuilds them, and
// saveDrives and restoreDrives take them as a pair through driveState.
std::array<Drive, 26> drives;
int current = 2;  // C:

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// This counts the length of the joined form without a leading backslash, which is the text
// function 47h returns. For example, {"GAMES","DOOM"} gives 5 + 1 + 4 = 10, checked against
// maxDirectoryChars.
size_t directoryChars(const std::vector<std::string>& directories) {
    size_t chars = 0;
    for (const std::string& d : directories) chars += d.size() + (chars ? 1 : 0);
    return chars;
}

std::string joinDirectories(const std::vector<std::string>& directories) {
    std::string text;
    for (const std::string& d : directories) text += (text.empty() ? "" : "\\") + d;
    return text;
}

// Applies one component to a directory list; false when it is not a DOS name.
bool applyComponent(const std::string& component, std::vector<std::string>& directories) {
    if (component == ".") return true;
    if (component == "..") {
        if (!directories.empty()) directories.pop_back();  // ".." at the root stays there
        return true;
    }
    // Without wildcards, parseName upper-cases and truncates as DOS does, so "longnamefile.text"
    // is stored as "LONGNAME.TEX", the form volumes look names up by.
    FcbName fcb;
    if (!parseName(component, false, fcb)) return false;
    directories.push_back(fcbToName(fcb));
    return true;
}

// The range check lets a bad index from an odd drive letter give false instead of reaching outside
// the array.
bool mapped(int drive) { return drive >= 0 && drive < int(drives.size()) && drives[drive].mapped; }

// 0 = current drive, 1 = A: (the numbering of functions 47h and 3Bh's callers).
int driveFromNumber(uint8_t number) { return number == 0 ? current : number - 1; }

}  // namespace

namespace detail {

// Emptying the array first drops the volumes of any earlier mapping before the new ones are made.
void resetDrives(const Config& config) {
    drives = {};
    std::vector<DriveMapping> mappings = config.drives;
    // With no mappings, C: becomes the host's working directory. If getcwd fails, the empty path
    // gives a volume on which nothing resolves.
    if (mappings.empty()) {
        std::array<char, 4096> here{};
        mappings.push_back({'C', getcwd(here.data(), here.size()) ? here.data() : ""});
    }
    for (const DriveMapping& m : mappings) {
        // Clearing bit 20h upper-cases an ASCII letter: 'c' (63h) becomes 'C' (43h). Anything
        // outside A-Z after that is skipped.
        char letter = char(m.letter & ~0x20);
        if (letter < 'A' || letter > 'Z') continue;
        Drive& d = drives[letter - 'A'];
        if (d.mapped) continue;  // the first mapping of a letter wins
        d.mapped = true;
        d.volume = m.volume ? m.volume : folderVolume(m.hostPath);
    }
    current = (config.currentDrive & ~0x20) - 'A';
    if (mapped(current)) return;
    // The configured drive is not mapped. Scanning from Z: down to A: leaves the lowest mapped
    // drive, and C: stays when none is mapped.
    current = 2;
    for (int d = 25; d >= 0; --d)
        if (drives[d].mapped) current = d;  // the first mapped drive
}

}  // namespace detail

uint16_t parsePath(const char* path, DosPath& out) {
    if (!path) return pathNotFound;
    // strnlen stops after 128 characters, so an unterminated buffer is not read further, and a
    // length of 128 means the path is too long.
    size_t length = strnlen(path, maxPathChars + 1);
    if (length > maxPathChars) return pathNotFound;
    std::string text(path, length);

    out = DosPath{};
    out.drive = current;
    size_t at = 0;
    if (length >= 2 && text[1] == ':') {
        char letter = char(text[0] & ~0x20);
        if (letter < 'A' || letter > 'Z') return pathNotFound;
        out.drive = letter - 'A';
        at = 2;
    }
    if (!mapped(out.drive)) return pathNotFound;

    // A leading separator starts from the root. Otherwise the path starts from the current
    // directory of the drive it names, which need not be the current drive.
    if (at < length && isSeparator(text[at]))
        ++at;
    else
        out.directories = drives[out.drive].current;

    // After the drive and root separator, "GAMES\DOOM\" splits into "GAMES", "DOOM" and "", so
    // `last` is empty. A doubled separator makes an empty middle part, which the check below
    // rejects.
    std::vector<std::string> parts(1);
    for (; at < length; ++at) {
        if (isSeparator(text[at]))
            parts.emplace_back();
        else
            parts.back() += text[at];
    }
    out.last = parts.back();
    parts.pop_back();
    for (const std::string& part : parts)
        if (part.empty() || !applyComponent(part, out.directories)) return pathNotFound;
    if (directoryChars(out.directories) > maxDirectoryChars) return pathNotFound;
    return ok;
}

// `last` is applied as one more directory. For example, with current {"GAMES"} and the path "..",
// parsePath gives {"GAMES"} and "..", and this gives {}.
uint16_t directoryPath(const DosPath& path, std::vector<std::string>& directories) {
    directories = path.directories;
    if (!path.last.empty() && !applyComponent(path.last, directories)) return pathNotFound;
    if (directoryChars(directories) > maxDirectoryChars) return pathNotFound;
    return ok;
}

uint16_t resolveFolder(int drive, const std::vector<std::string>& directories, std::string& folder) {
    Volume* volume = driveVolume(drive);
    return volume ? volume->resolve(directories, folder) : uint16_t(pathNotFound);
}

Volume* driveVolume(int drive) { return mapped(drive) ? drives[drive].volume.get() : nullptr; }

// The result counts from 0 for A:, unlike the 1-based numbers driveFromNumber takes.
uint8_t currentDrive() {
    detail::enterService();
    return uint8_t(current);
}

uint16_t currentDirectory(uint8_t drive, char* buffer) {
    detail::enterService();
    int index = driveFromNumber(drive);
    if (!mapped(index)) return invalidDrive;
    if (!buffer) return invalidFunction;
    std::string text = joinDirectories(drives[index].current);
    // Only changeDirectory sets `current`, after directoryPath has held it to 63 characters, so
    // the caller's buffer needs 64 bytes.
    std::memcpy(buffer, text.c_str(), text.size() + 1);  // at most 63 characters and NUL
    return ok;
}

uint16_t changeDirectory(const char* path) {
    detail::enterService();
    DosPath parsed;
    std::vector<std::string> directories;
    std::string hostFolder;
    // Parsing, forming the directory and resolving it on the volume must all succeed before
    // `current` changes, so a failed change leaves it as it was. The current drive itself never
    // changes here.
    if (parsePath(path, parsed) != ok || directoryPath(parsed, directories) != ok ||
        resolveFolder(parsed.drive, directories, hostFolder) != ok)
        return pathNotFound;
    drives[parsed.drive].current = directories;
    return ok;
}

std::string hostPathFor(const char* dosPath) {
    // No enterService here, so looking up a host path costs no virtual time.
    DosPath parsed;
    std::vector<std::string> directories;
    std::string folder;
    if (parsePath(dosPath, parsed) != ok) return {};
    Volume* volume = driveVolume(parsed.drive);
    // A file in an existing folder, else the whole path as a folder.
    FcbName fcb;
    // Listings include folders, so a last name that is a folder is also found here. A name that is
    // not found returns empty without trying it as a folder.
    if (!parsed.last.empty() && parsed.last != "." && parsed.last != ".." && parseName(parsed.last, false, fcb)) {
        if (volume->resolve(parsed.directories, folder) != ok) return {};
        FolderEntry entry;
        if (volume->lookup(folder, fcbToName(fcb), entry) != Lookup::found) return {};
        return volume->hostPath(folder, &entry);
    }
    // This path covers an empty last component, ".", ".." and names parseName rejects; a rejected
    // name fails in directoryPath.
    if (directoryPath(parsed, directories) != ok || volume->resolve(directories, folder) != ok) return {};
    return volume->hostPath(folder, nullptr);
}

namespace {
// std::tie yields references to the two globals themselves.
auto driveState() { return std::tie(drives, current); }
}  // namespace

std::any saveDrives() { return saveTied(driveState()); }
void restoreDrives(const std::any& saved) { restoreTied(driveState(), saved); }

}  // namespace pc::dos
