// Host folders as DOS sees them: the entries of one folder under their 8.3 names with
// DOS attributes, sizes and times, and the rule that nothing outside a drive's root
// folder is ever listed or opened.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pc::dos {

struct FolderEntry {
    std::string dosName;   // "NAME.EXT", upper case, unique in the folder
    std::string hostName;  // the name on the host
    uint8_t attribute = 0;
    uint32_t size = 0;
    uint16_t time = 0, date = 0;
};

// The host path with every link resolved, or empty when it does not exist.
std::string canonicalPath(const std::string& hostPath);
// Whether a canonical path is the root folder or lies inside it.
bool insideRoot(const std::string& canonical, const std::string& root);

// What a listing fills in: names with the directory and hidden bits only (enough to
// find a path, and cheap), or everything a directory search returns.
enum class Listing { names, details };

// Lists a host folder sorted by DOS name, without "." and "..". Only files and folders
// appear; a link appears only when it leads to one inside `root`. Dot files are hidden,
// files without write permission read-only. Both kinds of listing give the same names.
// False when the folder cannot be read.
bool listFolder(const std::string& hostFolder, const std::string& root, std::vector<FolderEntry>& entries,
                Listing listing = Listing::details);

// The entry a DOS name stands for in a host folder, as a listing with names only gives it:
// found, missing, or the folder cannot be read.
enum class Lookup { found, missing, unreadable };
Lookup lookupEntry(const std::string& hostFolder, const std::string& root, const std::string& dosName,
                   FolderEntry& entry);

// The entry with a DOS name, or nullptr.
const FolderEntry* findEntry(const std::vector<FolderEntry>& entries, const std::string& dosName);

// A host modification time as the DOS time and date words.
void dosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date);
// Broken-down time fields as the DOS time and date words, clamped to the years DOS
// holds (1980 to 2107); none gives the earliest.
void dosTimeOfFields(const std::tm* tm, uint16_t& time, uint16_t& date);

}  // namespace pc::dos
