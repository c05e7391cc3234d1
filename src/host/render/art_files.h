// The host side of the file a render reads: whether it can be rendered, the folder that
// becomes drive C:, and the DOS name it has there.
#pragma once
#include <string>

#include "host/render/render.h"
#include "host/textart/art_format.h"
#include "host/textart/sauce_info.h"
#include "host/textart/text_screen.h"

namespace render {

struct ArtFile {
    std::string hostPath;  // absolute
    std::string folder;    // the folder it is in
    std::string dosName;   // its 8.3 name in that folder, as DOS lists it
    ArtKind kind = ArtKind::Ansi;
    textart::Format format = textart::Format::Ansi;
    textart::TextScreen screen;  // Screen: the cells, font and palette the file holds
    textart::SauceInfo sauce;     // the file's SAUCE record (present false when it has none)
};

// False with the reason when the file cannot be rendered: missing, not a regular file,
// unreadable, empty, plainly another kind of file (a PNG, GIF or JPEG picture, a ZIP
// archive, an ELF program, a PDF document, by their signatures), in a folder that cannot be
// listed, or a picture of cells its reader does not take. The format is the file's own
// (signature, SAUCE record, extension).
bool findArtFile(const std::string& hostPath, ArtFile& file, std::string& error);

}  // namespace render
