// The host side of the file a render reads: whether it can be rendered, the folder or
// archive that becomes drive C:, and the name DOS opens it by there; the walk of an
// archive's files for a batch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/render/render.h"
#include "host/textart/art_format.h"
#include "host/textart/sauce_info.h"
#include "host/textart/text_screen.h"
#include "pc/dos/dos_volume.h"

namespace render {

struct ArtFile {
    std::string hostPath;  // absolute: the file, or its archive
    std::string folder;    // a host file's folder
    std::shared_ptr<pc::dos::Volume> archive;  // an archive entry's archive, as a drive
    std::shared_ptr<pc::dos::FileBytes> bytes;  // the file's bytes (an entry's were checked whole at open)
    std::string dosName;  // what DOS opens it by on drive C:: its 8.3 name, or its path from the root
    ArtKind kind = ArtKind::Ansi;
    textart::Format format = textart::Format::Ansi;
    textart::TextScreen screen;  // Screen: the cells, font and palette the file holds
    textart::SauceInfo sauce;     // the file's SAUCE record (present false when it has none)
};

// False with the reason when the file cannot be rendered: missing, not a regular file,
// unreadable, empty, plainly another kind of file (a PNG, GIF or JPEG picture, a ZIP
// archive, an ELF program, a PDF document, by their signatures), in a folder that cannot be
// listed, or a picture of cells its reader does not take; for an archive entry also an
// archive that cannot be opened, an entry that is not there or that the archive left out.
// The format is the file's own (signature, SAUCE record, extension).
bool findArtFile(const ArtSource& source, ArtFile& file, std::string& error);

// The whole file, through the bytes its search opened; false when they cannot be read.
bool readWholeFile(const ArtFile& file, std::vector<uint8_t>& bytes);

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
