// The SAUCE record at the end of an art file, read on the host from the file's bytes: the
// format the artist's editor recorded, and where the picture's own bytes end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace textart {

struct SauceInfo {
    bool present = false;
    std::string version;                   // "00"
    std::string title, author, group;      // trailing blanks and NULs dropped
    std::string date;                      // CCYYMMDD as written
    uint32_t fileSize = 0;                 // the picture's bytes as the editor recorded them
    std::vector<std::string> commentLines; // the COMNT block's lines, when it is in the bytes given
    uint8_t dataType = 0;  // 1 character, 5 binary text, 6 XBin, ...
    uint8_t fileType = 0;  // for character data: 0 ASCII, 1 ANSI, 2 ANSiMation, 3 RIP, 4 PCBoard, 5 Avatar, 8 TundraDraw
    uint16_t typeInfo[4] = {0, 0, 0, 0};
    uint8_t comments = 0;
    uint8_t flags = 0;
    std::string font;        // TInfoS, NULs dropped
    size_t contentEnd = 0;  // the picture's bytes: [0, contentEnd), without record, comments and the mark before them
};

SauceInfo readSauceInfo(const uint8_t* data, size_t size);

}  // namespace textart
