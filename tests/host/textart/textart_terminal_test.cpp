// The readers of PCBoard and Avatar streams into 80-column cells, on small hand-made files:
// each code's effect, the codes cut short at the end of the file, and text that only looks
// like a code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/textart/terminal_canvas.h"

namespace {

using textart::TextScreen;
using namespace std::string_literals;

// Describes one stream: its bytes, the screen height the reader should give, and the cells to
// check.
struct StreamCase {
    const char* name;
    std::string file;
    int height;
    // Expected cells: {row, column, cell}.
    std::vector<std::tuple<int, int, uint16_t>> cells;
};

// Width must always be 80, and the cell vector must hold exactly width × height entries. Only the
// listed cells are checked, at index row × 80 + column. Each cell is the attribute in the high
// byte and the character in the low byte: 0x0761 is 'a' on attribute 07.
void expectCells(const TextScreen& screen, const StreamCase& c) {
    EXPECT_EQ(screen.width, 80) << c.name;
    EXPECT_EQ(screen.height, c.height) << c.name;
    ASSERT_EQ(screen.cells.size(), size_t(screen.width * screen.height)) << c.name;
    for (const auto& [row, column, cell] : c.cells)
        EXPECT_EQ(screen.cells[size_t(row * 80 + column)], cell) << c.name << " at " << row << "," << column;
}

TEST(PcboardReader, CodesBecomeCells) {
    // "@X1E" sets attribute 0x1E, so 'b' becomes 0x1E62. "@XZ1" has no hex digits, so it stays as
    // text, and the cut "@X1" at the end does too. In the position case, "@POS:10@" puts 'b' at
    // column 9, so the column counts from 1. "@pos:200@" is lower case and is clamped to column
    // 79. After "@CLS@", 'z' lands at row 0 on attribute 0x20. The 81st 'w' wraps to row 1, and a
    // tab moves 'b' to column 8.
    const StreamCase cases[] = {
        {"colours", "a@X1Eb@xf0c", 1, {{0, 0, 0x0761}, {0, 1, 0x1E62}, {0, 2, 0xF063}}},
        {"not a colour", "@XZ1@X1", 1, {{0, 0, 0x0740}, {0, 1, 0x0758}, {0, 4, 0x0740}, {0, 6, 0x0731}}},
        {"lines", "ab\r\ncd\n\re", 3, {{1, 0, 0x0763}, {2, 0, 0x0765}}},
        {"clear screen", "x\r\ny@X20@CLS@z", 1, {{0, 0, 0x207A}, {0, 1, 0x0720}}},
        {"position", "a@POS:10@b@pos:200@c", 1, {{0, 0, 0x0761}, {0, 9, 0x0762}, {0, 79, 0x0763}}},
        {"clear to end of line", "abc\r@X10@CLREOL@", 1, {{0, 0, 0x1020}, {0, 79, 0x1020}}},
        {"silent macros", "a@PAUSE@@BEEP@@DELAY:10@b", 1, {{0, 0, 0x0761}, {0, 1, 0x0762}}},
        {"text macro kept", "@USER@", 1, {{0, 0, 0x0740}, {0, 1, 0x0755}, {0, 5, 0x0740}}},
        {"lone at and cut codes", "a@", 1, {{0, 1, 0x0740}}},
        {"end of file mark", "a\x1A" "b", 1, {{0, 0, 0x0761}, {0, 1, 0x0720}}},
        {"wrap", std::string(81, 'w'), 2, {{0, 79, 0x0777}, {1, 0, 0x0777}, {1, 1, 0x0720}}},
        {"tab", "a\tb", 1, {{0, 8, 0x0762}}},
    };
    for (const StreamCase& c : cases) {
        // The readers take a byte pointer, so the string is copied into uint8_t.
        std::vector<uint8_t> bytes(c.file.begin(), c.file.end());
        expectCells(textart::readPcboard(bytes.data(), bytes.size()), c);
    }
}

TEST(AvatarReader, CodesBecomeCells) {
    // "\x16\x01\x9F" sets attribute 0x9F, and "\x16\x02" turns 0x1F into 0x9F by setting the top
    // bit. "\x19 z \x03" writes 'z' three times, at columns 0-2. "\x16\x08" row 3, column 5 puts
    // 'a' at (2,4). Then up gives (1,5) for 'b'. Two lefts give (1,4) for 'c'. Down and right give
    // (2,6) for 'd'. Codes cut short at the end of the file write nothing.
    const StreamCase cases[] = {
        {"attribute", "a\x16\x01\x9F" "b\x16\x02" "c", 1, {{0, 0, 0x0761}, {0, 1, 0x1F62}, {0, 2, 0x9F63}}},
        {"repeat", "\x19" "z\x03" "!", 1, {{0, 0, 0x077A}, {0, 2, 0x077A}, {0, 3, 0x0721}}},
        {"clear", "ab\r\n\x0C" "c", 1, {{0, 0, 0x0363}, {0, 1, 0x0720}}},
        {"moves", "\x16\x08\x03\x05" "a\x16\x03" "b\x16\x05\x16\x05" "c\x16\x04\x16\x06" "d", 3,
         {{2, 4, 0x0761}, {1, 5, 0x0762}, {1, 4, 0x0763}, {2, 6, 0x0764}}},
        {"moves stay on the screen", "\x16\x03\x16\x05" "a\x16\x08\x00\x00" "b"s, 1, {{0, 0, 0x0762}, {0, 1, 0x0720}}},
        {"clear to end of line", "abc\r\x16\x01\x20\x16\x07", 1, {{0, 0, 0x2020}, {0, 79, 0x2020}}},
        // Later levels' codes are skipped whole: scroll (5 bytes), pattern repeat (n + 2).
        {"longer codes skipped", "\x16\x0A" "12345a\x16\x19\x02" "xyzb", 1, {{0, 0, 0x0761}, {0, 1, 0x0762}}},
        {"cut repeat", "a\x19" "z", 1, {{0, 0, 0x0761}, {0, 1, 0x0720}}},
        {"cut attribute", "a\x16\x01", 1, {{0, 1, 0x0720}}},
        {"cut pattern", "a\x16\x19\x09" "xy", 1, {{0, 1, 0x0720}}},
        {"lone prefix", "a\x16", 1, {{0, 1, 0x0720}}},
    };
    for (const StreamCase& c : cases) {
        // The byte copy is made for the same reason as in the PCBoard test.
        std::vector<uint8_t> bytes(c.file.begin(), c.file.end());
        expectCells(textart::readAvatar(bytes.data(), bytes.size()), c);
    }
}

}  // namespace
