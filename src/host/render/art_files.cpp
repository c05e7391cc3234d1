// Host file work of the render: the checks on the file, its DOS name, and its bytes (the
// signature at its start, the SAUCE record at its end, the whole of a picture of cells)
// read from the host file or the archive entry; archives opened and walked as the drive
// they make.
#include "host/render/art_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/textart/sauce_info.h"
#include "host/textart/terminal_canvas.h"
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

// Up to `count` bytes of the file from `offset` (fewer at its end); empty when the host
// cannot give them.
std::vector<uint8_t> bytesAt(pc::dos::FileBytes& file, uint64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    const int64_t got = file.readAt(bytes.data(), count, offset);
    bytes.resize(got > 0 ? size_t(got) : 0);
    return bytes;
}

uint64_t sizeOf(pc::dos::FileBytes& file) { return uint64_t(std::max<int64_t>(file.size(), 0)); }

// What a file plainly is when it starts with another kind's signature: a picture, an
// archive, a program or a document is refused rather than rendered as text art.
const char* foreignKind(const std::vector<uint8_t>& head) {
    struct Signature {
        const char* bytes;
        size_t length;
        const char* kind;
    };
    static const Signature signatures[] = {
        {"\x89PNG\r\n\x1a\n", 8, "a PNG picture"}, {"GIF87a", 6, "a GIF picture"},
        {"GIF89a", 6, "a GIF picture"},           {"\xFF\xD8\xFF", 3, "a JPEG picture"},
        {"PK\x03\x04", 4, "a ZIP archive"},       {"PK\x05\x06", 4, "a ZIP archive"},
        {"\x7F" "ELF", 4, "an ELF program"},       {"%PDF-", 5, "a PDF document"},
    };
    for (const Signature& s : signatures)
        if (head.size() >= s.length && std::equal(s.bytes, s.bytes + s.length, head.begin(),
                                                  [](char a, uint8_t b) { return uint8_t(a) == b; }))
            return s.kind;
    return nullptr;
}

// The file's format and how it is shown, from its name and bytes; a picture of cells is
// read here. False with the reason when the file is plainly not art or its reader refuses it.
bool readFormat(const std::string& name, ArtFile& file, std::string& error) {
    pc::dos::FileBytes& bytes = *file.bytes;
    const uint64_t size = sizeOf(bytes);
    const std::vector<uint8_t> head = bytesAt(bytes, 0, size_t(std::min<uint64_t>(size, 16)));
    const std::vector<uint8_t> tail = bytesAt(bytes, size - std::min<uint64_t>(size, 128), size_t(std::min<uint64_t>(size, 128)));
    if (head.empty()) {
        error = "cannot read the file";
        return false;
    }
    if (const char* kind = foreignKind(head)) {
        error = std::string(kind) + ", not art: nothing rendered";
        return false;
    }
    const textart::SauceInfo sauce = textart::readSauceInfo(tail.data(), tail.size());
    file.sauce = sauce;
    file.format = textart::formatOf(name, head.data(), head.size(), sauce);
    using textart::Format;
    switch (file.format) {
    case Format::Rip: file.kind = ArtKind::Rip; return true;
    case Format::Bin: file.kind = ArtKind::Bin; return true;
    case Format::XBin:
    case Format::Artworx:
    case Format::IceDraw:
    case Format::Pcboard:
    case Format::Avatar: break;
    default: file.kind = ArtKind::Ansi; return true;
    }
    file.kind = ArtKind::Screen;
    std::vector<uint8_t> whole;
    if (!readWholeFile(file, whole)) {
        error = "cannot read the file";
        return false;
    }
    const size_t end = textart::readSauceInfo(whole.data(), whole.size()).contentEnd;
    switch (file.format) {
    case Format::XBin: return textart::readXBin(whole.data(), end, file.screen, error);
    case Format::Artworx: return textart::readArtworx(whole.data(), end, file.screen, error);
    case Format::IceDraw: return textart::readIceDraw(whole.data(), end, file.screen, error);
    case Format::Pcboard: file.screen = textart::readPcboard(whole.data(), end); break;
    default: file.screen = textart::readAvatar(whole.data(), end); break;
    }
    // Streams of codes were shown on a terminal: blinking unless the record hints iCE colours.
    file.screen.iceColours = sauce.present && (sauce.flags & 1);
    return true;
}

// A host file through the drive its folder makes, as the viewer will open it.
bool openHostFile(ArtFile& file) {
    std::shared_ptr<pc::dos::Volume> volume = pc::dos::folderVolume(file.folder);
    std::string key;
    pc::dos::FolderEntry entry;
    return volume->resolve({}, key) == pc::dos::ok &&
           volume->lookup(key, file.dosName, entry) == pc::dos::Lookup::found &&
           volume->open(key, entry, file.bytes) == pc::dos::ok && file.bytes;
}

bool findHostFile(const std::string& hostPath, ArtFile& file, std::string& error) {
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
    if (!dosNameOf(path, file.dosName)) {
        error = "cannot list the file's folder";
        return false;
    }
    if (!openHostFile(file)) {
        error = "cannot read the file";
        return false;
    }
    return readFormat(path.filename().string(), file, error);
}

// The archive as a drive, with the reasons of the entries it left out, by name.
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

// The entry's path split at '/'.
std::vector<std::string> pathParts(const std::string& entry) {
    std::vector<std::string> parts;
    for (size_t at = 0, next; at <= entry.size(); at = next + 1) {
        next = std::min(entry.find('/', at), entry.size());
        parts.push_back(entry.substr(at, next - at));
    }
    return parts;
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
    // Down the entry's folders from the root, by their DOS names.
    const std::vector<std::string> parts = pathParts(source.entry);
    std::vector<std::string> directories;
    std::string folder;
    std::vector<pc::dos::FolderEntry> entries;
    const pc::dos::FolderEntry* found = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (archive.volume->resolve(directories, folder) != pc::dos::ok ||
            !archive.volume->list(folder, entries, pc::dos::Listing::details) ||
            !(found = entryNamed(entries, parts[i])) || bool(found->attribute & pc::dos::attrDirectory) == last) {
            if (!leftOutReason()) error = "no such file in the archive";
            return false;
        }
        if (!last) directories.push_back(found->dosName);
    }
    if (found->size == 0) {
        error = "the file is empty";
        return false;
    }
    if (archive.volume->open(folder, *found, file.bytes) != pc::dos::ok || !file.bytes) {
        if (!leftOutReason()) error = "cannot read the file";
        return false;
    }
    std::error_code ec;
    file.hostPath = fs::absolute(source.path, ec).string();
    file.archive = archive.volume;
    file.dosName.clear();
    for (const std::string& d : directories) file.dosName += "\\" + d;
    file.dosName += (directories.empty() ? "" : "\\") + found->dosName;
    return readFormat(parts.back(), file, error);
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
    return source.entry.empty() ? findHostFile(source.path, file, error) : findArchiveEntry(source, file, error);
}

bool readWholeFile(const ArtFile& file, std::vector<uint8_t>& bytes) {
    if (!file.bytes) return false;
    const uint64_t size = sizeOf(*file.bytes);
    bytes = bytesAt(*file.bytes, 0, size_t(size));
    return bytes.size() == size;
}

uint64_t binPictureBytes(const ArtFile& file) {
    if (!file.bytes) return 0;
    pc::dos::FileBytes& bytes = *file.bytes;
    const uint64_t size = sizeOf(bytes);
    auto textAt = [&](uint64_t offset, size_t count) {
        const std::vector<uint8_t> got = bytesAt(bytes, offset, count);
        return got.size() == count ? std::string(got.begin(), got.end()) : std::string();
    };
    uint64_t end = size;
    if (size >= 128) {
        const std::string record = textAt(size - 128, 128);
        if (record.compare(0, 5, "SAUCE") == 0) {
            end = size - 128;
            // Byte 104: the number of 64-byte comment lines, after "COMNT" before the record.
            const uint64_t commentBytes = 5 + 64 * uint64_t(uint8_t(record[104]));
            if (record[104] != 0 && end >= commentBytes && textAt(end - commentBytes, 5) == "COMNT")
                end -= commentBytes;
        }
    }
    if (end > 0 && textAt(end - 1, 1) == "\x1a") --end;
    return end;
}

bool listArchive(const std::string& archivePath, ArchiveListing& listing, std::string& error) {
    OpenedArchive archive;
    if (!openArchive(archivePath, archive, error)) return false;
    // Folders by their DOS names (to resolve) and their path in the archive (to name files).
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
