#include "support/zip_writer.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

void check(bool good, zip_t* zip, const std::string& what) {
    if (!good) throw std::runtime_error(what + ": " + (zip ? zip_strerror(zip) : "libzip"));
}

// Adds one item; the data source must live until the archive is closed, which libzip
// takes care of (the buffer is copied with freep 0 only while the caller's string lives).
void addItem(zip_t* zip, const ZipItem& item) {
    zip_int64_t index = -1;
    if (item.kind == ZipItem::folder) {
        index = zip_dir_add(zip, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        check(index >= 0, zip, "adding folder " + item.name);
    } else {
        zip_source_t* source = zip_source_buffer(zip, item.bytes.data(), item.bytes.size(), 0);
        check(source != nullptr, zip, "source for " + item.name);
        index = zip_file_add(zip, item.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) zip_source_free(source);
        check(index >= 0, zip, "adding " + item.name);
        check(zip_set_file_compression(zip, zip_uint64_t(index), item.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) == 0,
              zip, "compression of " + item.name);
    }
    if (item.kind == ZipItem::link)
        check(zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                               zip_uint32_t(S_IFLNK | 0777) << 16) == 0,
              zip, "link attributes of " + item.name);
    if (item.encrypted)
        check(zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, "secret") == 0, zip,
              "encryption of " + item.name);
    if (item.dosTime || item.dosDate)
        check(zip_file_set_dostime(zip, zip_uint64_t(index), item.dosTime, item.dosDate, 0) == 0, zip,
              "time of " + item.name);
}

}  // namespace

std::vector<uint8_t> makeZip(const std::vector<ZipItem>& items) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error("zip_source_buffer_create");
    zip_source_keep(target);
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(target);
        throw std::runtime_error(std::string("zip_open_from_source: ") + zip_error_strerror(&error));
    }
    try {
        for (const ZipItem& item : items) addItem(zip, item);
    } catch (...) {
        zip_discard(zip);
        zip_source_free(target);
        throw;
    }
    if (zip_close(zip) != 0) {
        std::string text = zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(target);
        throw std::runtime_error("zip_close: " + text);
    }
    std::vector<uint8_t> bytes;
    zip_stat_t st;
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        bytes.resize(size_t(st.size));
        zip_int64_t n = bytes.empty() ? 0 : zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
        bytes.resize(size_t(std::max<zip_int64_t>(n, 0)));
    }
    zip_source_free(target);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void zipFolder(const std::string& folder, const std::string& zipPath) {
    int code = 0;
    zip_t* zip = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) throw std::runtime_error("cannot make " + zipPath);
    std::vector<fs::path> paths;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        std::string name = fs::relative(p, folder).generic_string();
        if (fs::is_directory(p)) {
            check(zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8) >= 0, zip, "adding folder " + name);
        } else if (fs::is_regular_file(p)) {
            zip_source_t* source = zip_source_file(zip, p.c_str(), 0, -1);
            check(source != nullptr, zip, "source for " + name);
            zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(source);
            check(index >= 0, zip, "adding " + name);
        }
    }
    if (zip_close(zip) != 0) {
        std::string text = zip_strerror(zip);
        zip_discard(zip);
        throw std::runtime_error("zip_close: " + text);
    }
}

uint32_t get32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16 |
           uint32_t(bytes.at(at + 3)) << 24;
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + size_t(i)) = uint8_t(value >> (8 * i));
}

EntryHeaders findHeaders(const std::vector<uint8_t>& zip, const std::string& name) {
    EntryHeaders found;
    bool haveLocal = false, haveCentral = false;
    auto nameAt = [&](size_t at, size_t lengthAt, size_t nameOffset) {
        size_t length = size_t(zip.at(lengthAt) | zip.at(lengthAt + 1) << 8);
        return at + nameOffset + length <= zip.size() &&
               std::string(zip.begin() + long(at + nameOffset), zip.begin() + long(at + nameOffset + length)) == name;
    };
    for (size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
        if (!haveLocal && zip[at + 2] == 3 && zip[at + 3] == 4 && nameAt(at, at + 26, 30)) {
            found.local = at;
            haveLocal = true;
        } else if (!haveCentral && zip[at + 2] == 1 && zip[at + 3] == 2 && nameAt(at, at + centralNameLength, 46)) {
            found.central = at;
            haveCentral = true;
        }
    }
    if (!haveLocal || !haveCentral) throw std::runtime_error("no headers for " + name);
    return found;
}

}  // namespace testsupport
