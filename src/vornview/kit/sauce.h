// The SAUCE record at the end of art files (SAUCE00 layout, 128 bytes) and its two
// reads: the list's 62-byte header read and the viewers' 105-byte check.
#pragma once
#include <cstddef>
#include <cstdint>

namespace shell {

#pragma pack(push, 1)
struct SauceRecord {
    char id[5];          // "SAUCE"; anything else: no record
    char version[2];     // not checked
    char title[35];      // blank- or NUL-padded, not terminated
    char author[20];
    char group[20];
    char date[8];
    uint32_t fileSize;
    uint8_t dataType;    // not looked at
    uint8_t fileType;    // 2 (ANSiMation) for text art; width / 2 for binary text
    uint16_t typeInfo1;
    uint16_t typeInfo2;
    uint16_t typeInfo3;
    uint16_t typeInfo4;  // low byte 50: the 50-line hint
    uint8_t comments;    // bit 0: the iCE hint
    uint8_t flags;       // not read
    char filler[22];
};
#pragma pack(pop)
static_assert(sizeof(SauceRecord) == 128, "SAUCE00 layout");
static_assert(offsetof(SauceRecord, title) == 7 && offsetof(SauceRecord, author) == 42, "text fields");
static_assert(offsetof(SauceRecord, fileType) == 95 && offsetof(SauceRecord, typeInfo4) == 102 &&
                  offsetof(SauceRecord, comments) == 104,
              "hint fields");

constexpr uint16_t sauceHeaderBytes = 62;  // id, version, title, author
constexpr uint16_t sauceCheckBytes = 105;  // offsets 0 to 104

// The list read's buffer, reused for every file: the caller copies title and author out.
extern uint8_t sauceHeader[sauceHeaderBytes];
inline const char* sauceTitle() { return reinterpret_cast<const char*>(sauceHeader) + 7; }
inline const char* sauceAuthor() { return reinterpret_cast<const char*>(sauceHeader) + 42; }

// Opens the named file, reads the first 62 bytes of its record into sauceHeader and
// closes it; 1 when the file has a record, else 0.
int readSauceHeader(const char* fullName);

// What the viewers take from a record.
struct SauceHints {
    uint8_t fileType = 0;    // offset 95
    uint8_t lineHint = 0;    // offset 102
    uint8_t commentFlags = 0;  // offset 104, bit 0 the iCE hint
};

// The viewers' check on an open handle: reads 105 bytes of the record into a heap
// buffer, fills hints when the record is there (result 1, else 0), frees the buffer
// and seeks back to the start of the file.
int readSauceHints(uint16_t handle, SauceHints& hints);

}  // namespace shell
