// The SAUCE record's display hints in the render: the font of a code page, 50 rows, the
// EGA's font and lines, 8-dot letter spacing and the 4:3 stretch, each against what the
// same file gives without the hint, and a golden picture of each.
#include <gtest/gtest.h>

#include <string>

#include "host/codepage/codepage_fonts.h"
#include "render_fixture.h"
#include "support/golden.h"
#include "support/test_machine.h"

namespace rendertest {
namespace {

// Letters of the upper half in two colours, then boxes and blocks that must join.
const std::string ansiText =
    "\x1B[0;37mUpper half: \x80\x81\x82\x83\x84\x85\x86\x87 \x9B\x9C\x9D\x9E\x9F \xA0\xA1\xA2\xA3\xA4\xA5\r\n"
    "\x1B[1;33;44m\xD0\xD1\xD2\xD5\xD6\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\x1B[0m "
    "\xC9\xCD\xCD\xBB \xDA\xC4\xBF \xB0\xB1\xB2\xDB\r\n";
const std::string pcboardText =
    "@X07Upper half: \x80\x81\x82\x83\x84\x85\x86\x87 \x9B\x9C\x9D\x9E\x9F \xA0\xA1\xA2\xA3\xA4\xA5\r\n"
    "@X1E\xD0\xD1\xD2\xD5\xD6\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB@X07 "
    "\xC9\xCD\xCD\xBB \xDA\xC4\xBF \xB0\xB1\xB2\xDB\r\n";

std::string withSauceHints(const std::string& body, uint8_t fileType, uint8_t flags, const std::string& font) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r[94] = 1;
    r[95] = char(fileType);
    r[96] = 80;
    r[105] = char(flags);
    r.replace(106, font.size(), font);
    return body + "\x1A" + r;
}

void expectGolden(const std::string& name, const Picture& p) {
    pc::vga::Frame frame;
    frame.width = p.width;
    frame.height = p.height;
    frame.pixels = p.rgb;
    testsupport::expectGoldenFrame(std::string(VV_TEST_DIR) + "/golden", name, frame);
}

struct HintCase {
    const char* file;    // its extension chooses ANSI (1) or PCBoard (4)
    uint8_t flags;
    const char* font;
    int width, height;   // of the picture
    bool differsFromPlain;  // from the same file with no font and flags 0, size apart
};

TEST(RenderHints, EachHintShowsInThePicture) {
    const HintCase cases[] = {
        {"CP850.ANS", 0, "IBM VGA 850", 720, 32, true},
        {"CP866.ANS", 0, "IBM VGA 866", 720, 32, true},
        {"VGA50.ANS", 0, "IBM VGA50 737", 720, 16, true},     // 80 x 50 in 8x8 cells
        {"EIGHTDOT.ANS", 0x02, "IBM VGA", 640, 32, true},      // 8-dot letter spacing
        {"STRETCH.ANS", 0x08, "IBM VGA", 720, 43, true},        // 32 rows x 27/20
        {"EGA852.PCB", 0, "IBM EGA 852", 640, 28, true},       // 8x14 in 350 lines
        {"EGA43.PCB", 0x08, "IBM EGA43", 640, 21, true},       // 8x8 in 350 lines: 16 x 48/35
        {"SQUARE.ANS", 0x10, "IBM VGA 437", 720, 32, false},   // square pixels and 437: as without
        {"AMIGA.ANS", 0, "Amiga Topaz 1", 720, 32, false},     // not an IBM font: the VGA's
    };
    testsupport::TempFolder folder;
    folder.write("PLAIN.ANS", ansiText);
    folder.write("PLAIN.PCB", pcboardText);
    const Picture plainAnsi = renderOf(folder.path() + "/PLAIN.ANS", render::RenderOptions());
    const Picture plainPcb = renderOf(folder.path() + "/PLAIN.PCB", render::RenderOptions());
    ASSERT_TRUE(plainAnsi.ok && plainPcb.ok) << plainAnsi.error << plainPcb.error;
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = c.file;
        const bool pcboard = name.find(".PCB") != std::string::npos;
        folder.write(name, withSauceHints(pcboard ? pcboardText : ansiText, pcboard ? 4 : 1, c.flags, c.font));
        const Picture p = renderOf(folder.path() + "/" + name, render::RenderOptions());
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        const Picture& plain = pcboard ? plainPcb : plainAnsi;
        const bool sameSize = p.width == plain.width && p.height == plain.height;
        EXPECT_EQ(!sameSize || differingPixels(p, plain) > 0, c.differsFromPlain);
        if (c.differsFromPlain) expectGolden("hint-" + name, p);
    }
}

TEST(RenderHints, OptionsDecideOverTheRecord) {
    testsupport::TempFolder folder;
    folder.write("PLAIN.ANS", ansiText);
    folder.write("HINTED.ANS", withSauceHints(ansiText, 1, 0x02 | 0x08, "IBM VGA 850"));
    render::RenderOptions asPlain;
    asPlain.codePage = 437;
    asPlain.nineDot = true;
    asPlain.aspect = 0;
    const Picture plain = renderOf(folder.path() + "/PLAIN.ANS", render::RenderOptions());
    const Picture overridden = renderOf(folder.path() + "/HINTED.ANS", asPlain);
    ASSERT_TRUE(plain.ok && overridden.ok);
    EXPECT_EQ(overridden.width, plain.width);
    EXPECT_EQ(overridden.height, plain.height);
    EXPECT_EQ(differingPixels(overridden, plain), 0u);
    // --codepage on a file without a record is that page's font, as the record would give it.
    render::RenderOptions by850;
    by850.codePage = 850;
    render::RenderOptions nineSquare;
    nineSquare.nineDot = true;
    nineSquare.aspect = 0;
    const Picture chosen = renderOf(folder.path() + "/PLAIN.ANS", by850);
    const Picture hinted = renderOf(folder.path() + "/HINTED.ANS", nineSquare);
    ASSERT_TRUE(chosen.ok && hinted.ok);
    EXPECT_EQ(differingPixels(chosen, hinted), 0u);
    // A 50-row font does not override --resolution.
    render::RenderOptions given;
    given.resolutionGiven = true;
    folder.write("FIFTY.ANS", withSauceHints(ansiText, 1, 0, "IBM VGA50"));
    const Picture fifty = renderOf(folder.path() + "/FIFTY.ANS", given);
    ASSERT_TRUE(fifty.ok);
    EXPECT_EQ(fifty.height, 32);
    // A binary-text picture of 3 rows whose record names a 50-row font: the viewer's 80 x 50.
    std::string record(128, '\0');
    record.replace(0, 7, "SAUCE00");
    record[94] = 5;
    record[95] = 40;
    record.replace(106, 9, "IBM VGA50");
    folder.write("FIFTY.BIN", std::string(3 * 160, '\x1E') + "\x1A" + record);
    const Picture bin = renderOf(folder.path() + "/FIFTY.BIN", render::RenderOptions());
    ASSERT_TRUE(bin.ok) << bin.error;
    EXPECT_EQ(bin.height, 3 * 8);
}

TEST(RenderHints, CodePageReachesEveryKindOfPicture) {
    // ANSI through its viewer, BIN through its own, PCBoard as cells: each in 866 shows
    // Cyrillic А (drawn as A) where 437 has Ç.
    testsupport::TempFolder folder;
    folder.write("A.ANS", "\x80");
    folder.write("A.PCB", "\x80");
    folder.write("A.BIN", std::string("\x80\x07") + std::string(158, '\0'));
    folder.write("L.ANS", "A");
    render::RenderOptions cyrillic;
    cyrillic.codePage = 866;
    cyrillic.binWidth = 80;
    const Picture letter = renderOf(folder.path() + "/L.ANS", render::RenderOptions());
    ASSERT_TRUE(letter.ok);
    for (const char* file : {"A.ANS", "A.PCB", "A.BIN"}) {
        SCOPED_TRACE(file);
        const Picture p = renderOf(folder.path() + "/" + file, cyrillic);
        ASSERT_TRUE(p.ok) << p.error;
        const int dots = p.width / 80;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(p.rgb[size_t(y * p.width + x)] != 0, letter.rgb[size_t(y * letter.width + x)] != 0)
                    << "dot " << x << "," << y << " of " << dots << "-dot cells";
    }
}

}  // namespace
}  // namespace rendertest
