// The words of the render: option words of the command line, the kind of a file by its
// name, and counts written for people.
#include <cctype>
#include <filesystem>

#include "host/render/render.h"

namespace render {

// Each word's position is the option's value: parseResolution and parseColour store the index of
// the matching word.
const char* const resolutionWords[6] = {"80x25", "80x50", "320x200", "320wide", "640x480", "640wide"};
const char* const colourWords[4] = {"normal", "ice", "ascii", "gray"};

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Only the last extension counts, in any case: "pic.ans.RIP" is Rip and "x.Bin" is Bin; no
// extension, or any other, gives Ansi.
ArtKind kindOf(const std::string& fileName) {
    std::string ext = lower(std::filesystem::path(fileName).extension().string());
    if (ext == ".rip") return ArtKind::Rip;
    if (ext == ".bin") return ArtKind::Bin;
    return ArtKind::Ansi;
}

bool parseResolution(const std::string& word, uint8_t& resolution) {
    for (int i = 0; i < 6; ++i)
        if (lower(word) == resolutionWords[i]) {
            resolution = uint8_t(i);
            return true;
        }
    return false;
}

bool parseColour(const std::string& word, int& colourOption) {
    for (int i = 0; i < 4; ++i)
        if (lower(word) == colourWords[i]) {
            colourOption = i;
            return true;
        }
    // Both other spellings give index 3, the same value as "gray".
    if (lower(word) == "grey" || lower(word) == "grayscale") {
        colourOption = 3;
        return true;
    }
    return false;
}

// Commas are inserted every three digits, counting from the right of the magnitude. Example:
// -1234567 gives "1234567", an insert at 4 makes "1234,567", one at 1 makes "1,234,567", and the
// sign makes "-1,234,567".
std::string withThousands(long long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return (count < 0 ? "-" : "") + digits;
}

}  // namespace render
