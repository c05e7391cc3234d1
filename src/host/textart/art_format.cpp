/*
 * Picks a text-art file's format in a fixed order: a signature in its first bytes, then the SAUCE
 * record's types, then the extension of its name. formatName gives each format's word for
 * messages.
 */
#include "host/textart/art_format.h"

#include <cctype>
#include <cstring>

namespace textart {
namespace {

// The dot counts only when it comes after the last slash or backslash, so "dir.v2/readme" gives
// "". The result is upper-cased for byExtension's comparisons.
std::string upperExtension(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// The size test comes first, so the null head with size 0 that formatOfName passes is never read.
bool startsWith(const uint8_t* head, size_t size, const char* signature, size_t length) {
    return size >= length && std::memcmp(head, signature, length) == 0;
}

// Any unlisted or empty extension falls to Ansi, so every name yields a format.
Format byExtension(const std::string& ext) {
    if (ext == "RIP") return Format::Rip;
    if (ext == "BIN") return Format::Bin;
    if (ext == "XB") return Format::XBin;
    if (ext == "ADF") return Format::Artworx;
    if (ext == "IDF") return Format::IceDraw;
    if (ext == "PCB") return Format::Pcboard;
    if (ext == "AVT") return Format::Avatar;
    if (ext == "TND") return Format::Tundra;
    return Format::Ansi;
}

}  // namespace

Format formatOf(const std::string& fileName, const uint8_t* head, size_t headSize, const SauceInfo& sauce) {
    // Signatures are tested before the name and the record, so a file that carries one keeps that
    // format whatever it is called.
    if (startsWith(head, headSize, "XBIN\x1A", 5)) return Format::XBin;
    if (startsWith(head, headSize, "\x04" "1.4", 4)) return Format::IceDraw;
    if (startsWith(head, headSize, "\x18TUNDRA24", 9)) return Format::Tundra;
    const Format byName = byExtension(upperExtension(fileName));
    // Data types 5 and 6 decide outright, and data type 1 decides through its file type; any other
    // data type leaves the extension to decide. Example: "pic.bin" whose record has data type 1
    // and file type 0 stays Bin.
    if (sauce.present) {
        if (sauce.dataType == 5) return Format::Bin;
        if (sauce.dataType == 6) return Format::XBin;
        if (sauce.dataType == 1) switch (sauce.fileType) {
            case 1:
            case 2: return Format::Ansi;
            case 3: return Format::Rip;
            case 4: return Format::Pcboard;
            case 5: return Format::Avatar;
            case 8: return Format::Tundra;
            default:
                // ASCII, HTML and source text: the name decides (a plain-ASCII record is the
                // default many editors write, ArtWorx's among them).
                return byName;
            }
    }
    return byName;
}

const char* formatName(Format format) {
    switch (format) {
    case Format::Ansi: return "ANSI";
    case Format::Rip: return "RIP";
    case Format::Bin: return "BIN";
    case Format::XBin: return "XBin";
    case Format::Artworx: return "ArtWorx";
    case Format::IceDraw: return "iCE Draw";
    case Format::Pcboard: return "PCBoard";
    case Format::Avatar: return "Avatar";
    case Format::Tundra: return "TundraDraw";
    }
    // Reached only for a value outside the enumerators, since each of them returns inside the
    // switch.
    return "?";
}

}  // namespace textart
