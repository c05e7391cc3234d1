// What a drive's files live in: a host folder, or an archive read on demand. The DOS
// services resolve, list and open through this interface only, so a program cannot tell
// one from the other.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dos_folder.h"

namespace pc::dos {

// The bytes of one open file, read at any position: the DOS handle keeps the position.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    // Up to count bytes from offset, fewer only at the end of the file: the count read, or
    // -1 when the host cannot give them.
    virtual int64_t readAt(uint8_t* buffer, size_t count, uint64_t offset) = 0;
    // The file's size, or -1 when the host cannot tell it.
    virtual int64_t size() = 0;
};

// A drive's contents. A folder of the volume is named by a key that only the volume reads:
// resolve() gives it out for a list of DOS directory names from the root.
class Volume {
public:
    virtual ~Volume() = default;
    // The key of the folder the directories name, each an 8.3 name found in the one before;
    // pathNotFound when one is missing or the way leaves the volume.
    virtual uint16_t resolve(const std::vector<std::string>& directories, std::string& folder) = 0;
    // The folder's entries sorted by DOS name, as listFolder() gives them; false when the
    // folder cannot be read.
    virtual bool list(const std::string& folder, std::vector<FolderEntry>& entries, Listing listing) = 0;
    // The entry a DOS name stands for in the folder, as a listing of names gives it.
    virtual Lookup lookup(const std::string& folder, const std::string& dosName, FolderEntry& entry) = 0;
    // Opens a file that lookup() found for reading: ok, or the DOS error.
    virtual uint16_t open(const std::string& folder, const FolderEntry& entry, std::shared_ptr<FileBytes>& bytes) = 0;
    // The time and date a directory search gives "." and ".." of the folder.
    virtual void folderTime(const std::string& folder, uint16_t& time, uint16_t& date) = 0;
    // For host code: the host path of the folder, or of an entry in it, or empty where the
    // host has no such path (an archive's contents).
    virtual std::string hostPath(const std::string& folder, const FolderEntry* entry) = 0;
};

// A host folder as a drive; a folder that does not exist gives a drive on which nothing
// resolves.
std::shared_ptr<Volume> folderVolume(const std::string& hostPath);

}  // namespace pc::dos
