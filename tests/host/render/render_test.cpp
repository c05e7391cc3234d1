// The render against the viewers it drives: an ANSI render is the scrollback viewer's pages
// stitched, a RIP render the RIP viewer's screen, a BIN render the binary-text viewer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/render/render.h"
#include "render_fixture.h"
#include "support/corpus.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

// The viewer's own 9-dot cells and square pixels, whatever letter spacing and aspect a SAUCE
// record asks of the render: the render is compared with the viewer's screens.
render::RenderOptions viewerCells() {
    render::RenderOptions options;
    options.nineDot = true;
    options.aspect = 0;
    return options;
}

struct AnsiCase {
    const char* file;
    uint8_t resolution;
    int colour;  // -1: the render's default
};

void PrintTo(const AnsiCase& c, std::ostream* os) {
    *os << c.file << " " << render::resolutionWords[c.resolution] << " colour " << c.colour;
}

class AnsiMatchesViewer : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiMatchesViewer, RenderIsTheViewersPagesStitched) {
    SKIP_WITHOUT_CORPUS();
    const AnsiCase& c = GetParam();
    std::string path = corpusFile(std::string("ansi/") + c.file);
    render::RenderOptions options = viewerCells();
    options.resolution = c.resolution;
    options.colourOption = c.colour;
    options.keepBlank = true;  // exactly the viewer's pages
    Picture rendered = renderOf(path, options);
    ASSERT_TRUE(rendered.ok) << rendered.error;

    ViewerRun run = viewAnsi(path, c.resolution, c.colour);
    Picture viewed = stitch(run);
    ASSERT_TRUE(viewed.ok) << run.screens.size() << " screens of " << run.lines << " lines";
    EXPECT_EQ(rendered.width, viewed.width);
    EXPECT_EQ(rendered.height, viewed.height);
    EXPECT_EQ(differingPixels(rendered, viewed), 0u);
    EXPECT_EQ(rendered.palette.size(), c.resolution == 2 || c.resolution == 3 ? 256u : 16u);
    // By default the same rows, without the blank lines at the end (here the cursor's).
    options.keepBlank = false;
    Picture trimmed = renderOf(path, options);
    ASSERT_TRUE(trimmed.ok) << trimmed.error;
    EXPECT_EQ(trimmed.width, rendered.width);
    EXPECT_LT(trimmed.height, rendered.height);
    EXPECT_TRUE(std::equal(trimmed.rgb.begin(), trimmed.rgb.end(), rendered.rgb.begin()));
}

// Long and short pictures, every colour option, both text resolutions and the four
// graphic ones (which show whatever the viewer draws in them).
INSTANTIATE_TEST_SUITE_P(Corpus, AnsiMatchesViewer,
                         ::testing::Values(AnsiCase{"COW.ANS", 0, -1}, AnsiCase{"COW.ANS", 1, 1},
                                           AnsiCase{"K1-CIA.ANS", 0, 2}, AnsiCase{"K1-CIA.ANS", 1, 3},
                                           AnsiCase{"BLINK.ANS", 0, 0}, AnsiCase{"H7-PEPSI.ANS", 0, -1},
                                           AnsiCase{"MATRIX.ANS", 1, 3}, AnsiCase{"CP_1.ANS", 0, 1},
                                           AnsiCase{"K1-CIA.ANS", 2, 1}, AnsiCase{"K1-CIA.ANS", 3, 0},
                                           AnsiCase{"COW.ANS", 4, 1}, AnsiCase{"COW.ANS", 5, 3}));

// A file with a text body, an end-of-file byte and a SAUCE record with the given hints.
std::string withSauce(const std::string& body, uint8_t fileType, uint8_t lineHint, uint8_t comments) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r[94] = 1;
    r[95] = char(fileType);
    r[102] = char(lineHint);
    r[104] = char(comments);
    return body + "\x1a" + r;
}

// Thirty lines, each with blinking (bit 7) backgrounds.
std::string blinkingBody() {
    std::string body;
    for (int i = 0; i < 30; ++i) body += "\x1b[5;4" + std::to_string(i % 8) + ";3" + std::to_string(7 - i % 8) + "mLine " + std::to_string(i) + " \xdb\xb0\xb1\xb2\r\n";
    return body;
}

TEST(RenderSauce, IceHintGivesBrightBackgroundsUnlessAColourIsChosen) {
    testsupport::TempFolder folder;
    folder.write("ICE.ANS", withSauce(blinkingBody(), 1, 0, 1));
    folder.write("PLAIN.ANS", blinkingBody());
    render::RenderOptions byDefault;
    render::RenderOptions ice;
    ice.colourOption = 1;
    render::RenderOptions normal;
    normal.colourOption = 0;
    Picture hinted = renderOf(folder.path() + "/ICE.ANS", byDefault);
    Picture plainIce = renderOf(folder.path() + "/PLAIN.ANS", ice);
    Picture hintedNormal = renderOf(folder.path() + "/ICE.ANS", normal);
    ASSERT_TRUE(hinted.ok && plainIce.ok && hintedNormal.ok);
    // The hint turns the default Normal into iCE; an explicit Normal is turned too, as the
    // reader does: the hint acts whenever the option is Normal.
    EXPECT_EQ(differingPixels(hinted, plainIce), 0u);
    EXPECT_EQ(differingPixels(hintedNormal, plainIce), 0u);
    render::RenderOptions gray;
    gray.colourOption = 3;
    Picture hintedGray = renderOf(folder.path() + "/ICE.ANS", gray);
    ASSERT_TRUE(hintedGray.ok);
    EXPECT_NE(differingPixels(hintedGray, plainIce), 0u);
    for (uint32_t c : hintedGray.palette) EXPECT_TRUE((c >> 16 & 255) == (c & 255) && (c >> 8 & 255) == (c & 255));
}

TEST(RenderSauce, FiftyLineHintRendersInEightPixelRows) {
    testsupport::TempFolder folder;
    folder.write("TALL.ANS", withSauce(blinkingBody(), 1, 50, 0));
    folder.write("PLAIN.ANS", blinkingBody());
    render::RenderOptions fifty;
    fifty.resolution = 1;
    Picture hinted = renderOf(folder.path() + "/TALL.ANS", render::RenderOptions{});
    Picture chosen = renderOf(folder.path() + "/PLAIN.ANS", fifty);
    ASSERT_TRUE(hinted.ok && chosen.ok);
    EXPECT_EQ(hinted.height, 30 * 8);  // 30 lines; the empty line the cursor ended on goes
    EXPECT_EQ(differingPixels(hinted, chosen), 0u);
}

TEST(RenderSauce, AnsimationHintStillRendersTheWholeStore) {
    testsupport::TempFolder folder;
    folder.write("ANIM.ANS", withSauce(blinkingBody(), 2, 0, 0));
    folder.write("PLAIN.ANS", blinkingBody());
    Picture animated = renderOf(folder.path() + "/ANIM.ANS", render::RenderOptions{});
    Picture plain = renderOf(folder.path() + "/PLAIN.ANS", render::RenderOptions{});
    ASSERT_TRUE(animated.ok && plain.ok) << animated.error;
    EXPECT_EQ(differingPixels(animated, plain), 0u);
}

TEST(RenderText, EightDotCellsAreTheNineDotCellsWithoutTheirNinthColumn) {
    SKIP_WITHOUT_CORPUS();
    render::RenderOptions nine;
    render::RenderOptions eight;
    eight.eightDot = true;
    Picture wide = renderOf(corpusFile("ansi/K1-CIA.ANS"), nine);
    Picture narrow = renderOf(corpusFile("ansi/K1-CIA.ANS"), eight);
    ASSERT_TRUE(wide.ok && narrow.ok);
    ASSERT_EQ(wide.width, 720);
    ASSERT_EQ(narrow.width, 640);
    ASSERT_EQ(wide.height, narrow.height);
    Picture dropped = wide;
    dropped.width = 640;
    dropped.rgb.clear();
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < 720; ++x)
            if (x % 9 != 8) dropped.rgb.push_back(wide.rgb[size_t(y) * 720 + size_t(x)]);
    EXPECT_EQ(differingPixels(dropped, narrow), 0u);
}

TEST(RenderText, LineGraphicsFillTheNinthColumn) {
    testsupport::TempFolder folder;
    folder.write("BOX.ANS", std::string("\x1b[37;44m") + std::string(80, '\xc4') + "\x1b[0m\r\n");
    Picture p = renderOf(folder.path() + "/BOX.ANS", render::RenderOptions{});
    ASSERT_TRUE(p.ok);
    // C4h is a horizontal line: its row runs unbroken through every ninth column.
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        bool whole = true;
        for (int x = 0; x < 720; ++x) whole = whole && p.rgb[size_t(y) * 720 + size_t(x)] == p.rgb[size_t(y) * 720];
        const uint32_t c = p.rgb[size_t(y) * 720];
        lit += whole && c != p.palette[1];
    }
    EXPECT_GE(lit, 1);
}

TEST(RenderRip, PictureIsTheViewersScreen) {
    SKIP_WITHOUT_CORPUS();
    for (const char* file : {"rip/V_ARC.RIP", "rip/BALLOON.RIP", "rip/W_HIDE.RIP"}) {
        SCOPED_TRACE(file);
        Picture rendered = renderOf(corpusFile(file), render::RenderOptions{});
        ASSERT_TRUE(rendered.ok) << rendered.error;
        EXPECT_EQ(rendered.width, 640);
        EXPECT_EQ(rendered.height, 350);
        ViewerRun run = viewRip(corpusFile(file));
        ASSERT_EQ(run.screens.size(), 1u);
        Picture viewed;
        viewed.width = run.screens[0].frame.width;
        viewed.height = run.screens[0].frame.height;
        viewed.rgb = run.screens[0].frame.pixels;
        EXPECT_EQ(differingPixels(rendered, viewed), 0u);
    }
}

TEST(RenderBin, TextPictureStartsWithTheViewersFirstScreenAtItsWidth) {
    SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* file;
        int columns;
        const char* answer;  // typed at the width prompt
    };
    // SAUCE widths 10 and 80; no SAUCE, 80 columns as the render takes it and 64 typed.
    for (Case c : {Case{"bin/AV-CORP.BIN", 10, ""}, Case{"bin/SKARTTTL.BIN", 80, ""},
                   Case{"bin/CHESBG50.BIN", 80, "80"}}) {
        SCOPED_TRACE(c.file);
        Picture rendered = renderOf(corpusFile(c.file), viewerCells());
        ASSERT_TRUE(rendered.ok) << rendered.error;
        EXPECT_EQ(rendered.width, c.columns * 9);
        EXPECT_EQ(rendered.height % 16, 0);
        ViewerRun run = viewBin(corpusFile(c.file), 0, 2 * pc::nsPerSecond, c.answer);
        ASSERT_EQ(run.screens.size(), 1u);
        const pc::vga::Frame& f = run.screens[0].frame;
        int rows = std::min(rendered.height, f.height);
        // The viewer's panning value 0 shows 9-dot cells one dot to the left; the render
        // takes them where they begin, so its dot x + 1 is the screen's dot x.
        size_t differing = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x + 1 < rendered.width; ++x)
                differing += rendered.rgb[size_t(y) * size_t(rendered.width) + size_t(x + 1)] !=
                             f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
        EXPECT_EQ(differing, 0u);
    }
}

TEST(RenderBin, WidthOptionOverridesSauceAndTallPicturesComeWhole) {
    SKIP_WITHOUT_CORPUS();
    render::RenderOptions eighty = viewerCells();
    eighty.binWidth = 80;
    Picture p = renderOf(corpusFile("bin/AV-CORP.BIN"), eighty);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width, 720);
    uintmax_t bytes = fs::file_size(corpusFile("bin/CHESBG50.BIN"));
    Picture tall = renderOf(corpusFile("bin/CHESBG50.BIN"), render::RenderOptions{});
    ASSERT_TRUE(tall.ok);
    EXPECT_EQ(tall.height, int(bytes / 160) * 16);
    Picture wide = renderOf(corpusFile("bin/DY-REVIV.BIN"), [] {
        render::RenderOptions o = viewerCells();
        o.binWidth = 160;
        return o;
    }());
    ASSERT_TRUE(wide.ok) << wide.error;
    EXPECT_EQ(wide.width, 160 * 9);
    EXPECT_GT(wide.height, 25 * 16);
}

TEST(RenderBin, PictureEndsAtItsLastRowOfData) {
    SKIP_WITHOUT_CORPUS();
    // Three rows of 80 columns, then the end-of-file byte, two comment lines and the record.
    std::string body;
    for (int i = 0; i < 3 * 80; ++i) body += std::string("\xdb") + char(0x01 + i % 15);
    std::string commented = body + "\x1a" + "COMNT" + std::string(128, ' ') + withSauce("", 40, 0, 2).substr(1);
    testsupport::TempFolder folder;
    folder.write("COMMENTS.BIN", commented);
    struct Case {
        std::string path;
        int columns, rows;
    };
    // The viewer itself also shows the SAUCE bytes as rows: AV-CORP 337, AV-ANIML 71, MINELOSE 14.
    for (const Case& c : {Case{corpusFile("bin/AV-CORP.BIN"), 10, 216}, Case{corpusFile("bin/AV-ANIML.BIN"), 10, 42},
                          Case{corpusFile("bin/MINELOSE.BIN"), 28, 12}, Case{corpusFile("bin/SKARTEXT.BIN"), 80, 25},
                          Case{corpusFile("bin/CHESBG50.BIN"), 80, 50}, Case{folder.path() + "/COMMENTS.BIN", 80, 3}}) {
        SCOPED_TRACE(c.path);
        Picture p = renderOf(c.path, viewerCells());
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.width, c.columns * 9);
        EXPECT_EQ(p.height, c.rows * 16);
    }
}

TEST(RenderBin, ScreensTileAtExactCellBoundaries) {
    // One row of 160 columns: full blocks in blue at column 79, red at 80, green at 159.
    std::string row;
    for (int column = 0; column < 160; ++column) {
        const char attribute = column == 79 ? 0x01 : column == 80 ? 0x04 : column == 159 ? 0x02 : 0x07;
        row += std::string(1, column == 79 || column == 80 || column == 159 ? '\xdb' : ' ') + attribute;
    }
    testsupport::TempFolder folder;
    folder.write("WIDE.BIN", row);
    const uint32_t blue = 0x0000AA, red = 0xAA0000, green = 0x00AA00, black = 0;
    for (bool eightDot : {false, true}) {
        SCOPED_TRACE(eightDot ? "8-dot" : "9-dot");
        render::RenderOptions options;
        options.binWidth = 160;
        options.eightDot = eightDot;
        Picture p = renderOf(folder.path() + "/WIDE.BIN", options);
        ASSERT_TRUE(p.ok) << p.error;
        const int dots = eightDot ? 8 : 9;
        ASSERT_EQ(p.width, 160 * dots);
        ASSERT_EQ(p.height, 16);
        auto cellColour = [&](int column, int dot) { return p.rgb[size_t(8 * p.width + column * dots + dot)]; };
        for (int dot = 0; dot < dots; ++dot) {
            EXPECT_EQ(cellColour(78, dot), black) << dot;
            EXPECT_EQ(cellColour(79, dot), blue) << dot;
            EXPECT_EQ(cellColour(80, dot), red) << dot;
            EXPECT_EQ(cellColour(81, dot), black) << dot;
            EXPECT_EQ(cellColour(159, dot), green) << dot;
        }
    }
}

// The height a render gives, with the rows only counted (0 when it fails or the rows fall
// short of it); `cut` takes what the render says of a picture it could not hold whole.
int renderedHeight(const std::string& path, const render::RenderOptions& options, std::string* cut = nullptr) {
    int height = 0, rows = 0;
    render::PictureSink sink;
    sink.begin = [&](const render::PictureHeader& header) {
        height = header.height;
        return true;
    };
    sink.row = [&](const uint8_t*) { return ++rows > 0; };
    std::string error;
    const bool rendered = render::renderPicture(path, options, sink, error, cut);
    EXPECT_TRUE(rendered) << path << ": " << error;
    return rendered && rows == height ? height : 0;
}

TEST(RenderBin, PictureTooLargeForDosMemoryIsCutAndSaysSo) {
    SKIP_WITHOUT_CORPUS();
    // 6,600 rows of 160 columns (2 MB): more than the viewer's line chain can hold.
    std::string row;
    for (int column = 0; column < 160; ++column) row += std::string("\xb1") + char(0x10 + column % 7);
    std::string file;
    for (int i = 0; i < 6600; ++i) file += row;
    testsupport::TempFolder folder;
    folder.write("HUGE.BIN", file);
    render::RenderOptions options;
    options.binWidth = 160;
    std::string cut;
    const int height = renderedHeight(folder.path() + "/HUGE.BIN", options, &cut);
    ASSERT_GT(height, 0);
    ASSERT_EQ(height % 16, 0);
    const int shown = height / 16;
    EXPECT_GT(shown, 1000);
    EXPECT_LT(shown, 6600);
    EXPECT_EQ(cut, "cut at " + render::withThousands(shown) + " of 6,600 rows: DOS memory is full");
    // A picture the line chain holds whole says nothing.
    std::string none = "unset";
    ASSERT_GT(renderedHeight(corpusFile("bin/DY-REVIV.BIN"), options, &none), 0);
    EXPECT_EQ(none, "");
}


TEST(RenderAnsi, BlankLinesAtTheEndAreLeftOutUnlessKept) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder folder;
    folder.write("TEXT.ANS", "A\r\nB\r\n\r\n\r\n");
    folder.write("BLANKS.ANS", std::string("A\r\n \xff\x00 \r\n", 9));  // spaces, FFh and NUL on black
    folder.write("BLUE.ANS", "A\r\n\x1b[44m \x1b[0m\r\n\r\n");  // a space on blue shows
    folder.write("NOTHING.ANS", "\r\n\r\n\r\n");
    struct Case {
        std::string path;
        uint8_t resolution;
        bool keepBlank;
        int height;
    };
    for (const Case& c : {Case{corpusFile("ansi/MOVE.ANS"), 0, false, 16}, Case{corpusFile("ansi/MOVE.ANS"), 0, true, 16016},
                          Case{corpusFile("ansi/MOVE.ANS"), 1, false, 8}, Case{corpusFile("ansi/MOVE.ANS"), 2, false, 2},
                          Case{folder.path() + "/TEXT.ANS", 0, false, 32}, Case{folder.path() + "/TEXT.ANS", 0, true, 80},
                          Case{folder.path() + "/BLANKS.ANS", 0, false, 16}, Case{folder.path() + "/BLUE.ANS", 0, false, 32},
                          Case{folder.path() + "/NOTHING.ANS", 0, false, 16},
                          // 640 x 480 stores cells, not pixels: a line of spaces is blank there too
                          Case{folder.path() + "/BLANKS.ANS", 4, false, 4}, Case{folder.path() + "/BLANKS.ANS", 5, false, 4},
                          Case{folder.path() + "/BLUE.ANS", 4, false, 8}}) {
        SCOPED_TRACE(c.path + " " + render::resolutionWords[c.resolution] + (c.keepBlank ? " keeping blanks" : ""));
        render::RenderOptions options;
        options.resolution = c.resolution;
        options.keepBlank = c.keepBlank;
        EXPECT_EQ(renderedHeight(c.path, options), c.height);
    }
    // What is left is the picture as it was: the kept render's first rows.
    render::RenderOptions keepText;
    keepText.keepBlank = true;
    Picture trimmed = renderOf(folder.path() + "/TEXT.ANS", render::RenderOptions{});
    Picture kept = renderOf(folder.path() + "/TEXT.ANS", keepText);
    ASSERT_TRUE(trimmed.ok && kept.ok);
    EXPECT_TRUE(std::equal(trimmed.rgb.begin(), trimmed.rgb.end(), kept.rgb.begin()));
    // Blank lines before the picture stay: SCROLL-W's picture is its last lines, and only
    // the empty line of the cursor below them goes.
    render::RenderOptions keep;
    keep.keepBlank = true;
    EXPECT_EQ(renderedHeight(corpusFile("ansi/SCROLL-W.ANS"), render::RenderOptions{}),
              renderedHeight(corpusFile("ansi/SCROLL-W.ANS"), keep) - 16);
}

TEST(RenderBin, ThumbnailIsTheViewersScreen) {
    SKIP_WITHOUT_CORPUS();
    render::RenderOptions thumb;
    thumb.resolution = 2;
    Picture rendered = renderOf(corpusFile("bin/SKARTTTL.BIN"), thumb);
    ASSERT_TRUE(rendered.ok) << rendered.error;
    EXPECT_EQ(rendered.width, 320);
    EXPECT_EQ(rendered.height, 200);
    EXPECT_GT(rendered.palette.size(), 16u);
    ViewerRun run = viewBin(corpusFile("bin/SKARTTTL.BIN"), 2, 0, "");
    ASSERT_EQ(run.screens.size(), 1u);
    Picture viewed;
    viewed.rgb = run.screens[0].frame.pixels;
    EXPECT_EQ(differingPixels(rendered, viewed), 0u);
}

TEST(RenderErrors, FilesThatShowNothingFailWithAReason) {
    testsupport::TempFolder folder;
    folder.write("EMPTY.ANS", "");
    folder.write("ZERO.BIN", withSauce("AB", 0, 0, 0));
    folder.makeFolder("DIR.ANS");
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& c : {Case{folder.path() + "/EMPTY.ANS", "empty"}, Case{folder.path() + "/ZERO.BIN", "0 columns"},
                          Case{folder.path() + "/DIR.ANS", "not a regular file"},
                          Case{folder.path() + "/GONE.ANS", "no such file"}}) {
        Picture p = renderOf(c.path, render::RenderOptions{});
        EXPECT_FALSE(p.ok) << c.path;
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << p.error;
    }
}

TEST(RenderNames, LongHostNamesOpenUnderTheirDosAlias) {
    testsupport::TempFolder folder;
    folder.write("a long picture name.ans", "\x1b[31mHello\r\n");
    folder.write("another long name.ans", "\x1b[32mOther\r\n");
    Picture p = renderOf(folder.path() + "/a long picture name.ans", render::RenderOptions{});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.height, 16);
    EXPECT_NE(std::count(p.rgb.begin(), p.rgb.end(), 0xAA0000u), 0) << "red: the first file's text";
}

// Files of each kind, with a long name, a SAUCE record with comments and a folder, from the
// folder they were zipped from and from the archive: the same pictures.
TEST(RenderArchive, AnEntryRendersAsTheFileItWasMadeFrom) {
    testsupport::TempFolder folder, packs;
    std::string body;
    for (int i = 0; i < 3 * 80; ++i) body += std::string("\xdb") + char(0x01 + i % 15);
    folder.write("BIN/COMMENTS.BIN", body + "\x1a" + "COMNT" + std::string(128, ' ') + withSauce("", 40, 0, 2).substr(1));
    folder.write("a long picture name.ans", withSauce(blinkingBody(), 1, 0, 1));
    folder.write("another long name.ans", "\x1b[32mOther\r\n");
    std::ifstream rip(VV_SOURCE_DIR "/demo/RIP/SHAPES.RIP", std::ios::binary);
    folder.write("RIP/SHAPES.RIP", std::string(std::istreambuf_iterator<char>(rip), {}));
    const std::string zip = packs.path() + "/PACK.ZIP";
    testsupport::zipFolder(folder.path(), zip);
    for (const char* entry : {"BIN/COMMENTS.BIN", "a long picture name.ans", "RIP/SHAPES.RIP"}) {
        SCOPED_TRACE(entry);
        Picture fromFolder = renderOf(folder.path() + "/" + entry, render::RenderOptions{});
        Picture fromArchive = renderOf(render::ArtSource{zip, entry}, render::RenderOptions{});
        ASSERT_TRUE(fromFolder.ok) << fromFolder.error;
        ASSERT_TRUE(fromArchive.ok) << fromArchive.error;
        EXPECT_EQ(fromArchive.width, fromFolder.width);
        EXPECT_EQ(fromArchive.height, fromFolder.height);
        EXPECT_TRUE(fromArchive.rgb == fromFolder.rgb);
    }
    EXPECT_EQ(renderOf(render::ArtSource{zip, "BIN/COMMENTS.BIN"}, render::RenderOptions{}).height, 3 * 16);
}

TEST(RenderArchive, EntriesThatCannotBeRenderedSayWhy) {
    testsupport::TempFolder packs;
    testsupport::ZipItem secret{"SECRET.ANS", "hidden"};
    secret.encrypted = true;
    const std::string zip = packs.path() + "/PACK.ZIP";
    testsupport::writeBytes(zip, testsupport::makeZip({{"EMPTY.ANS", ""}, {"ART/A.ANS", "a"}, secret}));
    packs.write("NOTZIP.ZIP", "plain text");
    struct Case {
        render::ArtSource source;
        const char* reason;
    };
    for (const Case& c : {Case{{zip, "EMPTY.ANS"}, "the file is empty"}, Case{{zip, "NONE.ANS"}, "no such file in the archive"},
                          Case{{zip, "ART"}, "no such file in the archive"},
                          Case{{zip, "A.ANS/ART"}, "no such file in the archive"},
                          Case{{zip, "SECRET.ANS"}, "left out of the archive: encrypted"},
                          Case{{packs.path() + "/NOTZIP.ZIP", "A.ANS"}, "cannot open the archive: not a ZIP archive"}}) {
        Picture p = renderOf(c.source, render::RenderOptions{});
        EXPECT_FALSE(p.ok) << c.source.name();
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.source.name() << ": " << p.error;
    }
}

TEST(RenderPng, FailedRenderLeavesNoFileAndGoodOneIsComplete) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder folder;
    folder.write("EMPTY.ANS", "");
    std::string error;
    std::string out = folder.path() + "/out.png";
    EXPECT_FALSE(render::renderToPng(folder.path() + "/EMPTY.ANS", out, render::RenderOptions{}, error));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(render::renderToPng(corpusFile("ansi/BLINK.ANS"), folder.path() + "/none/x.png",
                                     render::RenderOptions{}, error));
    EXPECT_EQ(error, "cannot write '" + folder.path() + "/none/x.png': No such file or directory");
    ASSERT_TRUE(render::renderToPng(corpusFile("ansi/BLINK.ANS"), out, render::RenderOptions{}, error)) << error;
    EXPECT_TRUE(fs::exists(out));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder.path())) files += e.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0u);  // no temporary left behind
}

}  // namespace
}  // namespace rendertest
