/*
 * Reads the 128-byte SAUCE record from the file's last bytes when they begin with "SAUCE", and
 * finds where the picture ends. The end moves back past the record, past a COMNT block when its
 * tag sits where the comment count puts it, and past one 1Ah just before them. Without a record,
 * contentEnd is the whole size and the other fields keep their defaults.
 */
#include "host/textart/sauce_info.h"

#include <cstring>

namespace textart {
namespace {

constexpr size_t recordBytes = 128;
constexpr size_t commentLineBytes = 64;

// A little-endian 16-bit value.
uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A fixed-width text field without the blanks and NULs that pad it.
std::string field(const uint8_t* p, size_t width) {
    std::string text(reinterpret_cast<const char*>(p), width);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

SauceInfo readSauceInfo(const uint8_t* data, size_t size) {
    SauceInfo info;
    size_t end = size;
    if (size >= recordBytes && std::memcmp(data + size - recordBytes, "SAUCE", 5) == 0) {
        const uint8_t* record = data + size - recordBytes;
        info.present = true;
        info.version = field(record + 5, 2);
        info.title = field(record + 7, 35);
        info.author = field(record + 42, 20);
        info.group = field(record + 62, 20);
        info.date = field(record + 82, 8);
        // FileSize is stored as two little-endian words, the low one first.
        info.fileSize = uint32_t(word(record + 90)) | uint32_t(word(record + 92)) << 16;
        info.dataType = record[94];
        info.fileType = record[95];
        for (int i = 0; i < 4; ++i) info.typeInfo[i] = word(record + 96 + 2 * i);
        info.comments = record[104];
        info.flags = record[105];
        // The font field runs from offset 106 to the record's end (22 bytes), stopping at the
        // first NUL.
        for (size_t i = 106; i < recordBytes && record[i] != 0; ++i) info.font += char(record[i]);
        while (!info.font.empty() && info.font.back() == ' ') info.font.pop_back();
        end = size - recordBytes;
        // Two comment lines, for example, take 5 + 128 = 133 bytes before the record.
        const size_t commentBytes = 5 + commentLineBytes * info.comments;
        // If the tag is not where the count puts it, no lines are read and the end stays at the
        // record's start.
        if (info.comments != 0 && end >= commentBytes && std::memcmp(data + end - commentBytes, "COMNT", 5) == 0) {
            end -= commentBytes;
            for (size_t line = 0; line < info.comments; ++line)
                info.commentLines.push_back(field(data + end + 5 + line * commentLineBytes, commentLineBytes));
        }
        // The end-of-file mark before a record; without a record the last byte is the
        // picture's (a palette or attribute byte may well be 1Ah).
        if (end > 0 && data[end - 1] == 0x1A) --end;
    }
    info.contentEnd = end;
    return info;
}

}  // namespace textart
