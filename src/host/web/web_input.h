// The parts of the web page's front end that need no browser: the browser's key names
// (KeyboardEvent.code) as PC keys, and art files dropped onto the page as files of drive C:.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard/keyboard.h"

namespace front {

// The SDL scancode of a KeyboardEvent.code ("KeyA", "ArrowUp", "Numpad5" ...), so that the
// page maps keys exactly as the window does; nothing for keys the window does not pass on.
std::optional<int> sdlScancodeForCode(std::string_view code);
std::optional<pc::keyboard::Key> pcKeyForCode(std::string_view code);

// A dropped file is refused above this size: art files are small, the page's memory is not.
constexpr size_t largestDroppedFile = 16u << 20;

// The host name a dropped file gets in its folder: the base name without any folder part,
// control characters, path separators and the characters DOS names cannot hold replaced by
// '_'; empty when nothing usable is left (".", "..", only dots or blanks).
std::string droppedFileName(std::string_view name);

// Writes a dropped file into the folder (made when missing), replacing a file of that name.
// Returns the name it was stored under, or empty with the reason in error (a ZIP archive
// among them: archives are unpacked by the page before their files come here).
std::string storeDroppedFile(const std::string& folder, std::string_view name, const uint8_t* data, size_t size,
                             std::string& error);

// Writes a file of an archive dropped onto the page into root/<the archive's name without
// .zip>/<the entry's folders>/<its name>, each part cleaned as droppedFileName() cleans a
// name. Returns the stored path below root ('/' between parts), or empty with the reason:
// a part that is "..", "." or empty (a name that would lead outside), or what
// storeDroppedFile() refuses.
std::string storeArchiveEntry(const std::string& root, std::string_view archiveName, std::string_view entryPath,
                              const uint8_t* data, size_t size, std::string& error);

// The path DOS shows for a stored path below root: each part's DOS name ("PACK\ART\B.ANS").
std::string dosPathOf(const std::string& root, const std::string& storedPath);

// How the list shows a stored file: its DOS name in its folder (the host name upper-cased, or
// the alias the folder gives it; empty when the file is not there) and whether one of the
// list's masks selects it. Without masks (the program has not read its settings yet) nothing
// can be said, and `listed` stays true.
struct ListedName {
    std::string dosName;
    bool listed = true;
};
ListedName listedName(const std::string& folder, const std::string& hostName, const std::vector<std::string>& masks);

}  // namespace front
