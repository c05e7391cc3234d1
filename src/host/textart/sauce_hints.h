// What a SAUCE record asks of the display: the font (its face, height and code page), the
// letter spacing and the aspect ratio, and the names of its data and file types.
#pragma once
#include <cstdint>
#include <string>

namespace textart {

// TInfoS names the font: "IBM VGA", "IBM VGA50", "IBM VGA25G", "IBM EGA", "IBM EGA43",
// each with an optional code page ("IBM VGA 850"); other names (Amiga, C64 fonts) are
// not IBM fonts.
struct FontHint {
    bool named = false;     // the record names a font
    bool ibm = false;       // ... and it is one of the IBM fonts above
    int codePage = 437;
    int charHeight = 16;    // 16 VGA, 14 EGA, 8 for 50 (VGA50) or 43 (EGA43) rows
    int rows = 25;
    bool graphics = false;  // VGA25G: 25 rows of 19 lines in 640 x 480
    bool ega = false;       // EGA, EGA43: the EGA's 350 lines
};
FontHint fontHint(const std::string& name);

// ANSiFlags bits 1-2: 01 8-dot cells, 10 9-dot cells; 00 (and the invalid 11) ask nothing.
enum class LetterSpacing : uint8_t { Unset, EightDots, NineDots };
LetterSpacing letterSpacing(uint8_t flags);

// ANSiFlags bits 3-4: 01 the picture was drawn for a CRT's stretched pixels, 10 for square
// pixels; 00 (and the invalid 11) ask nothing.
enum class AspectHint : uint8_t { Unset, Stretch, Square };
AspectHint aspectHint(uint8_t flags);

// The font names a hint for character pictures (ASCII, ANSI, ANSiMation, and PCBoard,
// Avatar and TundraDraw, whose editors write it too) and binary text; the flags also for
// XBin pictures.
bool takesDisplayHints(uint8_t dataType, uint8_t fileType);
bool takesDisplayFlags(uint8_t dataType, uint8_t fileType);

// "Character", "BinaryText", ...; "ANSi", "ZIP", ... ("type N" for an unknown one, empty for
// the types whose file type is no kind: none, binary text, XBin, executable).
std::string dataTypeName(uint8_t dataType);
std::string fileTypeName(uint8_t dataType, uint8_t fileType);

}  // namespace textart
