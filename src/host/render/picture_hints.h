// What the render takes from a file's SAUCE record and its own options for the display: the
// code page of the font, the font's height, 8 or 9 dots, 25 or 50 rows, and the 4:3 stretch.
// The options decide over the record.
#pragma once
#include <string>

#include "host/codepage/codepage_fonts.h"
#include "host/render/render.h"
#include "host/textart/sauce_info.h"

namespace render {

struct DisplayHints {
    int codePage = 437;
    const codepage::CodePageFont* font = nullptr;  // the page's font (437's too)
    int charHeight = 16;      // pictures of cells without a font of their own: 16, 14 or 8 lines
    int scanLines = 400;      // ... in the 400 lines of a VGA font or the 350 of an EGA one
    bool fiftyRows = false;   // ANSI: the record asks for 50 rows (VGA50, EGA43) and no --resolution
    bool eightDot = false;    // text modes in 8-dot cells (--8dot, or the record's letter spacing)
    bool nineDot = false;     // the record asks for 9-dot cells
    bool stretch = false;     // the picture stretched to 4:3
    std::string notes;        // what the record asks that the render cannot follow, for people
};

DisplayHints displayHints(const textart::SauceInfo& sauce, const RenderOptions& options);

// Loads the font of `hints` into the VGA through the BIOS font service, after the viewer set
// its mode: with `recalculate` the BIOS fits the rows to the glyphs' height (a picture shown
// by the render itself); without, the glyphs of the mode's own height replace the ROM's
// (a viewer's screen, whose rows stay as it set them). Nothing when the ROM's font serves.
void loadHintedFont(const DisplayHints& hints, bool recalculate);

}  // namespace render
