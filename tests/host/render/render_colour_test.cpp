// Pictures drawn on the host in 24-bit colour: every dot of a few cells against the ROM font
// and the VGA's ninth-dot rule, TundraDraw files with the options that act on them, ANSI
// files without the newer sequences drawn dot for dot as the viewer shows them, and golden
// pictures of the corpus's TundraDraw files and of the 24-bit fixtures.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "host/codepage/codepage_fonts.h"
#include "host/render/colour_render.h"
#include "pc/video/romfont.h"
#include "render_fixture.h"
#include "support/corpus.h"
#include "support/golden.h"
#include "support/test_machine.h"

namespace rendertest {
namespace {

using namespace std::string_literals;

// The picture as RGB dots; with `indexed`, taken in a palette where it fits one and its
// indexes looked up.
Picture colourRenderOf(const std::string& path, const render::RenderOptions& options, bool indexed = false) {
    Picture p;
    render::RgbSink sink;
    std::vector<uint32_t> colours;
    sink.begin = [&](int width, int height) {
        p.width = width;
        p.height = height;
        return true;
    };
    if (indexed)
        sink.beginIndexed = [&](int width, int height, const std::vector<uint32_t>& palette) {
            colours = palette;
            return sink.begin(width, height);
        };
    sink.row = [&](const uint8_t* dots) {
        for (int x = 0; x < p.width; ++x)
            p.rgb.push_back(!colours.empty() ? colours.at(dots[x])
                                             : uint32_t(dots[3 * x]) << 16 | uint32_t(dots[3 * x + 1]) << 8 | dots[3 * x + 2]);
        return true;
    };
    p.ok = render::renderColourPicture(render::ArtSource{path, ""}, options, sink, p.error);
    if (p.ok) {
        EXPECT_EQ(p.rgb.size(), size_t(p.width) * size_t(p.height)) << path;
    }
    return p;
}

std::string word(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A SAUCE record of character data: file type, the fourth type word's low byte (the viewer's
// 50-line hint), byte 104 (the comment count, bit 0 the viewer's iCE hint) and the flags.
std::string sauce(uint8_t fileType, uint8_t lineHint, uint8_t comments, uint8_t flags) {
    std::string record = "SAUCE00" + std::string(87, ' ');
    record += std::string{1, char(fileType)} + std::string(6, '\0') + std::string{char(lineHint), 0};
    record += std::string{char(comments), char(flags)} + std::string(22, '\0');
    return "\x1A" + record;
}

TEST(RenderColour, EachDotFromTheRomFontAndTheNinthByTheVgasRule) {
    textart::ColourScreen screen;
    screen.width = 4;
    screen.height = 1;
    // A line-drawing character (ninth dot repeats the eighth), one outside C0h-DFh (ninth
    // dot background), a letter and a full block.
    const uint8_t characters[4] = {0xC4, 0xB3, 'A', 0xDB};
    for (int i = 0; i < 4; ++i) screen.cells.push_back({characters[i], 0x102030u * uint32_t(i + 1), 0x0A0B0Cu * uint32_t(i + 1)});
    for (int fontHeight : {16, 8})
        for (bool nineDots : {true, false}) {
            SCOPED_TRACE(std::to_string(fontHeight) + " lines, " + (nineDots ? "9" : "8") + " dots");
            std::vector<std::vector<uint8_t>> rows;
            int width = 0, height = 0;
            render::RgbSink sink;
            sink.begin = [&](int w, int h) {
                width = w;
                height = h;
                return true;
            };
            sink.row = [&](const uint8_t* rgb) {
                rows.emplace_back(rgb, rgb + width * 3);
                return true;
            };
            ASSERT_TRUE(render::drawColourScreen(screen, {fontHeight, nineDots}, sink));
            const int dots = nineDots ? 9 : 8;
            ASSERT_EQ(width, 4 * dots);
            ASSERT_EQ(height, fontHeight);
            ASSERT_EQ(rows.size(), size_t(fontHeight));
            for (int y = 0; y < fontHeight; ++y)
                for (int x = 0; x < width; ++x) {
                    const textart::ColourCell& cell = screen.cells[size_t(x / dots)];
                    const uint8_t bits = pc::romfont::glyph(fontHeight, cell.character)[y];
                    const int dot = x % dots;
                    const bool lineGraphic = cell.character >= 0xC0 && cell.character <= 0xDF;
                    const bool lit = dot < 8 ? (bits >> (7 - dot)) & 1 : lineGraphic && (bits & 1);
                    const uint32_t want = lit ? cell.foreground : cell.background;
                    const uint8_t* got = &rows[size_t(y)][size_t(x) * 3];
                    ASSERT_EQ(uint32_t(got[0] << 16 | got[1] << 8 | got[2]), want) << "dot " << x << "," << y;
                }
        }
}

TEST(RenderColour, TundraFilesInTheirColoursWithTheOptionsThatActOnThem) {
    testsupport::TempFolder folder;
    // 'A' in its colours at the top left, and a space on black three rows below.
    const std::string cells = "\x06" "A"s + word(0x123456) + word(0x654321) + "\x01"s + word(3) + word(0) + "\x04 "s + word(0);
    folder.write("T.TND", "\x18TUNDRA24" + cells);
    folder.write("NINE.TND", "\x18TUNDRA24" + cells + sauce(8, 0, 0, 0x04));
    folder.write("SIGNED.ANS", "\x18TUNDRA24" + cells);
    folder.write("FALSE.TND", "plain text");
    Picture p = colourRenderOf(folder.path() + "/T.TND", render::RenderOptions());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width, 640);  // the editor's 8-dot cells
    EXPECT_EQ(p.height, 16);  // the rows below, blank, left out
    const uint8_t* glyph = pc::romfont::glyph(16, 'A');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(p.rgb[size_t(y * 640 + x)], (glyph[y] >> (7 - x)) & 1 ? 0x123456u : 0x654321u) << x << "," << y;

    render::RenderOptions keep;
    keep.keepBlank = true;
    EXPECT_EQ(colourRenderOf(folder.path() + "/T.TND", keep).height, 64);
    EXPECT_EQ(colourRenderOf(folder.path() + "/NINE.TND", render::RenderOptions()).width, 720);
    render::RenderOptions eight;
    eight.eightDot = true;
    EXPECT_EQ(colourRenderOf(folder.path() + "/NINE.TND", eight).width, 640);
    render::RenderOptions fifty;
    fifty.resolution = 1;
    EXPECT_EQ(colourRenderOf(folder.path() + "/T.TND", fifty).height, 8);
    render::RenderOptions grey;
    grey.colourOption = 3;
    Picture g = colourRenderOf(folder.path() + "/T.TND", grey);
    ASSERT_TRUE(g.ok) << g.error;
    EXPECT_EQ(g.rgb[0], textart::greyOf(0x654321));

    // The palette render refuses what has no palette.
    EXPECT_FALSE(renderOf(folder.path() + "/T.TND", render::RenderOptions()).ok);

    // The signature decides over the name; a name without the signature is no picture.
    EXPECT_TRUE(render::drawsInColour(folder.path() + "/SIGNED.ANS", render::RenderOptions()));
    EXPECT_EQ(colourRenderOf(folder.path() + "/SIGNED.ANS", render::RenderOptions()).rgb, p.rgb);
    Picture bad = colourRenderOf(folder.path() + "/FALSE.TND", render::RenderOptions());
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("TUNDRA24"), std::string::npos) << bad.error;
}

// The display options of the palette pictures act on the 24-bit ones too: the code page's
// font, the whole scale and the 4:3 stretch of the text mode's 400 lines.
TEST(RenderColour, CodePageScaleAndStretchAsForPalettePictures) {
    testsupport::TempFolder folder;
    // 9Bh: '¢' in 437, 'ø' in 850; drawn in white on blue.
    folder.write("CP.TND", "\x18TUNDRA24" "\x06\x9B"s + word(0xFFFFFF) + word(0x0000AA));
    render::RenderOptions plain, page850, scaled, stretched;
    page850.codePage = 850;
    scaled.scale = 3;
    stretched.aspect = 1;
    const Picture p = colourRenderOf(folder.path() + "/CP.TND", plain);
    const Picture cp = colourRenderOf(folder.path() + "/CP.TND", page850);
    ASSERT_TRUE(p.ok && cp.ok) << p.error << cp.error;
    const uint8_t* glyph437 = pc::romfont::glyph(16, 0x9B);
    const uint8_t* glyph850 = codepage::glyphsOf(*codepage::findCodePage(850), 16) + 0x9B * 16;
    int differ = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(p.rgb[size_t(y * 640 + x)], (glyph437[y] >> (7 - x)) & 1 ? 0xFFFFFFu : 0x0000AAu);
            ASSERT_EQ(cp.rgb[size_t(y * 640 + x)], (glyph850[y] >> (7 - x)) & 1 ? 0xFFFFFFu : 0x0000AAu);
            differ += p.rgb[size_t(y * 640 + x)] != cp.rgb[size_t(y * 640 + x)];
        }
    EXPECT_GT(differ, 0) << "850's 9Bh is not 437's";

    const Picture big = colourRenderOf(folder.path() + "/CP.TND", scaled);
    ASSERT_EQ(big.width, 3 * p.width);
    ASSERT_EQ(big.height, 3 * p.height);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(big.rgb[size_t(y * big.width + x)], p.rgb[size_t(y / 3 * p.width + x / 3)]) << x << "," << y;
    // 640 x 400 shown at 4:3: 6/5 as many rows.
    EXPECT_EQ(colourRenderOf(folder.path() + "/CP.TND", stretched).height, p.height * 6 / 5);
}

TEST(RenderColour, DrawnHereAreTundraFilesAndAnsiWhenAsked) {
    testsupport::TempFolder folder;
    folder.write("A.ANS", "text");
    folder.write("A.NFO", "text");
    folder.write("A.TND", "\x18TUNDRA24x");
    folder.write("A.RIP", "!|*");
    folder.write("A.BIN", "a\x07");
    render::RenderOptions trueColour;
    trueColour.trueColour = true;
    struct Case {
        const char* name;
        bool plain, asked;
    };
    for (const Case& c : {Case{"A.ANS", false, true}, Case{"A.NFO", false, true}, Case{"A.TND", true, true},
                          Case{"A.RIP", false, false}, Case{"A.BIN", false, false}, Case{"MISSING.TND", false, false}}) {
        EXPECT_EQ(render::drawsInColour(folder.path() + "/" + c.name, render::RenderOptions()), c.plain) << c.name;
        EXPECT_EQ(render::drawsInColour(folder.path() + "/" + c.name, trueColour), c.asked) << c.name;
    }
}

TEST(RenderColour, AnsiTakesTheSauceWidthOfAWiderPicture) {
    testsupport::TempFolder folder;
    // The record's first type word (bytes 96-97) is the width in columns.
    auto withWidth = [](uint16_t columns) {
        std::string record = sauce(1, 0, 0, 0);
        record[1 + 96] = char(columns & 0xFF);
        record[1 + 97] = char(columns >> 8);
        return std::string(170, 'x') + record;
    };
    folder.write("WIDE.ANS", withWidth(160));
    folder.write("NARROW.ANS", withWidth(40));
    render::RenderOptions options;
    options.trueColour = true;
    Picture wide = colourRenderOf(folder.path() + "/WIDE.ANS", options);
    ASSERT_TRUE(wide.ok) << wide.error;
    EXPECT_EQ(wide.width, 160 * 9);
    EXPECT_EQ(wide.height, 2 * 16);
    Picture narrow = colourRenderOf(folder.path() + "/NARROW.ANS", options);
    EXPECT_EQ(narrow.width, 80 * 9);  // the screen's 80 columns, as the viewer shows it
    EXPECT_EQ(narrow.height, 3 * 16);
}

// The viewer's rules at work: colours, bold, blink, moves above the top, below and back,
// positions, erasing to the end of the line, a tab, saving the cursor, the wrap, a clear
// that starts the picture again, line-drawing characters, never-written cells and blank
// lines at the end.
const std::string viewerRules =
    "gone\x1b[2J\x1b[1;33mbold\x1b[0m \x1b[5;31;44mblink\x1b[0m\x1b[2A up\x1b[3Bdown\x1b[10Dback\r\n"
    "\xda\xc4\xc4\xbf\xb3\xc5\x1b[7;5H\x1b[42mgreen\x1b[K\x1b[0m\tT\x1b[s\r\n" +
    std::string(85, '\xb1') + "\x1b[u!\x1b[1;37;41mend\x1b[0m\r\n\r\n\r\n";

TEST(RenderColour, WithoutTheNewSequencesTrueColourIsTheViewersPicture) {
    testsupport::TempFolder folder;
    folder.write("RULES.ANS", viewerRules);
    folder.write("HINTS.ANS", viewerRules + sauce(1, 50, 1, 0));
    struct Case {
        const char* file;
        uint8_t resolution;
        int colourOption;
        bool eightDot, keepBlank;
    };
    const Case cases[] = {
        {"RULES.ANS", 0, -1, false, false}, {"RULES.ANS", 0, 1, true, false}, {"RULES.ANS", 1, 2, false, true},
        {"RULES.ANS", 0, 3, false, false},  {"HINTS.ANS", 0, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " resolution " + std::to_string(c.resolution) + " colour " +
                     std::to_string(c.colourOption));
        render::RenderOptions options;
        options.resolution = c.resolution;
        options.colourOption = c.colourOption;
        options.eightDot = c.eightDot;
        options.keepBlank = c.keepBlank;
        Picture viewer = renderOf(folder.path() + "/" + c.file, options);
        options.trueColour = true;
        Picture host = colourRenderOf(folder.path() + "/" + c.file, options);
        ASSERT_TRUE(viewer.ok) << viewer.error;
        ASSERT_TRUE(host.ok) << host.error;
        ASSERT_EQ(host.width, viewer.width);
        ASSERT_EQ(host.height, viewer.height);
        EXPECT_EQ(differingPixels(host, viewer), 0u);
        for (size_t i = 0; i < host.rgb.size(); ++i)
            if (host.rgb[i] != viewer.rgb[i]) {
                ADD_FAILURE() << "first at dot " << i % size_t(host.width) << "," << i / size_t(host.width) << std::hex
                              << ": " << host.rgb[i] << ", the viewer's " << viewer.rgb[i];
                break;
            }
    }
}

class CorpusAgreement : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusAgreement, TrueColourDrawsTheViewersPicture) {
    if (!testsupport::haveCorpus("ansi")) GTEST_SKIP() << "no ANSI corpus";
    const std::string path = testsupport::corpusPath("ansi") + "/" + GetParam();
    Picture viewer = renderOf(path, render::RenderOptions());
    render::RenderOptions options;
    options.trueColour = true;
    Picture host = colourRenderOf(path, options);
    ASSERT_TRUE(viewer.ok) << viewer.error;
    ASSERT_TRUE(host.ok) << host.error;
    ASSERT_EQ(host.width, viewer.width);
    ASSERT_EQ(host.height, viewer.height);
    EXPECT_EQ(differingPixels(host, viewer), 0u);
}

// Blinking, cursor saving, clearing and moving, a picture with an iCE hint and a tall one.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusAgreement,
                         ::testing::Values("BLINK.ANS", "SAVEREST.ANS", "CLRSCR2.ANS", "MOVE.ANS", "CPBUG2.ANS",
                                           "PALETTE.ANS"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(RenderColour, PngFilesHoldAPaletteUpTo256ColoursAndRgbPast) {
    testsupport::TempFolder folder;
    folder.write("A.ANS", "\x1b[38;2;1;2;3mtext");
    folder.write("A.TND", "\x18TUNDRA24x");
    // 300 foregrounds on black: 301 colours.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "\x1b[38;2;" + std::to_string(i / 256) + ";" + std::to_string(i % 256) + ";7mX";
    folder.write("MANY.ANS", many);
    auto formatOf = [](const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return uint32_t(~0u);
        const uint32_t format = image.format;
        png_image_free(&image);
        return format;
    };
    std::string error;
    render::RenderOptions trueColour;
    trueColour.trueColour = true;
    struct Case {
        const char* file;
        bool trueColour;
        bool palette;
    };
    for (const Case& c : {Case{"A.TND", false, true}, Case{"A.ANS", true, true}, Case{"A.ANS", false, true},
                          Case{"MANY.ANS", true, false}}) {
        SCOPED_TRACE(std::string(c.file) + (c.trueColour ? " --truecolour" : ""));
        const std::string png = folder.path() + "/out.png";
        ASSERT_TRUE(render::renderToPng(folder.path() + "/" + c.file, png, c.trueColour ? trueColour : render::RenderOptions(),
                                        error))
            << error;
        if (c.palette)
            EXPECT_NE(formatOf(png) & PNG_FORMAT_FLAG_COLORMAP, 0u);
        else
            EXPECT_EQ(formatOf(png), uint32_t(PNG_FORMAT_RGB));
    }
    EXPECT_FALSE(render::renderToPng(folder.path() + "/A.TND", folder.path() + "/none/x.png", trueColour, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(RenderColour, GoldenPictures) {
    struct Golden {
        std::string path, name;
        bool trueColour;
    };
    std::vector<Golden> goldens = {{std::string(VV_TEST_DATA_DIR) + "/TRUE-T.ANS", "colour-TRUE-T.ANS", true},
                                   {std::string(VV_TEST_DATA_DIR) + "/TRUE-SGR.ANS", "colour-TRUE-SGR.ANS", true}};
    if (testsupport::haveCorpus("other"))
        for (const char* name : {"BS-ALOVE.TND", "ZV_STEVE.TND"})
            goldens.push_back({testsupport::corpusPath("other") + "/" + name, "colour-"s + name, false});
    // Drawn in RGB and in a palette (as the PNG files of up to 256 colours are), the same dots.
    for (const Golden& golden : goldens)
        for (bool indexed : {false, true}) {
            SCOPED_TRACE(golden.name + (indexed ? " in a palette" : " in RGB"));
            render::RenderOptions options;
            options.trueColour = golden.trueColour;
            Picture p = colourRenderOf(golden.path, options, indexed);
            ASSERT_TRUE(p.ok) << golden.name << ": " << p.error;
            pc::vga::Frame frame;
            frame.width = p.width;
            frame.height = p.height;
            frame.pixels = p.rgb;
            testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", golden.name, frame);
        }
    if (!testsupport::haveCorpus("other")) GTEST_SKIP() << "no corpus: the TundraDraw goldens were not checked";
}

}  // namespace
}  // namespace rendertest
