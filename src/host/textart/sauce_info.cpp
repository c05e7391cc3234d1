#include "host/textart/sauce_info.h"

#include <cstring>

namespace textart {
namespace {

constexpr size_t recordBytes = 128;
constexpr size_t commentLineBytes = 64;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

SauceInfo readSauceInfo(const uint8_t* data, size_t size) {
    SauceInfo info;
    size_t end = size;
    if (size >= recordBytes && std::memcmp(data + size - recordBytes, "SAUCE", 5) == 0) {
        const uint8_t* record = data + size - recordBytes;
        info.present = true;
        info.dataType = record[94];
        info.fileType = record[95];
        for (int i = 0; i < 4; ++i) info.typeInfo[i] = word(record + 96 + 2 * i);
        info.comments = record[104];
        info.flags = record[105];
        for (size_t i = 106; i < recordBytes && record[i] != 0; ++i) info.font += char(record[i]);
        while (!info.font.empty() && info.font.back() == ' ') info.font.pop_back();
        end = size - recordBytes;
        const size_t commentBytes = 5 + commentLineBytes * info.comments;
        if (info.comments != 0 && end >= commentBytes && std::memcmp(data + end - commentBytes, "COMNT", 5) == 0)
            end -= commentBytes;
        // The end-of-file mark before a record; without a record the last byte is the
        // picture's (a palette or attribute byte may well be 1Ah).
        if (end > 0 && data[end - 1] == 0x1A) --end;
    }
    info.contentEnd = end;
    return info;
}

}  // namespace textart
