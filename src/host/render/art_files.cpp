// Host file work of the render: the checks on the file, its DOS name, and the SAUCE record
// at its end read straight from the host file.
#include "host/render/art_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/dos/dos_names.h"

namespace render {
namespace {

namespace fs = std::filesystem;

// The 8.3 name DOS shows the host file under in its folder.
bool dosNameOf(const fs::path& file, std::string& dosName) {
    std::string name = file.filename().string();
    if (pc::dos::fitsDosName(name)) {
        dosName.clear();
        for (char c : name) dosName += char(std::toupper(static_cast<unsigned char>(c)));
        return true;
    }
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec))
        names.push_back(entry.path().filename().string());
    if (ec) return false;
    std::sort(names.begin(), names.end());
    std::vector<std::string> aliases = pc::dos::dosNamesFor(names);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            dosName = aliases[i];
            return true;
        }
    return false;
}

}  // namespace

bool findArtFile(const std::string& hostPath, ArtFile& file, std::string& error) {
    std::error_code ec;
    fs::path path = fs::absolute(hostPath, ec);
    if (ec || !fs::is_regular_file(path, ec)) {
        error = fs::exists(hostPath, ec) ? "not a regular file" : "no such file";
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        error = "cannot read the file";
        return false;
    }
    if (fs::file_size(path, ec) == 0 && !ec) {
        error = "the file is empty";
        return false;
    }
    file.hostPath = path.string();
    file.folder = path.parent_path().string();
    file.kind = kindOf(path.filename().string());
    if (!dosNameOf(path, file.dosName)) {
        error = "cannot list the file's folder";
        return false;
    }
    return true;
}

uint64_t binPictureBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const auto size = uint64_t(std::max<std::streamoff>(0, in.tellg()));
    auto bytesAt = [&](uint64_t offset, size_t count) {
        std::string bytes(count, '\0');
        in.seekg(std::streamoff(offset));
        in.read(&bytes[0], std::streamsize(count));
        return in ? bytes : std::string();
    };
    uint64_t end = size;
    if (size >= 128) {
        std::string record = bytesAt(size - 128, 128);
        if (record.compare(0, 5, "SAUCE") == 0) {
            end = size - 128;
            // Byte 104: the number of 64-byte comment lines, after "COMNT" before the record.
            const uint64_t commentBytes = 5 + 64 * uint64_t(uint8_t(record[104]));
            if (record[104] != 0 && end >= commentBytes && bytesAt(end - commentBytes, 5) == "COMNT")
                end -= commentBytes;
        }
    }
    if (end > 0 && bytesAt(end - 1, 1) == "\x1a") --end;
    return end;
}

}  // namespace render
