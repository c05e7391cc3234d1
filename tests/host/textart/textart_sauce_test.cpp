// The SAUCE record's fields and display hints as the render reads them: font names, letter
// spacing and aspect flags, type names, and the record's text fields and comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/textart/sauce_hints.h"
#include "host/textart/sauce_info.h"

namespace textart {
namespace {

// Every case's name goes through fontHint. "IBM VGA" alone gives code page 437 and 16-pixel cells
// on 25 rows. A space and a number after it, such as " 850", sets the code page. VGA50 and EGA43
// give 8-pixel cells on 50 or 43 rows. Names that differ in case, spacing or digits fall back to
// the default row.
TEST(SauceHints, FontNames) {
    struct Case {
        const char* name;
        bool ibm;
        int codePage, charHeight, rows;
        bool graphics, ega;
    };
    const Case cases[] = {
        {"IBM VGA", true, 437, 16, 25, false, false},
        {"IBM VGA 850", true, 850, 16, 25, false, false},
        {"IBM VGA50", true, 437, 8, 50, false, false},
        {"IBM VGA50 866", true, 866, 8, 50, false, false},
        {"IBM VGA25G", true, 437, 16, 25, true, false},
        {"IBM VGA25G 852", true, 852, 16, 25, true, false},
        {"IBM EGA", true, 437, 14, 25, false, true},
        {"IBM EGA 737", true, 737, 14, 25, false, true},
        {"IBM EGA43", true, 437, 8, 43, false, true},
        {"IBM EGA43 869", true, 869, 8, 43, false, true},
        {"IBM VGA 1125", true, 1125, 16, 25, false, false},
        // Not IBM fonts, or not names of them: the default VGA font.
        {"Amiga Topaz 2+", false, 437, 16, 25, false, false},
        {"IBM VGA850", false, 437, 16, 25, false, false},
        {"IBM VGA 85x", false, 437, 16, 25, false, false},
        {"IBM VGA ", false, 437, 16, 25, false, false},
        {"IBM VGA 1234567", false, 437, 16, 25, false, false},
        {"ibm vga", false, 437, 16, 25, false, false},
        {"", false, 437, 16, 25, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontHint hint = fontHint(c.name);
        // named follows only whether the string is non-empty: "ibm vga" and "IBM VGA 85x" are
        // named but not ibm, and only "" is unnamed.
        EXPECT_EQ(hint.named, c.name[0] != 0);
        EXPECT_EQ(hint.ibm, c.ibm);
        EXPECT_EQ(hint.codePage, c.codePage);
        EXPECT_EQ(hint.charHeight, c.charHeight);
        EXPECT_EQ(hint.rows, c.rows);
        EXPECT_EQ(hint.graphics, c.graphics);
        EXPECT_EQ(hint.ega, c.ega);
    }
}

// For example, flags 0x13 gives spacing (19 >> 1) & 3 = 1, which is EightDots, and aspect (19 >>
// 3) & 3 = 2, which is Square.
TEST(SauceHints, FlagsEveryValue) {
    // Bit 0 is iCE colours and stays out of the way; bits 5-7 are not hints.
    for (int flags = 0; flags < 256; ++flags) {
        SCOPED_TRACE(flags);
        // In either two-bit field, the value 3 is expected to read as Unset, the same as 0.
        const int spacing = (flags >> 1) & 3, aspect = (flags >> 3) & 3;
        EXPECT_EQ(letterSpacing(uint8_t(flags)), spacing == 1   ? LetterSpacing::EightDots
                                                 : spacing == 2 ? LetterSpacing::NineDots
                                                                : LetterSpacing::Unset);
        EXPECT_EQ(aspectHint(uint8_t(flags)), aspect == 1   ? AspectHint::Stretch
                                              : aspect == 2 ? AspectHint::Square
                                                            : AspectHint::Unset);
    }
}

// Data type 1 takes both font and flags for file types 0-2, 4 and 5, but not for 3 or 6. Pair 5/80
// takes both, pair 6/0 takes flags only, and data types 0, 2 and 7 take neither.
TEST(SauceHints, WhichTypesTakeThem) {
    struct Case {
        uint8_t dataType, fileType;
        bool font, flags;
    };
    const Case cases[] = {{1, 0, true, true},   {1, 1, true, true},   {1, 2, true, true},    {1, 3, false, false},
                          {1, 4, true, true},   {1, 5, true, true},   {1, 6, false, false},  {5, 80, true, true},
                          {6, 0, false, true},  {2, 1, false, false}, {0, 0, false, false}, {7, 0, false, false}};
    for (const Case& c : cases) {
        // The types are printed as int because a uint8_t would stream as a character.
        EXPECT_EQ(takesDisplayHints(c.dataType, c.fileType), c.font) << int(c.dataType) << "/" << int(c.fileType);
        EXPECT_EQ(takesDisplayFlags(c.dataType, c.fileType), c.flags) << int(c.dataType) << "/" << int(c.fileType);
    }
}

// A number with no name gives "type N". For the pairs 5/80 and 6/0 the file type name is expected
// to be empty.
TEST(SauceHints, TypeNames) {
    EXPECT_EQ(dataTypeName(1), "Character");
    EXPECT_EQ(dataTypeName(5), "BinaryText");
    EXPECT_EQ(dataTypeName(6), "XBin");
    EXPECT_EQ(dataTypeName(9), "type 9");
    EXPECT_EQ(fileTypeName(1, 1), "ANSi");
    EXPECT_EQ(fileTypeName(1, 8), "TundraDraw");
    EXPECT_EQ(fileTypeName(1, 9), "type 9");
    EXPECT_EQ(fileTypeName(2, 10), "PNG");
    EXPECT_EQ(fileTypeName(4, 24), "IT");
    EXPECT_EQ(fileTypeName(7, 0), "ZIP");
    EXPECT_EQ(fileTypeName(5, 80), "");
    EXPECT_EQ(fileTypeName(6, 0), "");
}

// Builds a 128-byte record from a zero-filled buffer. The title is written at offset 7 for its own
// length, so a 35-character title ends just before the author field at 42.
std::string record(const std::string& title, uint8_t comments) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, title.size(), title);
    // The trailing blanks are expected to be trimmed, since the test reads back info.author as
    // "Author".
    r.replace(42, 8, "Author  ");  // blank padding
    r.replace(62, 5, "Group");
    r.replace(82, 8, "19960514");
    // The size is read low byte first: 0x34 then 0x12 gives fileSize 0x1234.
    r[90] = char(0x34);
    r[91] = char(0x12);
    r[94] = 1;
    r[95] = 1;
    // Offsets 96 and 98 come back as typeInfo[0] = 80 and typeInfo[1] = 25.
    r[96] = 80;
    r[98] = 25;
    r[104] = char(comments);
    // 0x13 is also the flags value traced in FlagsEveryValue: eight-dot letters and a square
    // aspect.
    r[105] = 0x13;
    r.replace(106, 11, "IBM VGA 850");
    return r;
}

TEST(SauceInfo, TextFieldsDateSizeAndComments) {
    const std::string body = "picture";
    // The block is "COMNT" plus two 64-byte lines. "first line" is padded with 54 spaces and
    // "second" with 58 NULs, and both pads are expected to be trimmed.
    const std::string comment = "COMNT" + std::string("first line") + std::string(54, ' ') + std::string("second") +
                                std::string(58, '\0');
    // The file is laid out as body, the 0x1A mark, the comment block, then the record counting 2
    // comments. contentEnd must equal body.size(), so the mark and everything after it are left
    // out.
    const std::string file = body + "\x1A" + comment + record(std::string(35, 'T'), 2);
    const SauceInfo info = readSauceInfo(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ASSERT_TRUE(info.present);
    EXPECT_EQ(info.version, "00");
    EXPECT_EQ(info.title, std::string(35, 'T'));
    EXPECT_EQ(info.author, "Author");
    EXPECT_EQ(info.group, "Group");
    EXPECT_EQ(info.date, "19960514");
    EXPECT_EQ(info.fileSize, 0x1234u);
    EXPECT_EQ(info.typeInfo[0], 80);
    EXPECT_EQ(info.typeInfo[1], 25);
    EXPECT_EQ(info.flags, 0x13);
    EXPECT_EQ(info.font, "IBM VGA 850");
    EXPECT_EQ(info.commentLines, (std::vector<std::string>{"first line", "second"}));
    EXPECT_EQ(info.contentEnd, body.size());
    // A record that counts comments the file does not hold: no lines, the record alone cut off.
    const std::string missing = body + record("T", 3);
    const SauceInfo without = readSauceInfo(reinterpret_cast<const uint8_t*>(missing.data()), missing.size());
    EXPECT_TRUE(without.commentLines.empty());
    EXPECT_EQ(without.comments, 3);
    EXPECT_EQ(without.contentEnd, body.size());
}

}  // namespace
}  // namespace textart
