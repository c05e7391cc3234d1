// The host side of the file a render reads: whether it can be rendered, the folder or
// archive that becomes drive C:, and the DOS name it has there; the walk of an archive's
// files for a batch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/render/render.h"
#include "pc/dos/dos_volume.h"

namespace render {

struct ArtFile {
    std::string hostPath;  // absolute: the file, or its archive
    std::string folder;    // the folder it is in (a host file)
    // An archive entry: the archive as a drive, and the entry's bytes (for the picture's
    // size; checked whole when opened).
    std::shared_ptr<pc::dos::Volume> archive;
    std::shared_ptr<pc::dos::FileBytes> bytes;
    std::string dosName;  // what DOS opens it by on drive C:: its 8.3 name, or its path from the root
    ArtKind kind = ArtKind::Ansi;
};

// False with the reason when the file cannot be rendered: missing, not a regular file,
// unreadable, empty, in a folder that cannot be listed; for an archive entry also an
// archive that cannot be opened, an entry that is not there or that was left out.
bool findArtFile(const ArtSource& source, ArtFile& file, std::string& error);

// The bytes of a BIN file that hold the picture: the file without its SAUCE record, the
// comment block before it and the end-of-file byte before those.
uint64_t binPictureBytes(const ArtFile& file);

// An archive's files, for a batch: each entry's path ('/' between folders) and the entries
// left out of it with their reasons. False with the reason when it cannot be opened.
struct ArchiveListing {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> leftOut;
};
bool listArchive(const std::string& archivePath, ArchiveListing& listing, std::string& error);

}  // namespace render
