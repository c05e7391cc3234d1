// DOS 8.3 names: the characters DOS allows, typed names and patterns in their
// 11-character directory form (8 name + 3 extension, blank padded), wildcard matching,
// and the 8.3 names that host names are shown under, with generated aliases.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace pc::dos {

using FcbName = std::array<char, 11>;

// Letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~ and the bytes 80h-FFh.
bool isNameChar(unsigned char c);

// A typed name or pattern in directory form: upper case, each part truncated to 8 and
// 3 characters as DOS does; with wildcards, `*` fills the rest of its part with `?`.
// "." and ".." keep their own forms. False for an empty name, a second dot, a
// character DOS does not allow, or a wildcard where none may stand.
bool parseName(const std::string& typed, bool wildcards, FcbName& out);

// "NAME.EXT" without the padding, and back.
std::string fcbToName(const FcbName& fcb);
FcbName nameToFcb(const std::string& dosName);

// `?` in the pattern matches any character, the padding blanks included.
bool fcbMatches(const FcbName& pattern, const FcbName& name);

// Whether a host name can be shown as itself (upper-cased) in 8.3 form.
bool fitsDosName(const std::string& hostName);

// The DOS names of one folder's host names, in the same order. Names that fit keep
// them (the first in byte order wins a clash); the others get NAME~N.EXT aliases that
// are unique in the folder, taken in byte order of the host names, so the same folder
// gives the same aliases on every run.
std::vector<std::string> dosNamesFor(const std::vector<std::string>& hostNames);

}  // namespace pc::dos
