// ZIP archives for tests, written with libzip: from a list of entries (files, folders,
// links, stored or deflated, encrypted), or from a whole host folder; and the places in
// an archive's bytes where an entry's headers state its sizes, to make bad ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ZipItem {
    enum Kind { file, folder, link };
    std::string name;
    std::string bytes;  // a file's data, a link's target
    Kind kind = file;
    bool store = false;       // stored instead of deflated
    bool encrypted = false;   // traditional PKWARE encryption
    uint16_t dosTime = 0, dosDate = 0;  // 0 and 0: libzip's (now)
};

// The archive's bytes; throws std::runtime_error when libzip refuses.
std::vector<uint8_t> makeZip(const std::vector<ZipItem>& items);

// Writes bytes to a host file.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Every file and folder below a host folder, names relative to it, deflated.
void zipFolder(const std::string& folder, const std::string& zipPath);

// The offsets of an entry's local header and central directory header ("PK\3\4" and
// "PK\1\2"); throws when the name is not in the archive.
struct EntryHeaders {
    size_t local = 0;
    size_t central = 0;
};
EntryHeaders findHeaders(const std::vector<uint8_t>& zip, const std::string& name);

// Sets a 32-bit little-endian field.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
uint32_t get32(const std::vector<uint8_t>& bytes, size_t at);

// Field offsets in the two headers.
constexpr size_t localCrc = 14, localCompressed = 18, localSize = 22;
constexpr size_t centralCrc = 16, centralCompressed = 20, centralSize = 24, centralNameLength = 28;

}  // namespace testsupport
