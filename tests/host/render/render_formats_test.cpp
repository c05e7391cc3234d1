// Pictures of cells with their own font and palette (XBin, ArtWorx, iCE Draw) and streams
// read into cells (PCBoard, Avatar) shown on the VGA and stitched: small hand-made files where each dot can be predicted, every corpus
// file of these formats, and one golden picture of each format.
#include <gtest/gtest.h>

#include <string>

#include "host/render/render.h"
#include "render_fixture.h"
#include "support/corpus.h"
#include "support/golden.h"
#include "support/test_machine.h"

namespace rendertest {
namespace {

// The header is 11 bytes: the magic, 1Ah, width and height as little-endian 16-bit values, then
// font height and flags. rest follows unchanged.
std::string xbinFile(uint16_t width, uint16_t height, uint8_t fontHeight, uint8_t flags, const std::string& rest) {
    std::string header = {'X', 'B', 'I', 'N', 0x1A, char(width), char(width >> 8), char(height), char(height >> 8),
                          char(fontHeight), char(flags)};
    return header + rest;
}

// A palette of 16 colours, colour i = (4i, 0, 63 - 4i), so each one is told apart.
std::string rampPalette() {
    std::string palette;
    for (int i = 0; i < 16; ++i) palette += {char(4 * i), 0, char(63 - 4 * i)};
    return palette;
}

uint32_t rampColour(int i) {
    // Six-bit DAC levels are widened to eight bits by shifting left 2 and repeating the top 2
    // bits, so 63 becomes 252 | 3 = 255 and 4 becomes 16. Red goes in bits 16–23, green is 0, and
    // blue sits in the low byte.
    auto eight = [](int six) { return uint32_t((six << 2) | (six >> 4)); };
    return (eight(4 * i) << 16) | eight(63 - 4 * i);
}

TEST(RenderFormats, XBinFontOfFiveHundredTwelveAndPaletteReachTheScreen) {
    // Glyphs of 4 lines: glyph 0 empty, glyph 1 its left dot column, glyph 256 all dots.
    std::string font(4 * 512, '\0');
    // A byte of 80h sets only the leftmost dot of a glyph row. Glyph 1 starts at offset 4 and
    // glyph 256 at offset 1024.
    for (int y = 0; y < 4; ++y) font[4 + y] = char(0x80);
    for (int y = 0; y < 4; ++y) font[4 * 256 + y] = char(0xFF);
    // Row 0: glyph 0 with attribute 0Ah (bit 3: the second half, glyph 256, in colour 10 on
    // 0); glyph 1 in colour 2 on 9. The picture is 2 cells wide.
    std::string cells = {0, 0x0A, 1, char(0x92)};
    testsupport::TempFolder folder;
    folder.write("T.XB", xbinFile(2, 1, 4, 0x01 | 0x02 | 0x08 | 0x10, rampPalette() + font + cells));
    Picture p = renderOf(folder.path() + "/T.XB", render::RenderOptions());
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.width, 16);  // 8-dot cells
    ASSERT_EQ(p.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            // Dots 0–7 are glyph 256, full in colour 10. Dot 8 is glyph 1's column in colour 2,
            // and dots 9–15 are its background, colour 9.
            const uint32_t want = x < 8 ? rampColour(10) : x == 8 ? rampColour(2) : rampColour(9);
            ASSERT_EQ(p.rgb[size_t(y * 16 + x)], want) << "dot " << x << "," << y;
        }
}

TEST(RenderFormats, WidePicturesTileAndTrailingBlankRowsAreLeftOutUnlessKept) {
    // 100 columns, 30 rows (two screens of 25): column c of row r holds glyph 1 (left
    // column of dots) in colour 1 + (c + r) % 15 on 0; the last 3 rows are blank.
    std::string font(16 * 256, '\0');
    for (int y = 0; y < 16; ++y) font[16 + y] = char(0x80);
    std::string cells;
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 100; ++c) cells += r < 27 ? std::string{1, char(1 + (c + r) % 15)} : std::string{' ', 7};
    testsupport::TempFolder folder;
    folder.write("WIDE.XB", xbinFile(100, 30, 16, 0x02, font + cells));
    for (bool keep : {false, true}) {
        render::RenderOptions options;
        options.keepBlank = keep;
        Picture p = renderOf(folder.path() + "/WIDE.XB", options);
        ASSERT_TRUE(p.ok) << p.error;
        // The picture is 100 columns of 8-dot cells, so 800 dots wide.
        ASSERT_EQ(p.width, 800);
        // Without keepBlank the three blank rows are dropped, giving 27 × 16 = 432 rows instead of
        // 480.
        ASSERT_EQ(p.height, (keep ? 30 : 27) * 16);
        const Picture& q = p;
        for (int r = 0; r < 27; ++r)
            for (int c = 0; c < 100; ++c) {
                // Row 5 of each cell is sampled. Dot 0 is the glyph's column, so it shows the
                // foreground, and dot 1 shows the background.
                const uint32_t fg = q.rgb[size_t((r * 16 + 5) * 800 + c * 8)];
                const uint32_t bg = q.rgb[size_t((r * 16 + 5) * 800 + c * 8 + 1)];
                ASSERT_EQ(fg, q.palette.at(size_t(1 + (c + r) % 15))) << "cell " << c << "," << r;
                ASSERT_EQ(bg, 0u) << "cell " << c << "," << r;
            }
    }
}

TEST(RenderFormats, SauceLetterSpacingOfNineDotsUnlessEightAreAsked) {
    std::string record = "SAUCE00" + std::string(87, ' ') + std::string{6, 0} + std::string(8, '\0') +
                         std::string{0, 0x04} + std::string(22, '\0');
    testsupport::TempFolder folder;
    // A single 'A' cell, then 1Ah and the record. By default the cell comes out 9 dots wide, and
    // eightDot makes it 8.
    folder.write("N.XB", xbinFile(1, 1, 16, 0, std::string{'A', 7}) + "\x1A" + record);
    Picture nine = renderOf(folder.path() + "/N.XB", render::RenderOptions());
    ASSERT_TRUE(nine.ok) << nine.error;
    EXPECT_EQ(nine.width, 9);
    render::RenderOptions eight;
    eight.eightDot = true;
    Picture p = renderOf(folder.path() + "/N.XB", eight);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width, 8);
}

TEST(RenderFormats, FilesTheirReaderRefusesFailWithTheReason) {
    testsupport::TempFolder folder;
    // The XBin file declares a width of 0.
    folder.write("BAD.XB", xbinFile(0, 1, 16, 0, "ab"));
    folder.write("BAD.ADF", std::string(100, '\1'));
    folder.write("BAD.IDF", std::string("\x04" "1.4") + std::string(20, '\0'));
    for (const char* name : {"BAD.XB", "BAD.ADF", "BAD.IDF"}) {
        Picture p = renderOf(folder.path() + "/" + name, render::RenderOptions());
        EXPECT_FALSE(p.ok) << name;
        EXPECT_FALSE(p.error.empty()) << name;
    }
}

TEST(RenderFormats, PcboardBlinksUnlessIceColoursAreAsked) {
    testsupport::TempFolder folder;
    folder.write("B.PCB", "@X9F ");  // white on bright blue, or blinking on blue
    Picture blink = renderOf(folder.path() + "/B.PCB", render::RenderOptions());
    ASSERT_TRUE(blink.ok) << blink.error;
    render::RenderOptions ice;
    ice.colourOption = 1;
    Picture bright = renderOf(folder.path() + "/B.PCB", ice);
    ASSERT_TRUE(bright.ok) << bright.error;
    // 80 columns of 8-dot cells make 640 dots.
    ASSERT_EQ(blink.width, 640);
    // The space has no dots, so its first dot shows the background: blue when blinking, bright
    // blue with colourOption 1.
    EXPECT_EQ(blink.rgb[0], 0x0000AAu);
    EXPECT_EQ(bright.rgb[0], 0x5555FFu);
}

class CorpusCells : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusCells, RendersWhole) {
    // orNoCorpus gives a single placeholder entry when nothing is found, so the suite still has
    // one case, which skips.
    if (GetParam() == testsupport::noCorpusFile) GTEST_SKIP() << "no XBin, ArtWorx, iCE Draw, PCBoard or Avatar files in the corpus";
    Picture p = renderOf(testsupport::corpusPath() + "/" + GetParam(), render::RenderOptions());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width % 8, 0);
    EXPECT_GT(p.height, 0);
}

std::vector<std::string> cellFiles() {
    std::vector<std::string> files;
    for (const std::string& name : testsupport::corpusFiles("xbin")) files.push_back("xbin/" + name);
    for (const std::string& name : testsupport::corpusFiles("other")) {
        // For a name with no dot, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // name is compared. The match is case-sensitive.
        const std::string ext = name.substr(name.find_last_of('.') + 1);
        if (ext == "ADF" || ext == "IDF" || ext == "PCB" || ext == "AVT") files.push_back("other/" + name);
    }
    return testsupport::orNoCorpus(files);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCells, ::testing::ValuesIn(cellFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // Every character that is not a letter or digit becomes '_', so each
                             // file name turns into a name gtest accepts.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(RenderFormats, GoldenPictureOfEachFormat) {
    if (!testsupport::haveCorpus("xbin") || !testsupport::haveCorpus("other")) GTEST_SKIP() << "no corpus";
    for (const char* file : {"xbin/BS-ALOVE.XB", "other/US-NCPL1.ADF", "other/MD-XMAS.IDF", "other/SCREEN4.PCB",
                             "other/GRMAIN.AVT"}) {
        Picture p = renderOf(testsupport::corpusPath() + "/" + file, render::RenderOptions());
        ASSERT_TRUE(p.ok) << file << ": " << p.error;
        pc::vga::Frame frame;
        frame.width = p.width;
        frame.height = p.height;
        frame.pixels = p.rgb;
        // The golden is named from the part after the folder, for example format-BS-ALOVE.XB.
        std::string name = std::string("format-") + (std::string(file).substr(std::string(file).find('/') + 1));
        testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", name, frame);
    }
}

}  // namespace
}  // namespace rendertest
