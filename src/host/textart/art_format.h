// Which format a file is in: its own signature first (XBin, iCE Draw and TundraDraw files
// begin with one), then the SAUCE record's data and file type, then the extension.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/textart/sauce_info.h"

namespace textart {

enum class Format : uint8_t { Ansi, Rip, Bin, XBin, Artworx, IceDraw, Pcboard, Avatar, Tundra };
constexpr int formatCount = int(Format::Tundra) + 1;

// `head` is the file's first bytes (16 are enough), `sauce` its record. A record naming plain
// ASCII (character data, file type 0) is what many editors write for any file, so it decides
// only over extensions of text; any other type a record gives decides over the extension.
Format formatOf(const std::string& fileName, const uint8_t* head, size_t headSize, const SauceInfo& sauce);

// The format a name alone gives (its extension), for counting files before they are read.
inline Format formatOfName(const std::string& fileName) { return formatOf(fileName, nullptr, 0, SauceInfo{}); }

// "ANSI", "XBin", ... for messages and --help.
const char* formatName(Format format);

}  // namespace textart
