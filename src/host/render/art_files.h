// The host side of the file a render reads: whether it can be rendered, the folder that
// becomes drive C:, and the DOS name it has there.
#pragma once
#include <string>

#include "host/render/render.h"

namespace render {

struct ArtFile {
    std::string hostPath;  // absolute
    std::string folder;    // the folder it is in
    std::string dosName;   // its 8.3 name in that folder, as DOS lists it
    ArtKind kind = ArtKind::Ansi;
};

// False with the reason when the file cannot be rendered: missing, not a regular file,
// unreadable, empty, or in a folder that cannot be listed.
bool findArtFile(const std::string& hostPath, ArtFile& file, std::string& error);

}  // namespace render
