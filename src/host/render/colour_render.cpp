// The host's 24-bit pictures: the file read into cells of its own colours, the options
// applied as the viewer applies them to ANSI files (the SAUCE record's iCE and 50-line
// hints, the colour options), and the cells drawn from the ROM font.
#include "host/render/colour_render.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/render/art_files.h"
#include "host/render/palette_png.h"
#include "host/render/picture_hints.h"
#include "host/render/picture_scale.h"
#include "host/render/png_file.h"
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

// The picture's colours when a palette holds them (every cell's foreground and background,
// in the order first met) and each cell's two indexes, foreground in the low byte; false
// past 256 colours, or for no cells. Neighbouring cells mostly share their colours: those
// skip the lookup.
bool paletteOf(const textart::ColourScreen& screen, std::vector<uint32_t>& palette, std::vector<uint16_t>& indexes) {
    std::unordered_map<uint32_t, uint8_t> indexOf;
    auto index = [&](uint32_t colour, uint8_t& found) {
        auto [at, added] = indexOf.emplace(colour, uint8_t(palette.size()));
        if (added) {
            if (palette.size() == 256) return false;
            palette.push_back(colour);
        }
        found = at->second;
        return true;
    };
    indexes.resize(screen.cells.size());
    uint32_t lastForeground = 0, lastBackground = 0;
    uint8_t foreground = 0, background = 0;
    for (size_t i = 0; i < screen.cells.size(); ++i) {
        const textart::ColourCell& cell = screen.cells[i];
        if ((i == 0 || cell.foreground != lastForeground) && !index(lastForeground = cell.foreground, foreground))
            return false;
        if ((i == 0 || cell.background != lastBackground) && !index(lastBackground = cell.background, background))
            return false;
        indexes[i] = uint16_t(foreground | background << 8);
    }
    return !palette.empty();
}

// Draws the cells as the VGA draws text: a glyph's dots in the foreground, the rest in the
// background; with nine dots the ninth repeats the eighth for the line-drawing characters
// C0h-DFh and is background for the others. paint(out, cell, foreground) writes one dot
// of the cell (its index in the screen) and returns where the next one goes.
template <typename Paint>
bool drawCells(const textart::ColourScreen& screen, const CellShape& shape, size_t dotBytes, const Paint& paint,
               const std::function<bool(const uint8_t*)>& row) {
    const int dots = shape.nineDots ? 9 : 8;
    std::vector<uint8_t> line(size_t(screen.width) * size_t(dots) * dotBytes);
    for (int y = 0; y < screen.height; ++y) {
        const size_t first = size_t(y) * size_t(screen.width);
        for (int glyphLine = 0; glyphLine < shape.fontHeight; ++glyphLine) {
            uint8_t* out = line.data();
            for (int x = 0; x < screen.width; ++x) {
                const size_t cell = first + size_t(x);
                const uint8_t character = screen.cells[cell].character;
                const uint8_t bits = shape.glyphs ? shape.glyphs[character * shape.fontHeight + glyphLine]
                                                  : pc::romfont::glyph(shape.fontHeight, character)[glyphLine];
                for (int dot = 0; dot < 8; ++dot) out = paint(out, cell, (bits & (0x80 >> dot)) != 0);
                if (dots == 9) out = paint(out, cell, character >= 0xC0 && character <= 0xDF && (bits & 1));
            }
            if (!row(line.data())) return false;
        }
    }
    return true;
}

// Dots of three bytes, red, green and blue.
auto rgbPaint(const textart::ColourScreen& screen) {
    return [&screen](uint8_t* out, size_t cell, bool foreground) {
        const uint32_t colour = foreground ? screen.cells[cell].foreground : screen.cells[cell].background;
        out[0] = uint8_t(colour >> 16);
        out[1] = uint8_t(colour >> 8);
        out[2] = uint8_t(colour);
        return out + 3;
    };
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
    // The picture in a palette when it has up to 256 colours and the sink takes one.
    std::vector<uint32_t> palette;
    std::vector<uint16_t> indexes;
    const bool indexed = sink.beginIndexed && paletteOf(screen, palette, indexes);
    const size_t dotBytes = indexed ? 1 : 3;
    const int width = screen.width * (shape.nineDots ? 9 : 8);
    const int height = screen.height * shape.fontHeight;
    // --scale and the 4:3 stretch of the text mode's 400 lines, as for the palette pictures.
    ScaleRule rule = hints.stretch ? aspectStretch(80 * (shape.nineDots ? 9 : 8), 400) : ScaleRule();
    rule.factor = std::max(1, options.scale);
    std::unique_ptr<RowScaler> scaler;
    std::function<bool(const uint8_t*)> row = sink.row;
    if (!rule.identity()) {
        scaler = std::make_unique<RowScaler>(width, int(dotBytes), rule, sink.row);
        row = [&](const uint8_t* dots) { return scaler->row(dots); };
    }
    const int outWidth = scaledWidth(width, rule), outHeight = scaledHeight(height, rule);
    bool drawn;
    if (indexed) {
        auto indexPaint = [&indexes](uint8_t* out, size_t cell, bool foreground) {
            *out = uint8_t(foreground ? indexes[cell] : indexes[cell] >> 8);
            return out + 1;
        };
        drawn = sink.beginIndexed(outWidth, outHeight, palette) && drawCells(screen, shape, 1, indexPaint, row);
    } else {
        drawn = sink.begin(outWidth, outHeight) && drawCells(screen, shape, 3, rgbPaint(screen), row);
    }
    if (!drawn) {
        error = "the picture could not be written";
        return false;
    }
    return true;
}

bool drawColourScreen(const textart::ColourScreen& screen, const CellShape& shape, const RgbSink& sink) {
    return sink.begin(screen.width * (shape.nineDots ? 9 : 8), screen.height * shape.fontHeight) &&
           drawCells(screen, shape, 3, rgbPaint(screen), sink.row);
}

bool renderColourToPng(const ArtFile& file, const std::string& pngPath, const RenderOptions& options,
                       std::string& error, std::string* cut) {
    const std::string temporary = temporaryPathFor(pngPath, long(::getpid()));
    // A picture of up to 256 colours goes into a palette PNG, as the VGA's pictures do; one
    // of more into an RGB PNG.
    PalettePngWriter paletteWriter;
    RgbPngWriter rgbWriter;
    bool indexed = false;
    std::string writeError;
    RgbSink sink;
    sink.begin = [&](int width, int height) { return rgbWriter.open(temporary, width, height, writeError); };
    sink.beginIndexed = [&](int width, int height, const std::vector<uint32_t>& palette) {
        indexed = true;
        return paletteWriter.open(temporary, width, height, palette, writeError);
    };
    sink.row = [&](const uint8_t* dots) {
        if (indexed ? paletteWriter.writeRow(dots) : rgbWriter.writeRow(dots)) return true;
        writeError = indexed ? paletteWriter.failure() : rgbWriter.failure();
        return false;
    };
    const bool rendered = renderColourPicture(file, options, sink, error, cut);
    if (indexed) return finishPngFile(paletteWriter, rendered, temporary, pngPath, writeError, error);
    return finishPngFile(rgbWriter, rendered, temporary, pngPath, writeError, error);
}

}  // namespace render
