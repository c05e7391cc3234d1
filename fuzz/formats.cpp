// The readers of the formats the render reads on the host (XBin, ArtWorx, iCE Draw,
// TundraDraw, ANSI in 24-bit colour, SAUCE records, the format's choice): each runs on the
// input as a whole file, and what it makes must be the size it says. The ANSI reader's width
// and colour options come from the first byte. Under AddressSanitizer any read past the
// input fails the run.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/textart/art_format.h"
#include "host/textart/colour_screen.h"
#include "host/textart/sauce_info.h"
#include "host/textart/text_screen.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkScreen(textart::TextScreen& screen) {
    check(screen.width >= 1 && screen.width <= textart::maximumColumns);
    check(screen.height >= 1 && screen.height <= textart::maximumRows);
    check(screen.cells.size() == size_t(screen.width) * size_t(screen.height));
    check(screen.font.empty() || screen.font.size() == size_t(screen.fontChars) * size_t(screen.fontHeight));
    check(screen.palette.empty() || screen.palette.size() == 48);
    for (uint8_t c : screen.palette) check(c < 64);
    textart::trimBlankRows(screen);
    check(screen.height >= 1 && screen.cells.size() == size_t(screen.width) * size_t(screen.height));
}

void checkColourScreen(textart::ColourScreen& screen) {
    check(screen.width >= 1 && screen.width <= textart::maximumColumns);
    check(screen.height >= 1 && size_t(screen.height) * size_t(screen.width) <= textart::maximumColourCells);
    check(screen.cells.size() == size_t(screen.width) * size_t(screen.height));
    for (const textart::ColourCell& cell : screen.cells) check(cell.foreground <= 0xFFFFFF && cell.background <= 0xFFFFFF);
    textart::trimBlankRows(screen);
    check(screen.height >= 1 && screen.cells.size() == size_t(screen.width) * size_t(screen.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read one byte past the input is past the heap block.
    const std::vector<uint8_t> file(data, data + size);
    const textart::SauceInfo sauce = textart::readSauceInfo(file.data(), file.size());
    check(sauce.contentEnd <= file.size());
    (void)textart::formatOf("FILE.XB", file.data(), std::min<size_t>(file.size(), 16), sauce);
    using Reader = bool (*)(const uint8_t*, size_t, textart::TextScreen&, std::string&);
    for (Reader read : {Reader(textart::readXBin), Reader(textart::readArtworx), Reader(textart::readIceDraw)}) {
        const std::vector<uint8_t> content(file.begin(), file.begin() + std::ptrdiff_t(sauce.contentEnd));
        textart::TextScreen screen;
        std::string error;
        if (read(content.data(), content.size(), screen, error))
            checkScreen(screen);
        else
            check(!error.empty());
    }
    const std::vector<uint8_t> content(file.begin(), file.begin() + std::ptrdiff_t(sauce.contentEnd));
    textart::ColourScreen colour;
    std::string error;
    if (textart::readTundra(content.data(), content.size(), colour, error))
        checkColourScreen(colour);
    else
        check(!error.empty());
    textart::ColourAnsiOptions options;
    if (!file.empty()) {
        options.width = (file[0] & 0x80) ? 80 + (file[0] & 0x7F) * 8 : 80;
        options.iceColours = file[0] & 1;
        options.asciiColours = file[0] & 2;
        options.grey = file[0] & 4;
    }
    colour = textart::readColourAnsi(content.data(), content.size(), options);
    checkColourScreen(colour);
    return 0;
}
