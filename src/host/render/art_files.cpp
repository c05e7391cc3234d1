// Host file work of the render: the checks on the file, its DOS name, and the SAUCE record
// at its end read straight from the host file.
#include "host/render/art_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/textart/sauce_info.h"
#include "host/textart/terminal_canvas.h"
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

// What a file plainly is when it starts with another kind's signature: a picture, an
// archive, a program or a document is refused rather than rendered as text art.
const char* foreignKind(const fs::path& file) {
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
    char head[8] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    const auto got = size_t(in.gcount());
    for (const Signature& s : signatures)
        if (got >= s.length && std::equal(s.bytes, s.bytes + s.length, head)) return s.kind;
    return nullptr;
}

// The file's first bytes and its SAUCE record, read from the host file.
bool readHeadAndSauce(const fs::path& path, std::vector<uint8_t>& head, textart::SauceInfo& sauce) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const auto size = size_t(std::max<std::streamoff>(0, in.tellg()));
    head.assign(std::min<size_t>(size, 16), 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    std::vector<uint8_t> tail(std::min<size_t>(size, 128), 0);
    in.seekg(std::streamoff(size - tail.size()));
    in.read(reinterpret_cast<char*>(tail.data()), std::streamsize(tail.size()));
    if (!in) return false;
    sauce = textart::readSauceInfo(tail.data(), tail.size());
    return true;
}

// The whole file, for the formats read on the host.
bool readWhole(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The file's format and how it is shown; a picture of cells is read here.
bool readFormat(const fs::path& path, ArtFile& file, std::string& error) {
    std::vector<uint8_t> head;
    textart::SauceInfo sauce;
    if (!readHeadAndSauce(path, head, sauce)) {
        error = "cannot read the file";
        return false;
    }
    file.sauce = sauce;
    file.format = textart::formatOf(path.filename().string(), head.data(), head.size(), sauce);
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
    std::vector<uint8_t> bytes;
    if (!readWhole(path, bytes)) {
        error = "cannot read the file";
        return false;
    }
    const size_t end = textart::readSauceInfo(bytes.data(), bytes.size()).contentEnd;
    switch (file.format) {
    case Format::XBin: return textart::readXBin(bytes.data(), end, file.screen, error);
    case Format::Artworx: return textart::readArtworx(bytes.data(), end, file.screen, error);
    case Format::IceDraw: return textart::readIceDraw(bytes.data(), end, file.screen, error);
    case Format::Pcboard: file.screen = textart::readPcboard(bytes.data(), end); break;
    default: file.screen = textart::readAvatar(bytes.data(), end); break;
    }
    // Streams of codes were shown on a terminal: blinking unless the record hints iCE colours.
    file.screen.iceColours = sauce.present && (sauce.flags & 1);
    return true;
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
    if (const char* kind = foreignKind(path)) {
        error = std::string(kind) + ", not art: nothing rendered";
        return false;
    }
    file.hostPath = path.string();
    file.folder = path.parent_path().string();
    if (!readFormat(path, file, error)) return false;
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
