// Directory search (4Eh/4Fh). The search state lives in the DTA's 21 reserved bytes as
// DOS keeps it: drive, the pattern in directory form, the attributes, the index of the
// next entry and the folder searched (an index into a table of folders with the listing
// taken by the last find first there). A checksum turns a DTA that was never filled
// by find first into "no more files" instead of a wild search.
#include <algorithm>
#include <cstring>
#include <map>

#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/dos_names.h"
#include "pc/dos/dos_paths.h"

namespace pc::dos {
namespace {

struct SearchedFolder {
    std::vector<FolderEntry> entries;  // "." and ".." first in a subdirectory, then by DOS name
};

// Folders by volume and the volume's key.
using FolderKey = std::pair<const Volume*, std::string>;
std::vector<SearchedFolder> folders;
std::map<FolderKey, uint32_t> folderIndex;

// Offsets in FindData::reserved.
constexpr size_t stateDrive = 0;
constexpr size_t statePattern = 1;
constexpr size_t stateAttributes = 12;
constexpr size_t stateNext = 13;
constexpr size_t stateFolder = 15;
constexpr size_t stateCheck = 19;

uint16_t checksum(const uint8_t* state) {
    uint16_t sum = 0x5A17;
    for (size_t i = 0; i < stateCheck; ++i) sum = uint16_t((sum << 3 | sum >> 13) ^ state[i]);
    return sum;
}

uint16_t getWord(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void putWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Hidden, system and directory entries only when the search asks for them.
bool attributesMatch(uint8_t entry, uint8_t search) {
    return (entry & (attrHidden | attrSystem | attrDirectory) & ~search) == 0;
}

uint32_t rememberFolder(FolderKey key, std::vector<FolderEntry> entries) {
    auto [it, added] = folderIndex.emplace(std::move(key), uint32_t(folders.size()));
    if (added) folders.emplace_back();
    folders[it->second].entries = std::move(entries);
    return it->second;
}

FolderEntry dotEntry(const char* name, Volume& volume, const std::string& folder) {
    FolderEntry e;
    e.dosName = name;
    e.attribute = attrDirectory;
    volume.folderTime(folder, e.time, e.date);
    return e;
}

// Continues the search in `dta` from its saved state.
uint16_t searchFrom(FindData& dta) {
    uint8_t* state = dta.reserved;
    uint32_t folder = uint32_t(state[stateFolder]) | uint32_t(state[stateFolder + 1]) << 8 |
                      uint32_t(state[stateFolder + 2]) << 16 | uint32_t(state[stateFolder + 3]) << 24;
    if (getWord(state + stateCheck) != checksum(state) || folder >= folders.size()) return noMoreFiles;
    FcbName pattern;
    std::copy(state + statePattern, state + statePattern + pattern.size(), pattern.begin());
    uint8_t attributes = state[stateAttributes];

    const std::vector<FolderEntry>& entries = folders[folder].entries;
    for (size_t i = getWord(state + stateNext); i < entries.size(); ++i) {
        const FolderEntry& e = entries[i];
        if (!attributesMatch(e.attribute, attributes) || !fcbMatches(pattern, nameToFcb(e.dosName))) continue;
        putWord(state + stateNext, uint16_t(i + 1));
        putWord(state + stateCheck, checksum(state));
        dta.attribute = e.attribute;
        dta.time = e.time;
        dta.date = e.date;
        dta.size = e.size;
        std::memset(dta.name, 0, sizeof dta.name);
        std::memcpy(dta.name, e.dosName.c_str(), std::min(e.dosName.size(), sizeof dta.name - 1));
        return ok;
    }
    return noMoreFiles;
}

}  // namespace

namespace detail {

void resetFind() {
    folders.clear();
    folderIndex.clear();
}

}  // namespace detail

uint16_t findFirst(const char* pattern, uint8_t attributes, FindData& dta) {
    detail::enterService();
    DosPath parsed;
    std::string folder;
    if (parsePath(pattern, parsed) != ok) return pathNotFound;
    if (resolveFolder(parsed.drive, parsed.directories, folder) != ok) return pathNotFound;
    FcbName fcb;
    if (!parseName(parsed.last, true, fcb)) return fileNotFound;
    if (attributes == attrVolume) return noMoreFiles;  // drives carry no volume label

    Volume& volume = *driveVolume(parsed.drive);
    std::vector<FolderEntry> listed, entries;
    if (!volume.list(folder, listed, Listing::details)) return pathNotFound;
    if (!parsed.directories.empty()) {
        entries.push_back(dotEntry(".", volume, folder));
        entries.push_back(dotEntry("..", volume, folder));
    }
    entries.insert(entries.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
    if (entries.size() > 0xFFFF) entries.resize(0xFFFF);  // the entry index is a word
    uint32_t searched = rememberFolder({&volume, folder}, std::move(entries));

    std::memset(dta.reserved, 0, sizeof dta.reserved);
    uint8_t* state = dta.reserved;
    state[stateDrive] = uint8_t(parsed.drive + 1);
    std::copy(fcb.begin(), fcb.end(), state + statePattern);
    state[stateAttributes] = attributes;
    putWord(state + stateNext, 0);
    for (int i = 0; i < 4; ++i) state[stateFolder + i] = uint8_t(searched >> (8 * i));
    putWord(state + stateCheck, checksum(state));
    return searchFrom(dta);
}

uint16_t findNext(FindData& dta) {
    detail::enterService();
    return searchFrom(dta);
}

namespace {
auto findState() { return std::tie(folders, folderIndex); }
}  // namespace

std::any saveFind() { return saveTied(findState()); }
void restoreFind(const std::any& saved) { restoreTied(findState(), saved); }

}  // namespace pc::dos
