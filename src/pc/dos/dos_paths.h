// Drives and typed paths: each drive letter is a volume (a host folder or an archive)
// with its own current directory; a DOS path is taken apart by DOS rules and found again
// in the volume one 8.3 name at a time, never leaving it.
#pragma once
#include <string>
#include <vector>

#include "pc/dos/dos_volume.h"

namespace pc::dos {

constexpr size_t maxPathChars = 127;       // a path and its NUL fill DOS's 128-byte buffer
constexpr size_t maxDirectoryChars = 63;   // what function 47h can return before its NUL

// A typed path after DOS rules: the drive, the directories from the root with "." and
// ".." applied, and the last component as typed (empty when the path ends in a
// separator or is a bare drive).
struct DosPath {
    int drive = 0;  // 0 = A:
    std::vector<std::string> directories;
    std::string last;
};

// pathNotFound for a path that is too long or badly formed, a directory part that is
// not a DOS name, a directory too deep for DOS, or an unmapped drive.
uint16_t parsePath(const char* path, DosPath& out);

// The directories of a path whose last component also names a directory ("." and ".."
// included). pathNotFound when it does not form a valid directory path.
uint16_t directoryPath(const DosPath& path, std::vector<std::string>& directories);

// The volume's key of a drive's directories; pathNotFound when one does not exist, the
// way leads outside the drive or the drive is not mapped.
uint16_t resolveFolder(int drive, const std::vector<std::string>& directories, std::string& folder);

// The volume of a mapped drive, or nullptr for an unmapped one.
Volume* driveVolume(int drive);

}  // namespace pc::dos
