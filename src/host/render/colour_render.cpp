// The host's 24-bit pictures: the file read into cells of its own colours, the options
// applied as the viewer applies them to ANSI files (the SAUCE record's iCE and 50-line
// hints, the colour options), and the cells drawn from the ROM font.
#include "host/render/colour_render.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/render/art_files.h"
#include "host/render/picture_hints.h"
#include "host/render/png_file.h"
#include "host/render/picture_scale.h"
#include "host/render/rgb_png.h"
#include "host/textart/art_format.h"
#include "host/textart/sauce_info.h"
#include "host/textart/text_screen.h"
#include "pc/video/romfont.h"

namespace render {
namespace {

constexpr uint8_t colourIce = 1, colourAscii = 2, colourGray = 3, resolution80x50 = 1;

// Byte 104 of the record (the comment count) with bit 0 set is the viewer's iCE hint; the
// record's own iCE flag (byte 105, bit 0) is honoured too.
bool sauceAsksIce(const textart::SauceInfo& sauce) { return sauce.present && ((sauce.comments & 1) || (sauce.flags & 1)); }

// The viewer's 50-line hint: byte 102 (the low byte of the fourth type word) is 50.
bool sauceAsksFiftyLines(const textart::SauceInfo& sauce) { return sauce.present && (sauce.typeInfo[3] & 0xFF) == 50; }

// The SAUCE width of a picture wider than the screen's 80 columns.
int ansiWidth(const textart::SauceInfo& sauce) {
    if (!sauce.present || sauce.dataType != 1 || sauce.typeInfo[0] <= 80) return 80;
    return std::min<int>(sauce.typeInfo[0], textart::maximumColumns);
}

}  // namespace

bool drawsInColour(const ArtFile& file, const RenderOptions& options) {
    return file.format == textart::Format::Tundra || (options.trueColour && file.format == textart::Format::Ansi);
}

bool drawsInColour(const std::string& hostPath, const RenderOptions& options) {
    ArtFile file;
    std::string error;
    return findArtFile(ArtSource{hostPath, ""}, file, error) && drawsInColour(file, options);
}

bool renderColourPicture(const ArtSource& source, const RenderOptions& options, const RgbSink& sink,
                         std::string& error, std::string* cut) {
    ArtFile file;
    return findArtFile(source, file, error) && renderColourPicture(file, options, sink, error, cut);
}

bool renderColourPicture(const ArtFile& file, const RenderOptions& options, const RgbSink& sink, std::string& error,
                         std::string* cut) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes)) {
        error = "cannot read the file";
        return false;
    }
    const textart::SauceInfo sauce = textart::readSauceInfo(bytes.data(), bytes.size());
    const DisplayHints hints = displayHints(file.sauce, options);
    textart::ColourScreen screen;
    CellShape shape;
    const bool grey = options.colourOption == colourGray;
    if (file.format == textart::Format::Tundra) {
        if (!textart::readTundra(bytes.data(), sauce.contentEnd, screen, error)) return false;
        if (grey)
            for (textart::ColourCell& cell : screen.cells) {
                cell.foreground = textart::greyOf(cell.foreground);
                cell.background = textart::greyOf(cell.background);
            }
        // The editor's cells are 8 dots wide unless the record (or --9dot) asks for 9, as
        // for the other editors' formats.
        shape.nineDots = hints.nineDot;
        shape.fontHeight = options.resolution == resolution80x50 || hints.fiftyRows ? 8 : 16;
    } else {
        textart::ColourAnsiOptions read;
        read.width = ansiWidth(sauce);
        // Bit 7 blinks only under the Normal option: the others show a bright background.
        read.iceColours = options.colourOption >= colourIce || (options.colourOption <= 0 && sauceAsksIce(sauce));
        read.asciiColours = options.colourOption == colourAscii;
        read.grey = grey;
        screen = textart::readColourAnsi(bytes.data(), sauce.contentEnd, read);
        shape.nineDots = !hints.eightDot;
        const bool fifty = options.resolution == resolution80x50 || hints.fiftyRows ||
                           (options.resolution == 0 && sauceAsksFiftyLines(sauce));
        shape.fontHeight = fifty ? 8 : 16;
    }
    // A code page other than 437 draws from its own font; 437 is the ROM's.
    if (hints.font && hints.codePage != 437) shape.glyphs = codepage::glyphsOf(*hints.font, shape.fontHeight);
    if (cut && size_t(screen.height + 1) * size_t(screen.width) > textart::maximumColourCells)
        *cut = "cut at " + withThousands(screen.height) + " rows: the render holds " +
               withThousands(static_cast<long long>(textart::maximumColourCells)) + " cells at most";
    if (!options.keepBlank) textart::trimBlankRows(screen);
    // --scale and the 4:3 stretch of the text mode's 400 lines, as for the palette pictures.
    ScaleRule rule = hints.stretch ? aspectStretch(80 * (shape.nineDots ? 9 : 8), 400) : ScaleRule();
    rule.factor = std::max(1, options.scale);
    std::unique_ptr<RowScaler> scaler;
    RgbSink scaled = sink;
    if (!rule.identity()) {
        scaled.begin = [&](int width, int height) {
            scaler = std::make_unique<RowScaler>(width, 3, rule, sink.row);
            return sink.begin(scaledWidth(width, rule), scaledHeight(height, rule));
        };
        scaled.row = [&](const uint8_t* rgb) { return scaler->row(rgb); };
    }
    if (!drawColourScreen(screen, shape, scaled)) {
        error = "the picture could not be written";
        return false;
    }
    return true;
}

bool drawColourScreen(const textart::ColourScreen& screen, const CellShape& shape, const RgbSink& sink) {
    const int dots = shape.nineDots ? 9 : 8;
    const int width = screen.width * dots;
    if (!sink.begin(width, screen.height * shape.fontHeight)) return false;
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < screen.height; ++y) {
        const textart::ColourCell* cells = &screen.cells[size_t(y) * size_t(screen.width)];
        for (int line = 0; line < shape.fontHeight; ++line) {
            uint8_t* out = row.data();
            for (int x = 0; x < screen.width; ++x) {
                const textart::ColourCell& cell = cells[x];
                const uint8_t bits = shape.glyphs ? shape.glyphs[cell.character * shape.fontHeight + line]
                                                  : pc::romfont::glyph(shape.fontHeight, cell.character)[line];
                const uint8_t fg[3] = {uint8_t(cell.foreground >> 16), uint8_t(cell.foreground >> 8),
                                       uint8_t(cell.foreground)};
                const uint8_t bg[3] = {uint8_t(cell.background >> 16), uint8_t(cell.background >> 8),
                                       uint8_t(cell.background)};
                for (int dot = 0; dot < 8; ++dot, out += 3) {
                    const uint8_t* colour = (bits & (0x80 >> dot)) ? fg : bg;
                    out[0] = colour[0];
                    out[1] = colour[1];
                    out[2] = colour[2];
                }
                if (dots == 9) {
                    const bool lineGraphic = cell.character >= 0xC0 && cell.character <= 0xDF;
                    const uint8_t* colour = lineGraphic && (bits & 1) ? fg : bg;
                    out[0] = colour[0];
                    out[1] = colour[1];
                    out[2] = colour[2];
                    out += 3;
                }
            }
            if (!sink.row(row.data())) return false;
        }
    }
    return true;
}

bool renderColourToPng(const ArtFile& file, const std::string& pngPath, const RenderOptions& options,
                       std::string& error, std::string* cut) {
    const std::string temporary = temporaryPathFor(pngPath, long(::getpid()));
    RgbPngWriter writer;
    std::string writeError;
    RgbSink sink;
    sink.begin = [&](int width, int height) { return writer.open(temporary, width, height, writeError); };
    sink.row = [&](const uint8_t* rgb) {
        if (writer.writeRow(rgb)) return true;
        writeError = writer.failure();
        return false;
    };
    const bool rendered = renderColourPicture(file, options, sink, error, cut);
    return finishPngFile(writer, rendered, temporary, pngPath, writeError, error);
}

}  // namespace render
