// Pictures drawn on the host in 24-bit colour, for what a VGA text mode cannot show:
// TundraDraw files always, ANSI files when the render is asked to (RenderOptions::trueColour).
// The file's cells are read on the host and each is drawn from the ROM font in its own
// colours into an RGB picture, a row of dots at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/render/art_files.h"
#include "host/render/render.h"
#include "host/textart/colour_screen.h"

namespace render {

// Receives the picture: begin once, then `height` rows of `width` dots, three bytes each
// (red, green, blue), top first. A sink with beginIndexed takes a picture of up to 256
// colours that way instead: the palette (0x00RRGGBB), then rows of one index a dot. Any
// of them may return false to stop the render.
struct RgbSink {
    std::function<bool(int width, int height)> begin;
    std::function<bool(int width, int height, const std::vector<uint32_t>& palette)> beginIndexed;
    std::function<bool(const uint8_t* dots)> row;
};

// How a cell becomes dots: the ROM font of 16 lines (8 for 50-row text), or a code page's
// font of that height (256 glyphs of fontHeight bytes), and 8 or 9 dots a glyph row.
struct CellShape {
    int fontHeight = 16;
    bool nineDots = true;
    const uint8_t* glyphs = nullptr;  // nullptr: the ROM font
};

// True when the file is drawn here and not by a viewer on the emulated PC: a TundraDraw file
// (by signature, SAUCE record or extension), or an ANSI file with options.trueColour.
bool drawsInColour(const ArtFile& file, const RenderOptions& options);
// The same for a host file; false when it cannot be rendered at all.
bool drawsInColour(const std::string& hostPath, const RenderOptions& options);

// Reads and draws the file; false with the reason as renderPicture gives it. `cut` (when
// given) says when the picture was taller than the render holds, else it is left empty.
bool renderColourPicture(const ArtFile& file, const RenderOptions& options, const RgbSink& sink, std::string& error,
                         std::string* cut = nullptr);
bool renderColourPicture(const ArtSource& source, const RenderOptions& options, const RgbSink& sink,
                         std::string& error, std::string* cut = nullptr);

// Into a palette PNG (up to 256 colours) or an RGB PNG, written under a temporary name
// beside pngPath and renamed when complete.
bool renderColourToPng(const ArtFile& file, const std::string& pngPath, const RenderOptions& options,
                       std::string& error, std::string* cut = nullptr);

// Draws the cells as the VGA draws text: a glyph's dots in the foreground, the rest in the
// background; with nine dots the ninth repeats the eighth for the line-drawing characters
// C0h-DFh and is background for the others.
bool drawColourScreen(const textart::ColourScreen& screen, const CellShape& shape, const RgbSink& sink);

}  // namespace render
