// The SAUCE record's font name, flags and type numbers read for the display and for people.
#include "host/textart/sauce_hints.h"

#include <cctype>
#include <cstdlib>
#include <iterator>

namespace textart {

// A face matches when the name starts with it and has either nothing after it or one blank and
// digits. Any other tail ends the search at once and leaves only named set, so "IBM VGA25" is not
// an IBM font.
FontHint fontHint(const std::string& name) {
    FontHint hint;
    hint.named = !name.empty();
    struct Face {
        const char* name;
        int charHeight, rows;
        bool graphics, ega;
    };
    // Longest first, so that "IBM VGA50" is not read as "IBM VGA" with a page of "50".
    static const Face faces[] = {{"IBM VGA25G", 16, 25, true, false},
                                 {"IBM VGA50", 8, 50, false, false},
                                 {"IBM EGA43", 8, 43, false, true},
                                 {"IBM VGA", 16, 25, false, false},
                                 {"IBM EGA", 14, 25, false, true}};
    for (const Face& face : faces) {
        const std::string prefix = face.name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = name.substr(prefix.size());
        int page = 437;
        if (!rest.empty()) {
            // " nnn": a code page of digits after one blank.
            if (rest[0] != ' ' || rest.size() < 2) return hint;
            for (size_t i = 1; i < rest.size(); ++i)
                if (!std::isdigit(static_cast<unsigned char>(rest[i])) || i > 5) return hint;
            // Parses the page from just after the blank.
            page = std::atoi(rest.c_str() + 1);
        }
        hint.ibm = true;
        hint.codePage = page;
        hint.charHeight = face.charHeight;
        hint.rows = face.rows;
        hint.graphics = face.graphics;
        hint.ega = face.ega;
        return hint;
    }
    return hint;
}

LetterSpacing letterSpacing(uint8_t flags) {
    // Bits 1-2: flags 0x02 give EightDots, 0x04 NineDots, and 0x06 falls to Unset.
    switch ((flags >> 1) & 3) {
    case 1: return LetterSpacing::EightDots;
    case 2: return LetterSpacing::NineDots;
    default: return LetterSpacing::Unset;
    }
}

AspectHint aspectHint(uint8_t flags) {
    // Bits 3-4: flags 0x08 give Stretch, 0x10 Square, and 0x18 Unset.
    switch ((flags >> 3) & 3) {
    case 1: return AspectHint::Stretch;
    case 2: return AspectHint::Square;
    default: return AspectHint::Unset;
    }
}

bool takesDisplayHints(uint8_t dataType, uint8_t fileType) {
    // Character data with file type 0, 1, 2, 4, 5 or 8 qualifies. Binary text qualifies whatever
    // its file type, since that field holds its width.
    return (dataType == 1 && (fileType <= 2 || fileType == 4 || fileType == 5 || fileType == 8)) || dataType == 5;
}

bool takesDisplayFlags(uint8_t dataType, uint8_t fileType) {
    // XBin (data type 6) takes the flags but not the font hint.
    return takesDisplayHints(dataType, fileType) || dataType == 6;
}

namespace {

template <size_t N>
std::string nameIn(const char* const (&names)[N], uint8_t index) {
    // N comes from the array's size, so an index past the table gives "type N", for example "type
    // 200".
    return index < N ? names[index] : "type " + std::to_string(index);
}

}  // namespace

std::string dataTypeName(uint8_t dataType) {
    static const char* const names[] = {"None",  "Character", "Bitmap",  "Vector",    "Audio",
                                        "BinaryText", "XBin", "Archive", "Executable"};
    // Data types 0-8 have names; 9 and above give "type N".
    return nameIn(names, dataType);
}

std::string fileTypeName(uint8_t dataType, uint8_t fileType) {
    static const char* const character[] = {"ASCII", "ANSi", "ANSiMation", "RIP script", "PCBoard",
                                            "Avatar", "HTML", "Source", "TundraDraw"};
    static const char* const bitmap[] = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI", "FLC", "BMP",
                                         "GL",  "DL",  "WPG",     "PNG", "JPG", "MPG", "AVI"};
    static const char* const vector[] = {"DXF", "DWG", "WPG", "3DS"};
    static const char* const audio[] = {"MOD",    "669",    "STM",     "S3M",      "MTM",    "FAR",  "ULT",
                                        "AMF",    "DMF",    "OKT",     "ROL",      "CMF",    "MID",  "SADT",
                                        "VOC",    "WAV",    "SMP8",    "SMP8S",    "SMP16",  "SMP16S",
                                        "PATCH8", "PATCH16", "XM",     "HSC",      "IT"};
    static const char* const archive[] = {"ZIP", "ARJ", "LZH", "ARC", "TAR", "ZOO", "RAR", "UC2", "PAK", "SQZ"};
    // Types 0, 5, 6 and 8 give an empty name whatever the file type. Data types above 8 report the
    // file type number.
    switch (dataType) {
    case 0: return "";
    case 1: return nameIn(character, fileType);
    case 2: return nameIn(bitmap, fileType);
    case 3: return nameIn(vector, fileType);
    case 4: return nameIn(audio, fileType);
    case 5:  // the file type is the width
    case 6: return "";
    case 7: return nameIn(archive, fileType);
    case 8: return "";
    default: return "type " + std::to_string(fileType);
    }
}

}  // namespace textart
