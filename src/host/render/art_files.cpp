// Host file work of the render: the checks on the file, its DOS name, and the SAUCE record
// at its end read straight from the host file or the archive entry; archives opened and
// walked through the drive they make.
#include "host/render/art_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "pc/archive/zip_volume.h"
#include "pc/dos/dos.h"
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

// The archive as a drive, with the reasons of the entries it left out by name.
struct OpenedArchive {
    std::shared_ptr<pc::dos::Volume> volume;
    std::shared_ptr<std::map<std::string, std::string>> leftOut = std::make_shared<std::map<std::string, std::string>>();
};

bool openArchive(const std::string& path, OpenedArchive& archive, std::string& error) {
    auto leftOut = archive.leftOut;
    archive.volume = pc::archive::openZip(path, error, [leftOut](const std::string& name, const std::string& reason) {
        leftOut->emplace(name, reason);
    });
    if (!archive.volume) error = "cannot open the archive: " + error;
    return archive.volume != nullptr;
}

// The entry of a folder with a host name, or nullptr.
const pc::dos::FolderEntry* entryNamed(const std::vector<pc::dos::FolderEntry>& entries, const std::string& name) {
    for (const pc::dos::FolderEntry& e : entries)
        if (e.hostName == name) return &e;
    return nullptr;
}

bool findArchiveEntry(const ArtSource& source, ArtFile& file, std::string& error) {
    OpenedArchive archive;
    if (!openArchive(source.path, archive, error)) return false;
    auto leftOutReason = [&]() -> bool {
        auto it = archive.leftOut->find(source.entry);
        if (it == archive.leftOut->end()) return false;
        error = "left out of the archive: " + it->second;
        return true;
    };
    // The entry's folders by their DOS names, from the root.
    std::vector<std::string> parts, directories;
    for (size_t at = 0, next; at <= source.entry.size(); at = next + 1) {
        next = std::min(source.entry.find('/', at), source.entry.size());
        parts.push_back(source.entry.substr(at, next - at));
    }
    std::string folder;
    std::vector<pc::dos::FolderEntry> entries;
    const pc::dos::FolderEntry* found = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (archive.volume->resolve(directories, folder) != pc::dos::ok ||
            !archive.volume->list(folder, entries, pc::dos::Listing::details) || !(found = entryNamed(entries, parts[i])) ||
            bool(found->attribute & pc::dos::attrDirectory) != (i + 1 < parts.size())) {
            if (!leftOutReason()) error = "no such file in the archive";
            return false;
        }
        if (i + 1 < parts.size()) directories.push_back(found->dosName);
    }
    if (found->size == 0) {
        error = "the file is empty";
        return false;
    }
    if (archive.volume->open(folder, *found, file.bytes) != pc::dos::ok) {
        if (!leftOutReason()) error = "cannot read the file";
        return false;
    }
    file.hostPath = source.path;
    file.archive = archive.volume;
    file.kind = kindOf(parts.back());
    file.dosName.clear();
    for (const std::string& d : directories) file.dosName += "\\" + d;
    file.dosName += (directories.empty() ? "" : "\\") + found->dosName;
    return true;
}

// binPictureBytes() over a file of `size` bytes read by `bytesAt` (empty when it cannot).
uint64_t pictureBytes(uint64_t size, const std::function<std::string(uint64_t, size_t)>& bytesAt) {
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

}  // namespace

bool isZipArchive(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && magic[0] == 'P' && magic[1] == 'K' &&
           ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

bool findArtFile(const ArtSource& source, ArtFile& file, std::string& error) {
    if (!source.entry.empty()) return findArchiveEntry(source, file, error);
    const std::string& hostPath = source.path;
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

uint64_t binPictureBytes(const ArtFile& file) {
    if (file.bytes) {
        const int64_t size = file.bytes->size();
        return pictureBytes(uint64_t(std::max<int64_t>(size, 0)), [&](uint64_t offset, size_t count) {
            std::string bytes(count, '\0');
            int64_t got = file.bytes->readAt(reinterpret_cast<uint8_t*>(&bytes[0]), count, offset);
            return got == int64_t(count) ? bytes : std::string();
        });
    }
    std::ifstream in(file.hostPath, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const auto size = uint64_t(std::max<std::streamoff>(0, in.tellg()));
    return pictureBytes(size, [&](uint64_t offset, size_t count) {
        std::string bytes(count, '\0');
        in.seekg(std::streamoff(offset));
        in.read(&bytes[0], std::streamsize(count));
        return in ? bytes : std::string();
    });
}

bool listArchive(const std::string& archivePath, ArchiveListing& listing, std::string& error) {
    OpenedArchive archive;
    if (!openArchive(archivePath, archive, error)) return false;
    // Folders by their DOS names (to resolve) and their host path (to name the files).
    struct Folder {
        std::vector<std::string> directories;
        std::string path;
    };
    std::vector<Folder> todo{{}};
    std::vector<pc::dos::FolderEntry> entries;
    while (!todo.empty()) {
        Folder at = std::move(todo.back());
        todo.pop_back();
        std::string key;
        if (archive.volume->resolve(at.directories, key) != pc::dos::ok ||
            !archive.volume->list(key, entries, pc::dos::Listing::details))
            continue;
        for (const pc::dos::FolderEntry& e : entries) {
            std::string path = at.path + e.hostName;
            if (!(e.attribute & pc::dos::attrDirectory)) {
                listing.files.push_back(path);
                continue;
            }
            Folder below{at.directories, path + "/"};
            below.directories.push_back(e.dosName);
            todo.push_back(std::move(below));
        }
    }
    std::sort(listing.files.begin(), listing.files.end());
    listing.leftOut.assign(archive.leftOut->begin(), archive.leftOut->end());
    return true;
}

}  // namespace render
