// A ZIP archive as a read-only DOS drive, through Debian's libzip: the central directory
// is read once, folders are built from the entries' names (8.3 names by the same rules as
// host folders), and an entry's bytes are inflated only when a program reads them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dos_volume.h"

namespace pc::archive {

// An entry that is left out of the drive: its name as the archive stores it, and why.
using ReportLeftOut = std::function<void(const std::string& name, const std::string& reason)>;

// Limits an archive's entries must keep.
constexpr uint64_t largestEntryBytes = 0xFFFFFFFFu;  // DOS sizes and file positions are 32 bits
constexpr uint64_t largestRatio = 1000;               // uncompressed to compressed (deflate stops near 1032)
constexpr uint64_t ratioFloorBytes = 1u << 20;        // entries up to this size are never taken for bombs
constexpr uint64_t mostEntries = 65535;               // more files than a DOS disk holds

// Opens a ZIP archive as a drive, or gives nullptr and the reason the whole archive is
// refused (not a ZIP archive, truncated, damaged directory, too many entries). Entries that
// cannot be read are left out and reported: at once for what the directory shows
// (encryption, a name with ".." or an absolute path, a size past DOS's reach, a ratio past
// largestRatio, an unknown method, a link), or when a program first opens one whose data
// prove bad (a CRC or size that does not match, damaged compressed data). A file is opened
// only after its whole data was checked once, and no read goes past its stated size.
std::shared_ptr<dos::Volume> openZip(const std::string& path, std::string& error, ReportLeftOut report = {});

// The same over an archive held in memory (kept by the volume).
std::shared_ptr<dos::Volume> openZipBytes(std::vector<uint8_t> bytes, std::string& error,
                                          ReportLeftOut report = {});

}  // namespace pc::archive
