// The display hints of a render from the SAUCE record and the options, and the font load.
#include "host/render/picture_hints.h"

#include "host/textart/sauce_hints.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/vga/vga.h"

namespace render {
namespace {

// The font waits for the BIOS in an upper-memory segment no DOS program uses, as an option
// ROM would hold it, so that the viewer's DOS memory stays as it would be without it.
constexpr uint16_t fontSegment = 0xD000;

}  // namespace

DisplayHints displayHints(const textart::SauceInfo& sauce, const RenderOptions& options) {
    DisplayHints hints;
    const bool recordHints = sauce.present && textart::takesDisplayHints(sauce.dataType, sauce.fileType);
    const textart::FontHint font = textart::fontHint(recordHints ? sauce.font : std::string());
    if (font.named && !font.ibm) hints.notes = "font '" + sauce.font + "' is not an IBM font: shown in IBM VGA";
    if (font.ibm) {
        hints.codePage = font.codePage;
        hints.charHeight = font.charHeight;
        hints.scanLines = font.ega ? 350 : 400;
        hints.fiftyRows = font.rows > 25 && !options.resolutionGiven;
        if (font.graphics) hints.notes = "IBM VGA25G's 8x19 font is shown in 8x16";
    }
    if (options.codePage > 0) hints.codePage = options.codePage;
    hints.font = codepage::findCodePage(hints.codePage);
    if (!hints.font) {
        hints.notes += std::string(hints.notes.empty() ? "" : "; ") + "no font for code page " +
                       std::to_string(hints.codePage) + ": shown in 437";
        hints.codePage = 437;
        hints.font = codepage::findCodePage(437);
    }
    const bool flags = sauce.present && textart::takesDisplayFlags(sauce.dataType, sauce.fileType);
    const textart::LetterSpacing spacing = flags ? textart::letterSpacing(sauce.flags) : textart::LetterSpacing::Unset;
    hints.nineDot = options.nineDot || (spacing == textart::LetterSpacing::NineDots && !options.eightDot);
    hints.eightDot = options.eightDot || (spacing == textart::LetterSpacing::EightDots && !options.nineDot);
    const bool recordStretch = flags && textart::aspectHint(sauce.flags) == textart::AspectHint::Stretch;
    hints.stretch = options.aspect > 0 || (options.aspect < 0 && recordStretch);
    return hints;
}

void loadHintedFont(const DisplayHints& hints, bool recalculate) {
    if (!hints.font || !pc::vga::textMode()) return;
    // The ROM's own font needs no load, but for a height other than the mode's.
    if (hints.codePage == 437 && (!recalculate || hints.charHeight == 16)) return;
    const int height = recalculate ? hints.charHeight : pc::peekb(pc::bda::segment, pc::bda::charHeight);
    if (height != 8 && height != 14 && height != 16) return;  // a mode with no face of its height
    pc::copyFromHost({fontSegment, 0}, codepage::glyphsOf(*hints.font, height), uint32_t(256 * height));
    pc::Regs r;
    r.ax = recalculate ? 0x1110 : 0x1100;
    r.bx = uint16_t(height << 8);
    r.cx = 256;
    r.dx = 0;
    r.es = fontSegment;
    r.bp = 0;
    pc::intr(0x10, r);
}

}  // namespace render
