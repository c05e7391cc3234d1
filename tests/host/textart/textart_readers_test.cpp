// The readers of XBin, ArtWorx and iCE Draw files on small hand-made files: what each part
// of a file becomes, and the files cut short or lying about their sizes, which must fail
// or stop at the bytes there are, never read past them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/textart/art_format.h"
#include "host/textart/sauce_info.h"
#include "host/textart/text_screen.h"

namespace {

using Bytes = std::vector<uint8_t>;
using textart::TextScreen;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes repeat(uint8_t value, size_t count) { return Bytes(count, value); }

Bytes xbinHeader(uint16_t width, uint16_t height, uint8_t fontHeight, uint8_t flags) {
    return {'X', 'B', 'I', 'N', 0x1A, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
            fontHeight, flags};
}

struct XBinCase {
    const char* name;
    Bytes file;
    bool ok;
    int width, height;
    std::vector<uint16_t> cells;  // the first cells, when ok
};

class XBinReader : public testing::TestWithParam<XBinCase> {};

TEST_P(XBinReader, ReadsCellsOrFailsWithinTheFile) {
    const XBinCase& c = GetParam();
    TextScreen screen;
    std::string error;
    // An exact copy, so that a read past the end is a read past the heap block.
    std::vector<uint8_t> exact(c.file);
    EXPECT_EQ(textart::readXBin(exact.data(), exact.size(), screen, error), c.ok) << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(screen.width, c.width);
    EXPECT_EQ(screen.height, c.height);
    ASSERT_EQ(screen.cells.size(), size_t(c.width * c.height));
    for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(screen.cells[i], c.cells[i]) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, XBinReader,
    testing::Values(
        XBinCase{"plain", xbinHeader(2, 2, 16, 0) + Bytes{'a', 1, 'b', 2, 'c', 3, 'd', 4}, true, 2, 2,
                 {0x0161, 0x0262, 0x0363, 0x0464}},
        // One run of each kind: pairs, one character, one attribute, one pair repeated.
        XBinCase{"runs",
                 xbinHeader(3, 3, 16, 0x04) + Bytes{0x01, 'a', 1, 'b', 2} + Bytes{0x42, 'c', 3, 4, 5} +
                     Bytes{0x82, 6, 'd', 'e', 'f'} + Bytes{0xC1, 'g', 7},
                 true, 3, 3, {0x0161, 0x0262, 0x0363, 0x0463, 0x0563, 0x0664, 0x0665, 0x0666, 0x0767}},
        // A run longer than the cells left stops at the picture's end.
        XBinCase{"run past the end", xbinHeader(2, 1, 16, 0x04) + Bytes{0xFF, 'x', 9}, true, 2, 1, {0x0978, 0x0978}},
        // Rows the data does not reach are blank.
        XBinCase{"short data", xbinHeader(2, 3, 16, 0) + Bytes{'a', 1, 'b', 2, 'c'}, true, 2, 3,
                 {0x0161, 0x0262, 0x0720, 0x0720}},
        XBinCase{"palette and font", xbinHeader(1, 1, 2, 0x03) + repeat(0x7F, 48) + repeat(0xAA, 512) + Bytes{'z', 0x1F},
                 true, 1, 1, {0x1F7A}},
        XBinCase{"no header", Bytes{'X', 'B', 'I', 'N', 0x1B, 1, 0, 1, 0, 16, 0, 'a', 7}, false, 0, 0, {}},
        XBinCase{"header cut", Bytes{'X', 'B', 'I', 'N', 0x1A, 1, 0}, false, 0, 0, {}},
        XBinCase{"no columns", xbinHeader(0, 5, 16, 0) + Bytes{'a', 7}, false, 0, 0, {}},
        XBinCase{"no rows", xbinHeader(5, 0, 16, 0) + Bytes{'a', 7}, false, 0, 0, {}},
        XBinCase{"too wide", xbinHeader(5000, 1, 16, 0) + Bytes{'a', 7}, false, 0, 0, {}},
        XBinCase{"font of 0 lines", xbinHeader(1, 1, 0, 0x02) + Bytes{'a', 7}, false, 0, 0, {}},
        XBinCase{"font of 33 lines", xbinHeader(1, 1, 33, 0x02) + repeat(0, 33 * 256) + Bytes{'a', 7}, false, 0, 0, {}},
        XBinCase{"palette cut", xbinHeader(1, 1, 16, 0x01) + repeat(0, 47), false, 0, 0, {}},
        XBinCase{"font cut", xbinHeader(1, 1, 16, 0x02) + repeat(0, 16 * 256 - 1), false, 0, 0, {}},
        XBinCase{"512 font cut", xbinHeader(1, 1, 8, 0x12) + repeat(0, 8 * 256 + 8), false, 0, 0, {}},
        XBinCase{"run cut", xbinHeader(4, 1, 16, 0x04) + Bytes{0x03, 'a', 1, 'b'}, false, 0, 0, {}},
        XBinCase{"no cells", xbinHeader(4, 1, 16, 0x04), false, 0, 0, {}}),
    [](const testing::TestParamInfo<XBinCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(XBinReader, PaletteFontAndFlagsAreKept) {
    Bytes palette;
    for (int i = 0; i < 48; ++i) palette.push_back(uint8_t(i + 0xC0));  // bits 6-7 dropped
    Bytes font = repeat(0, 8 * 512);
    font[8 * 256] = 0xFF;
    Bytes file = xbinHeader(1, 1, 8, 0x1B) + palette + font + Bytes{0, 0x08};
    TextScreen screen;
    std::string error;
    ASSERT_TRUE(textart::readXBin(file.data(), file.size(), screen, error)) << error;
    EXPECT_EQ(screen.fontChars, 512);
    EXPECT_EQ(screen.fontHeight, 8);
    ASSERT_EQ(screen.font.size(), 8u * 512);
    EXPECT_EQ(screen.font[8 * 256], 0xFF);
    ASSERT_EQ(screen.palette.size(), 48u);
    EXPECT_EQ(screen.palette[0], 0x00);
    EXPECT_EQ(screen.palette[47], 47);
    EXPECT_TRUE(screen.iceColours);

    // Without a font of its own the picture is in the ROM font: 256 characters of 16 lines.
    Bytes romFile = xbinHeader(1, 1, 8, 0x10) + Bytes{'a', 7};
    ASSERT_TRUE(textart::readXBin(romFile.data(), romFile.size(), screen, error)) << error;
    EXPECT_TRUE(screen.font.empty());
    EXPECT_EQ(screen.fontChars, 256);
    EXPECT_EQ(screen.fontHeight, 16);
    EXPECT_FALSE(screen.iceColours);
}

// ArtWorx: version, 64-colour palette, 4096-byte font, then 80-column cells.
Bytes artworx(const Bytes& cells) {
    Bytes palette;
    for (int entry = 0; entry < 64; ++entry)
        for (int c = 0; c < 3; ++c) palette.push_back(uint8_t(entry));
    Bytes font = repeat(0, 4096);
    font[16 * 'A'] = 0x81;
    return Bytes{1} + palette + font + cells;
}

TEST(ArtworxReader, PaletteComesFromTheEgaEntriesAndCellsFillEightyColumns) {
    Bytes cells;
    for (int i = 0; i < 81; ++i) cells = cells + Bytes{'A', uint8_t(i)};
    Bytes file = artworx(cells);
    TextScreen screen;
    std::string error;
    ASSERT_TRUE(textart::readArtworx(file.data(), file.size(), screen, error)) << error;
    EXPECT_EQ(screen.width, 80);
    EXPECT_EQ(screen.height, 2);
    EXPECT_EQ(screen.cells[80], 0x5041);
    EXPECT_EQ(screen.cells[81], 0x0720);
    EXPECT_EQ(screen.font[16 * 'A'], 0x81);
    EXPECT_TRUE(screen.iceColours);
    const uint8_t entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    ASSERT_EQ(screen.palette.size(), 48u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(screen.palette[size_t(i) * 3], entries[i]) << "colour " << i;

    for (size_t size : {size_t(0), size_t(1), size_t(4289), size_t(4290)}) {
        Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(textart::readArtworx(cut.data(), cut.size(), screen, error)) << size << " bytes";
    }
}

// iCE Draw: header, cells with runs, font, palette.
Bytes iceDraw(uint16_t right, const Bytes& cells) {
    Bytes palette;
    for (int i = 0; i < 48; ++i) palette.push_back(uint8_t(i));
    return Bytes{4, '1', '.', '4', 0, 0, 0, 0, uint8_t(right), uint8_t(right >> 8), 0, 0} + cells + repeat(0x18, 4096) +
           palette;
}

TEST(IceDrawReader, RunsRepeatTheirPairAndFontAndPaletteComeFromTheEnd) {
    Bytes file = iceDraw(2, Bytes{'a', 1} + Bytes{1, 0, 4, 0, 'b', 2} + Bytes{'c', 3});
    TextScreen screen;
    std::string error;
    ASSERT_TRUE(textart::readIceDraw(file.data(), file.size(), screen, error)) << error;
    EXPECT_EQ(screen.width, 3);
    EXPECT_EQ(screen.height, 2);
    EXPECT_EQ(screen.cells, (std::vector<uint16_t>{0x0161, 0x0262, 0x0262, 0x0262, 0x0262, 0x0363}));
    EXPECT_EQ(screen.font.size(), 4096u);
    EXPECT_EQ(screen.font[0], 0x18);
    EXPECT_EQ(screen.palette.size(), 48u);
    EXPECT_EQ(screen.palette[47], 47);
    EXPECT_TRUE(screen.iceColours);
}

TEST(IceDrawReader, CutOrFalseFilesFailOrStopAtTheirCells) {
    TextScreen screen;
    std::string error;
    // A run cut short at the font: the cells before it are the picture.
    Bytes cutRun = iceDraw(0, Bytes{'a', 1, 1, 0, 9});
    ASSERT_TRUE(textart::readIceDraw(cutRun.data(), cutRun.size(), screen, error)) << error;
    EXPECT_EQ(screen.cells, (std::vector<uint16_t>{0x0161}));
    // A huge run stops at the longest picture taken.
    Bytes hugeRun = iceDraw(0, Bytes{1, 0, 0xFF, 0xFF, 'x', 1});
    ASSERT_TRUE(textart::readIceDraw(hugeRun.data(), hugeRun.size(), screen, error)) << error;
    EXPECT_EQ(screen.height, textart::maximumRows);
    for (const Bytes& bad : {iceDraw(0, Bytes{}), iceDraw(5000, Bytes{'a', 1}), Bytes(4096 + 48 + 11, 0),
                             Bytes{4, '1', '.', '4'}}) {
        EXPECT_FALSE(textart::readIceDraw(bad.data(), bad.size(), screen, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(TrimBlankRows, DropsTrailingRowsThatShowNothingAndKeepsOne) {
    TextScreen screen;
    screen.width = 2;
    screen.height = 4;
    // A row with a letter, a row blank but for a coloured background, two blank rows.
    screen.cells = {0x0741, 0x0720, 0x0720, 0x1020, 0x0720, 0x0700, 0x07FF, 0x0F20};
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 2);
    EXPECT_EQ(screen.cells.size(), 4u);

    // A bright background is blank only where it blinks instead (bit 7 is then no colour).
    screen.height = 2;
    screen.cells = {0x0741, 0x0741, 0x8020, 0x8020};
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 1);
    screen.height = 2;
    screen.cells = {0x0741, 0x0741, 0x8020, 0x8020};
    screen.iceColours = true;
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 2);

    // With a font of its own, a glyph is blank by its dots, not its code.
    screen = TextScreen();
    screen.width = 1;
    screen.height = 3;
    screen.fontHeight = 1;
    screen.font = repeat(0, 256);
    screen.font[' '] = 0x10;
    screen.cells = {0x0741, 0x0720, 0x0741};
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 2);

    screen = TextScreen();
    screen.width = 1;
    screen.height = 1;
    screen.cells = {0x0720};
    textart::trimBlankRows(screen);
    EXPECT_EQ(screen.height, 1);
}

Bytes sauce(uint8_t dataType, uint8_t fileType, uint8_t comments = 0, uint8_t flags = 0) {
    Bytes record = Bytes{'S', 'A', 'U', 'C', 'E', '0', '0'} + repeat(' ', 87);
    record.push_back(dataType);
    record.push_back(fileType);
    record = record + Bytes{80, 0, 25, 0, 0, 0, 0, 0, comments, flags} + Bytes{'I', 'B', 'M', ' ', 'V', 'G', 'A'};
    return record + repeat(0, 128 - record.size());
}

TEST(SauceInfo, RecordCommentsAndTheMarkBeforeThemEndThePicture) {
    struct Case {
        Bytes file;
        bool present;
        size_t contentEnd;
    } cases[] = {
        {Bytes{'a', 'b', 0x1A}, false, 3},  // no record: the last byte is the picture's
        {Bytes{'a', 'b', 0x1A} + sauce(1, 1), true, 2},
        {Bytes{'a', 'b'} + sauce(1, 1), true, 2},
        {Bytes{'a', 0x1A} + Bytes{'C', 'O', 'M', 'N', 'T'} + repeat('x', 128) + sauce(1, 1, 2), true, 1},
        // A comment count with no comment block before the record: only the record goes.
        {Bytes{'a', 'b'} + sauce(1, 1, 3), true, 2},
        {sauce(1, 1, 200), true, 0},
        {Bytes(127, 'S'), false, 127},
    };
    for (const Case& c : cases) {
        textart::SauceInfo info = textart::readSauceInfo(c.file.data(), c.file.size());
        EXPECT_EQ(info.present, c.present);
        EXPECT_EQ(info.contentEnd, c.contentEnd);
    }
    Bytes file = sauce(6, 0, 0, 0x04);
    textart::SauceInfo info = textart::readSauceInfo(file.data(), file.size());
    EXPECT_EQ(info.dataType, 6);
    EXPECT_EQ(info.typeInfo[0], 80);
    EXPECT_EQ(info.typeInfo[1], 25);
    EXPECT_EQ(info.flags, 0x04);
    EXPECT_EQ(info.font, "IBM VGA");
}

TEST(ArtFormat, SignatureThenSauceThenExtension) {
    using textart::Format;
    const Bytes xbin{'X', 'B', 'I', 'N', 0x1A}, ice{4, '1', '.', '4'}, tundra{0x18, 'T', 'U', 'N', 'D', 'R', 'A', '2', '4'},
        text{'h', 'i'};
    textart::SauceInfo none;
    auto withSauce = [](uint8_t dataType, uint8_t fileType) {
        textart::SauceInfo info;
        info.present = true;
        info.dataType = dataType;
        info.fileType = fileType;
        return info;
    };
    struct Case {
        const char* name;
        Bytes head;
        textart::SauceInfo sauce;
        Format format;
    } cases[] = {
        {"a.ans", text, none, Format::Ansi},       {"A.NFO", text, none, Format::Ansi},
        {"a.diz", text, none, Format::Ansi},       {"noext", text, none, Format::Ansi},
        {"a.rip", text, none, Format::Rip},        {"a.BIN", text, none, Format::Bin},
        {"a.xb", text, none, Format::XBin},        {"a.adf", text, none, Format::Artworx},
        {"a.idf", text, none, Format::IceDraw},    {"a.pcb", text, none, Format::Pcboard},
        {"a.avt", text, none, Format::Avatar},     {"a.tnd", text, none, Format::Tundra},
        {"dir.xb/a", text, none, Format::Ansi},
        // The signature decides over all.
        {"a.ans", xbin, withSauce(1, 1), Format::XBin}, {"a.txt", ice, none, Format::IceDraw},
        {"a.bin", tundra, none, Format::Tundra},
        // The record decides over the extension, and gives unknown extensions their format.
        {"a.bin", text, withSauce(1, 1), Format::Ansi}, {"a.ans", text, withSauce(5, 80), Format::Bin},
        {"a.dat", text, withSauce(1, 3), Format::Rip},  {"a.dat", text, withSauce(1, 4), Format::Pcboard},
        {"a.dat", text, withSauce(1, 5), Format::Avatar}, {"a.dat", text, withSauce(1, 8), Format::Tundra},
        {"a.dat", text, withSauce(6, 0), Format::XBin},
        // A plain-ASCII record leaves the extension to decide; so does a record of no type.
        {"a.adf", text, withSauce(1, 0), Format::Artworx}, {"a.bin", text, withSauce(0, 0), Format::Bin},
        {"a.pcb", text, withSauce(1, 0), Format::Pcboard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(textart::formatOf(c.name, c.head.data(), c.head.size(), c.sauce)), int(c.format)) << c.name;
}

}  // namespace
