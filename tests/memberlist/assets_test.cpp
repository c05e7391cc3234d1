// The intro's constant data: glyphs and their bindings, palettes, pictures and their
// bands, the four scroller texts and the closing screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "memberlist/0195_gfx.h"
#include "memberlist/8x8font.h"
#include "memberlist/95_exit.h"
#include "memberlist/int10tst.h"
#include "memberlist/loader.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"

using namespace intro;

namespace {

const uint8_t* glyphOf(int code) {
    for (const FontGlyph& g : fontGlyphs)
        if (g.code == code) return g.bits;
    return nullptr;
}

// A glyph drawn as rows of '#' and '.', joined by " / ".
std::string drawing(const uint8_t* glyph) {
    std::string s;
    for (int y = 0; y < 8; ++y) {
        if (y) s += " / ";
        for (int x = 0; x < 8; ++x) s += glyph[8 * y + x] ? '#' : '.';
    }
    return s;
}

bool inkInColumn(const uint8_t* glyph, int x) {
    for (int y = 0; y < 8; ++y)
        if (glyph[8 * y + x]) return true;
    return false;
}
bool inkInRow(const uint8_t* glyph, int y) {
    for (int x = 0; x < 8; ++x)
        if (glyph[8 * y + x]) return true;
    return false;
}

TEST(IntroFont, HasExactlyTheSixtyEightGlyphs) {
    std::set<int> expected;
    for (int c = 32; c <= 95; ++c) expected.insert(c);
    for (int c : {124, 249, 250, 253}) expected.insert(c);
    std::set<int> actual;
    for (const FontGlyph& g : fontGlyphs) actual.insert(g.code);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(fontGlyphCount, 68);
}

struct ExampleGlyph {
    const uint8_t* glyph;
    const char* rows;
};

TEST(IntroFont, ExampleGlyphsAreExactlyAsDrawn) {
    const ExampleGlyph examples[] = {
        {char65, ".#####.. / #.....#. / #.....#. / #.....#. / #######. / #.....#. / #.....#. / #.....#."},
        {char33, "...##... / ..####.. / ..####.. / ...##... / ...##... / ........ / ...##... / ...##..."},
        {char39, "...###.. / ...###.. / ...###.. / ..###... / ........ / ........ / ........ / ........"},
        {char249, "........ / ..###... / .#####.. / .#####.. / .#####.. / .#####.. / ..###... / ........"},
        {char253, ".####... / ....#... / .####... / .#...... / .####... / ........ / ........ / ........"},
        {char32, "........ / ........ / ........ / ........ / ........ / ........ / ........ / ........"},
    };
    for (const ExampleGlyph& e : examples) EXPECT_EQ(drawing(e.glyph), e.rows);
}

TEST(IntroFont, InkIsFFhInTheLeftmostColumnAndFEhElsewhere) {
    for (const FontGlyph& g : fontGlyphs)
        for (int i = 0; i < 64; ++i) {
            uint8_t v = g.bits[i];
            SCOPED_TRACE("glyph " + std::to_string(g.code) + " byte " + std::to_string(i));
            EXPECT_TRUE(v == 0 || v == (i % 8 == 0 ? 0xFF : 0xFE));
        }
}

TEST(IntroFont, LettersAndDigitsFillColumnsZeroToSixAndAllRows) {
    for (int c = '0'; c <= 'Z'; ++c) {
        if (c > '9' && c < 'A') continue;
        const uint8_t* g = glyphOf(c);
        SCOPED_TRACE(std::string("glyph ") + char(c));
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(inkInColumn(g, 7));
        EXPECT_TRUE(inkInRow(g, 0));
        EXPECT_TRUE(inkInRow(g, 7));
        if (c == '1') {
            for (int x = 0; x < 8; ++x) EXPECT_EQ(inkInColumn(g, x), x == 2) << "column " << x;
        } else {
            EXPECT_TRUE(inkInColumn(g, 0));
            EXPECT_TRUE(inkInColumn(g, 6));
        }
    }
}

TEST(IntroFont, OnlyFiveGlyphsReachIntoColumnSeven) {
    const std::set<int> wide{'#', '%', '(', '/', '<'};
    for (const FontGlyph& g : fontGlyphs)
        EXPECT_EQ(inkInColumn(g.bits, 7), wide.count(g.code) == 1) << "glyph " << g.code;
}

// The glyph table lives in emulated memory: boot a PC and load the program's image.
class IntroImage : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        resetProgramState();
        ASSERT_TRUE(loadImage());
    }
};

TEST_F(IntroImage, InitFontBindsExactlyTheTabledCharacters) {
    std::map<int, const uint8_t*> expected;
    for (int c = 32; c <= 38; ++c) expected[c] = glyphOf(c);
    for (int c = 40; c <= 46; ++c) expected[c] = glyphOf(c);
    for (int c = 48; c <= 91; ++c) expected[c] = glyphOf(c);
    expected[']'] = char93;
    expected['^'] = char39;
    expected['`'] = char253;
    expected['~'] = char249;
    ASSERT_EQ(expected.size(), 62u);

    init_font();
    for (int c = 0; c < 256; ++c) {
        auto it = expected.find(c);
        if (it == expected.end()) {
            EXPECT_TRUE(FontChar[c].isNull()) << "code " << c;
        } else {
            EXPECT_EQ(FontChar[c], farAddress(it->second)) << "code " << c;
            EXPECT_FALSE(FontChar[c].isNull()) << "code " << c;
        }
    }
}

TEST_F(IntroImage, UnboundCharactersIncludeTheOnesWithGlyphsOfTheirOwn) {
    init_font();
    for (int c : {int('\''), int('/'), int('\\'), int('_'), int('|'), int('a'), int('z'), int('{'), 127, 0, 31, 249, 250, 253})
        EXPECT_TRUE(FontChar[c].isNull()) << "code " << c;
}

TEST_F(IntroImage, EveryConstantLiesInEmulatedMemoryAsCompiled) {
    std::vector<std::pair<const void*, size_t>> objects = {
        {s95_2_pal, 768}, {s95_3_pal, 768}, {s95_4_pal, 768}, {s95_5_pal, 768},
        {s95_2_a, 32000}, {s95_2_b, 32000}, {s95_3_a, 32000}, {s95_3_b, 32000},
        {s95_4_a, 32000}, {s95_4_b, 32000}, {s95_5_a, 32000}, {s95_5_b, 32000},
        {scrText, 575},   {gsText, 324},    {codText, 176},   {sitText, 1140}};
    for (const FontGlyph& g : fontGlyphs) objects.push_back({g.bits, 64});
    std::set<uint32_t> starts;
    for (auto [object, bytes] : objects) {
        pc::FarPtr at = farAddress(object);
        ASSERT_FALSE(at.isNull());
        EXPECT_EQ(at.offset, 0);
        EXPECT_LT(at.linear() + bytes, pc::videoFirst);
        starts.insert(at.linear());
        std::vector<uint8_t> copy(bytes);
        pc::copyToHost(copy.data(), at, uint32_t(bytes));
        EXPECT_EQ(std::memcmp(copy.data(), object, bytes), 0);
    }
    EXPECT_EQ(starts.size(), objects.size());
    EXPECT_TRUE(farAddress(END_SCR).isNull());  // puttext reads it from the program's near data
}

TEST_F(IntroImage, LoadingFailsWhenTheArenaIsTooSmall) {
    pc::BootConfig small = defaultConfig();
    small.dos.arenaLast = uint16_t(small.dos.arenaFirst + 0x1000);  // 64 KiB
    bootWith(small);
    EXPECT_FALSE(loadImage());
    EXPECT_TRUE(farAddress(s95_2_a).isNull());
}

struct PictureCase {
    const char* name;
    const uint8_t* palette;
    const uint8_t* upper;
    const uint8_t* lower;
    bool bottomBand;
};

const PictureCase pictureCases[] = {
    {"s95_2", s95_2_pal, s95_2_a, s95_2_b, true},
    {"s95_3", s95_3_pal, s95_3_a, s95_3_b, false},
    {"s95_4", s95_4_pal, s95_4_a, s95_4_b, true},
    {"s95_5", s95_5_pal, s95_5_a, s95_5_b, false},
};

class IntroPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    uint8_t pixel(int x, int y) const {
        const PictureCase& c = GetParam();
        return y < 100 ? c.upper[y * 320 + x] : c.lower[(y - 100) * 320 + x];
    }
};

TEST_P(IntroPicture, PaletteIsSixBitWithBlackZeroAndWhiteTwoFiftyFive) {
    const uint8_t* pal = GetParam().palette;
    for (int i = 0; i < 768; ++i) EXPECT_LE(pal[i], 63) << "byte " << i;
    EXPECT_EQ(pal[0] | pal[1] | pal[2], 0);
    EXPECT_EQ(pal[765], 63);
    EXPECT_EQ(pal[766], 63);
    EXPECT_EQ(pal[767], 63);
}

TEST_P(IntroPicture, LeavesItsScrollerBandBlack) {
    int firstRow = GetParam().bottomBand ? 186 : 0;
    int lastRow = GetParam().bottomBand ? 198 : 13;
    int lastColumnZeroRow = GetParam().bottomBand ? 199 : 14;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 0) << "x " << x << " y " << y;
    for (int y = firstRow; y <= lastColumnZeroRow; ++y) EXPECT_EQ(pixel(0, y), 0) << "row " << y;
}

TEST_P(IntroPicture, IsAPictureNotAnEmptyScreen) {
    std::set<uint8_t> used;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) used.insert(pixel(x, y));
    EXPECT_GT(used.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, IntroPicture, ::testing::ValuesIn(pictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    const char* text;
    size_t length;
    bool upperCaseInSource;
    const char* characters;  // besides letters of the source's case
};

const TextCase textCases[] = {
    {"scr_str", scrText, 574, true, "0123456789 !&,.:^~`"},
    {"gsstring", gsText, 323, true, " .~`"},
    {"codstring", codText, 175, false, " !.<>~"},
    {"sitstring", sitText, 1139, false, "0123456789 .:<>?[]^~`"},
};

class IntroText : public ::testing::TestWithParam<TextCase> {};

TEST_P(IntroText, HasItsLengthAndCharacterSet) {
    const TextCase& c = GetParam();
    std::string text = c.text;
    EXPECT_EQ(text.size(), c.length);
    for (char ch : text) {
        bool letter = c.upperCaseInSource ? (ch >= 'A' && ch <= 'Z') : (ch >= 'a' && ch <= 'z');
        EXPECT_TRUE(letter || std::strchr(c.characters, ch)) << "character '" << ch << "'";
    }
}

TEST_P(IntroText, EndsWithAPauseOfFullStopsAndNoRunIsLongerThanSixtyEight) {
    std::string text = GetParam().text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '.');
    EXPECT_EQ(text.substr(text.size() - 4), "....");
    size_t run = 0, longest = 0;
    for (char ch : text) {
        run = ch == '.' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 68u);
}

TEST_P(IntroText, KeepsTheConventions) {
    std::string text = GetParam().text;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '~') {  // list separators stand between blanks
            ASSERT_TRUE(i > 0 && i + 1 < text.size());
            EXPECT_EQ(text.substr(i - 1, 3), " ~ ") << "at " << i;
        }
        if (ch == '^' || ch == '`') {  // an apostrophe inside a word; a raised 2 after a nickname
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[i - 1]))) << "at " << i;
        }
    }
}

TEST_P(IntroText, EveryCharacterHasAGlyphOnceUpperCased) {
    std::set<char> bound;
    for (int c = 32; c <= 38; ++c) bound.insert(char(c));
    for (int c = 40; c <= 46; ++c) bound.insert(char(c));
    for (int c = 48; c <= 91; ++c) bound.insert(char(c));
    for (char c : {']', '^', '`', '~'}) bound.insert(c);
    for (char ch : std::string(GetParam().text)) {
        char shown = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(bound.count(shown)) << "character '" << ch << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, IntroText, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntroImage, UpperCasedTextsHaveGlyphsInTheLoadedTable) {
    init_font();
    for (const char* text : {scrText, gsText, codText, sitText})
        for (const char* p = text; *p; ++p)
            EXPECT_FALSE(FontChar[uint8_t(std::toupper(static_cast<unsigned char>(*p)))].isNull()) << *p;
}

TEST(IntroTexts, SiteListHasBoardEntriesWithAreaCodes) {
    std::string text = sitText;
    size_t entries = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        size_t close = text.find('>', at);
        ASSERT_NE(close, std::string::npos);
        size_t code = text.find('[', close);
        ASSERT_NE(code, std::string::npos);
        // "[ddd]" after the board's name
        EXPECT_EQ(text[code + 4], ']');
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[code + size_t(i)])));
        ++entries;
    }
    EXPECT_GE(entries, 10u);
    EXPECT_NE(text.find("[member boards]"), std::string::npos);
}

std::string screenRow(int row) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += char(END_SCR[(row * 80 + c) * 2]);
    return s;
}

TEST(IntroClosingScreen, HasItsFourRowsPaddedWithBlanks) {
    auto padded = [](std::string s) { return s.append(80 - s.size(), ' '); };
    EXPECT_EQ(screenRow(0), padded("VORNAX Member List"));
    EXPECT_EQ(screenRow(1), padded("Version 01.95"));
    EXPECT_EQ(screenRow(3), padded("\"Be a sprot, 'kay?\""));
    std::string credit = screenRow(2);
    EXPECT_EQ(credit.substr(0, 16), "Coding & Art By ");
    EXPECT_NE(credit[16], ' ');  // the author's nickname follows
}

TEST(IntroClosingScreen, AttributesFollowTheCaseRule) {
    for (int cell = 0; cell < 320; ++cell) {
        char ch = char(END_SCR[cell * 2]);
        bool dim = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ' ';
        EXPECT_EQ(END_SCR[cell * 2 + 1], dim ? 0x01 : 0x09) << "cell " << cell << " '" << ch << "'";
    }
}

}  // namespace
