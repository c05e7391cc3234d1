// The input line: what typing shows and stores, the width limit, Backspace, Esc, keys
// without characters, the cursor, and no writes past the buffer or the field.
#include <cstring>

#include "screen_kit_fixtures.h"
#include "vornview/kit/screen_kit.h"

namespace {

using namespace kittest;

// One typing scenario: the field width, the keys queued before inputLine runs, and the expected
// buffer and screen.
struct InputCase {
    const char* name;
    int width;
    std::vector<uint16_t> keys;
    const char* text;  // what the buffer holds afterwards
    const char* shown;  // the field on the screen afterwards (width cells)
};

// Builds a keyboard word with the character in the low byte. The high byte is 10h plus the
// position in "qwertyuiop", or 1Eh for any other letter. For example, 'e' is at index 2, giving
// 12h, so letter('e') is 1265h.
uint16_t letter(char c) {
    static const char* keys = "qwertyuiop";
    const char* q = std::strchr(keys, c);
    return uint16_t(((q ? 0x10 + (q - keys) : 0x1E) << 8) | uint8_t(c));
}

class InputLineTest : public KitTest, public ::testing::WithParamInterface<InputCase> {};

// The field is at 1-based column 25, row 6 with attribute 09h. The buffer is pre-filled with 7Eh
// so that any byte written past the text shows up.
TEST_P(InputLineTest, StoresAndShows) {
    const InputCase& k = GetParam();
    fillGuard();
    std::vector<uint8_t> before = screenBytes();
    for (uint16_t key : k.keys) typeKey(key);
    char buffer[80];
    std::memset(buffer, 0x7E, sizeof buffer);
    shell::inputLine(25, 6, k.width, buffer, 0x09);
    EXPECT_STREQ(buffer, k.text) << k.name;
    // Up to width characters plus the terminator may be written, so guard checks start at index
    // width + 1.
    for (size_t i = size_t(k.width) + 1; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x7E) << k.name << ": guard byte " << i;
    EXPECT_EQ(textAt(25, 6, k.width), k.shown) << k.name;
    for (int c = 25; c < 25 + k.width; ++c) EXPECT_EQ(attrAt(c, 6), 0x09) << k.name;
    std::vector<uint8_t> after = screenBytes();
    // 4000 bytes is 80 x 25 cells of two bytes each. Row 6, column 25 is cell (6-1)*80 + 24 = 424.
    // Everything outside the field's cells must be byte-identical.
    for (int i = 0; i < 4000; ++i) {
        int cell = i / 2;
        bool field = cell >= (6 - 1) * 80 + 24 && cell < (6 - 1) * 80 + 24 + k.width;
        if (!field) {
            ASSERT_EQ(after[size_t(i)], before[size_t(i)]) << k.name << ": cell " << cell;
        }
    }
    // Every queued key, Enter or Esc included, must have been consumed.
    EXPECT_TRUE(bufferEmpty());
}

// Lower-case letters are stored and shown in upper case. In width 12, the 13th letter is dropped.
// The 64-wide case types only 14 letters, and the rest of the field shows as blanks.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputLineTest,
    ::testing::Values(
        InputCase{"abc shows and stores ABC", 12, {letter('a'), letter('b'), letter('c'), keyEnter}, "ABC", "ABC         "},
        InputCase{"a thirteenth character does nothing", 12,
                  {letter('q'), letter('w'), letter('e'), letter('r'), letter('t'), letter('y'), letter('u'), letter('i'),
                   letter('o'), letter('p'), letter('q'), letter('w'), letter('e'), keyEnter},
                  "QWERTYUIOPQW", "QWERTYUIOPQW"},
        InputCase{"Backspace on an empty line does nothing", 12, {keyBackspace, keyBackspace, letter('a'), keyEnter}, "A",
                  "A           "},
        InputCase{"Backspace removes the last character", 12, {letter('a'), letter('b'), keyBackspace, letter('c'), keyEnter},
                  "AC", "AC          "},
        InputCase{"Backspace at the limit makes room", 3,
                  {letter('a'), letter('b'), letter('c'), letter('d'), keyBackspace, letter('e'), keyEnter}, "ABE", "ABE"},
        InputCase{"Esc gives an empty text", 12, {letter('a'), letter('b'), keyEsc}, "", "AB          "},
        InputCase{"Enter on nothing gives an empty text", 12, {keyEnter}, "", "            "},
        InputCase{"keys without a character are ignored", 12,
                  {0x3B00, 0x4800, 0x5000, 0x4B00, 0x4D00, 0x5300, 0x48E0, letter('x'), keyEnter}, "X", "X           "},
        InputCase{"control characters are ignored", 12, {0x0F09, 0x1E01, 0x2C1A, 0x0000, letter('x'), keyEnter}, "X",
                  "X           "},
        InputCase{"other characters pass unchanged", 12, {0x0331, 0x0C2D, 0x342E, 0x002A, 0x0082, 0x00E0, 0x00FF, keyEnter},
                  "1-.*\x82\xE0\xFF", "1-.*\x82\xE0\xFF     "},
        InputCase{"a field of 64 takes 64", 64,
                  std::vector<uint16_t>{0x1E41, 0x1E41, 0x1E41, 0x1E41, 0x1E41, 0x1E41, 0x1E41, 0x1E41, 0x1E41, 0x1E41,
                                        0x1E41, 0x1E41, 0x1E41, 0x1E41, keyEnter},
                  "AAAAAAAAAAAAAA", "AAAAAAAAAAAAAA                                                  "}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return "case" + std::to_string(info.index); });

// BIOS video calls: AH=01 sets the cursor shape in CX, and AH=02 moves it to DH row, DL column
// (0-based, so +1). Typing a, Backspace, b moves the cursor 25, 26, 25, 26. The shape is set once
// on entry (0D0Eh) and once on leaving (2020h).
TEST_F(KitTest, CursorIsAnUnderlineWhileTypingAndHiddenAfter) {
    typeKeys({letter('a'), keyBackspace, letter('b'), keyEnter});
    char buffer[13];
    shell::inputLine(25, 6, 12, buffer, 0x09);
    std::vector<uint16_t> shapes;
    std::vector<std::pair<int, int>> positions;
    for (const pc::Regs& r : videoCalls) {
        if (r.ah() == 0x01) shapes.push_back(r.cx);
        if (r.ah() == 0x02) positions.push_back({r.dl() + 1, r.dh() + 1});
    }
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0], 0x0D0E);
    EXPECT_EQ(shapes[1], 0x2020);
    std::vector<std::pair<int, int>> expected{{25, 6}, {26, 6}, {25, 6}, {26, 6}};
    EXPECT_EQ(positions, expected);
}

// Leaving by Esc also ends with the shape call that hides the cursor, and the buffer is emptied.
TEST_F(KitTest, EscHidesTheCursorToo) {
    typeKey(keyEsc);
    char buffer[6] = "WXYZ";
    shell::inputLine(18, 25, 5, buffer, 0x09);
    EXPECT_EQ(buffer[0], '\0');
    ASSERT_FALSE(videoCalls.empty());
    EXPECT_EQ(videoCalls.back().ah(), 0x01);
    EXPECT_EQ(videoCalls.back().cx, 0x2020);
}

}  // namespace
