// The text dump: code page 437 to Unicode, and the screen as the BIOS data area describes it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/headless/text_dump.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/vga/vga.h"
#include "support/test_machine.h"

namespace {

// Wraps appendUtf8 so that a single code point can be compared with its expected byte string.
std::string utf8(char32_t c) {
    std::string s;
    front::appendUtf8(s, c);
    return s;
}

// Decodes UTF-8 into code points (the dump is checked as characters, not bytes).
std::vector<char32_t> decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes: none below 80h, one below E0h, two
        // below F0h, three otherwise. Continuation bytes are read without bounds checks, so the
        // input must be complete UTF-8.
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

TEST(Cp437, UpperHalfAgreesWithTheSystemsCodePageTable) {
    // The system's iconv IBM437 table is the reference for bytes 80h to FFh; each byte is
    // converted alone into one UTF-32LE code point.
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    ASSERT_NE(cd, iconv_t(-1));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in = char(byte);
        char32_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << byte;
        EXPECT_EQ(front::cp437ToUnicode(uint8_t(byte)), out) << std::hex << byte;
    }
    iconv_close(cd);
}

TEST(Cp437, LowerHalfShowsTheRomPicturesAndAsciiAsItself) {
    for (int byte = 0x20; byte <= 0x7E; ++byte) EXPECT_EQ(front::cp437ToUnicode(uint8_t(byte)), char32_t(byte));
    EXPECT_EQ(front::cp437ToUnicode(0x00), U' ');  // 00h shows as a blank
    EXPECT_EQ(front::cp437ToUnicode(0x01), U'☺');
    EXPECT_EQ(front::cp437ToUnicode(0x02), U'☻');
    EXPECT_EQ(front::cp437ToUnicode(0x0D), U'♪');
    EXPECT_EQ(front::cp437ToUnicode(0x10), U'►');
    EXPECT_EQ(front::cp437ToUnicode(0x1A), U'→');
    EXPECT_EQ(front::cp437ToUnicode(0x1F), U'▼');
    EXPECT_EQ(front::cp437ToUnicode(0x7F), U'⌂');
    // Every byte but 00h and 20h (both blank) shows a different character.
    std::set<char32_t> seen;
    // A failed insert means a duplicate. Starting at 1 leaves out 00h, which is blank just like
    // 20h.
    for (int byte = 1; byte <= 0xFF; ++byte) EXPECT_TRUE(seen.insert(front::cp437ToUnicode(uint8_t(byte))).second) << byte;
}

TEST(Cp437, Utf8EncodingOfEachWidth) {
    EXPECT_EQ(utf8(U'A'), "A");
    // These cases cover all four widths: 1 byte, 2 bytes (C7h), 3 bytes (box drawing) and 4 bytes
    // (above FFFFh).
    EXPECT_EQ(utf8(U'\u00C7'), "\xC3\x87");
    EXPECT_EQ(utf8(U'\u2554'), "\xE2\x95\x94");
    EXPECT_EQ(utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

class TextScreen : public testsupport::MachineTest {
protected:
    // Sets the BIOS data area's column count, its rows-minus-one byte and a page offset of 0,
    // which textScreen reads to size the dump.
    void setGeometry(int columns, int rows) {
        pc::pokew(pc::bda::segment, pc::bda::screenColumns, uint16_t(columns));
        pc::pokeb(pc::bda::segment, pc::bda::screenRowsMinus1, uint8_t(rows - 1));
        pc::pokew(pc::bda::segment, pc::bda::videoPageOffset, 0);
    }
    // Cells use the given column count as the row stride, with attribute 1Fh.
    void putCell(int columns, int column, int row, uint8_t ch) {
        pc::pokeb(0xB800, uint16_t((row * columns + column) * 2), ch);
        pc::pokeb(0xB800, uint16_t((row * columns + column) * 2 + 1), 0x1F);
    }
    std::vector<std::vector<char32_t>> rows() {
        // The dump's final line end yields an empty last element, which is checked and then
        // dropped so that only real rows remain.
        std::vector<std::vector<char32_t>> out(1);
        for (char32_t c : decode(front::textScreen())) {
            if (c == U'\n')
                out.emplace_back();
            else
                out.back().push_back(c);
        }
        EXPECT_TRUE(out.back().empty()) << "the dump ends with a line end";
        out.pop_back();
        return out;
    }
};

TEST_F(TextScreen, BoxDrawingAndBlanks) {
    setGeometry(80, 25);
    const uint8_t box[] = {0xC9, 0xCD, 0xBB, 0xBA, 0x00, 0xBA, 0xC8, 0xCD, 0xBC, 0xDA, 0xC4, 0xBF, 0xB0, 0xB1, 0xB2, 0xDB};
    // Writes 16 bytes on row 3 from column 10, including a 00h, which must show as a blank.
    for (int i = 0; i < 16; ++i) putCell(80, 10 + i, 3, box[i]);
    putCell(80, 79, 24, 0xFF);
    auto screen = rows();
    ASSERT_EQ(screen.size(), 25u);
    for (const auto& r : screen) EXPECT_EQ(r.size(), 80u);
    EXPECT_EQ(std::u32string(screen[3].begin() + 10, screen[3].begin() + 26), U"╔═╗║ ║╚═╝┌─┐░▒▓█");
    // Byte FFh must show as a no-break space, which is distinct from the plain space used for 00h
    // and 20h.
    EXPECT_EQ(screen[24][79], U'\u00A0');
    EXPECT_EQ(screen[0][0], U' ');  // cells never written
}

// The dump is what the display shows: the mode's columns and rows as the CRTC scans them.
TEST_F(TextScreen, FollowsTheDisplaysColumnsAndRows) {
    struct Mode {
        const char* name;
        uint16_t mode;
        bool fiftyRows;
        int columns, rows;
    };
    for (Mode m : {Mode{"80 x 25", 0x03, false, 80, 25}, Mode{"80 x 50", 0x03, true, 80, 50}}) {
        testsupport::int10(m.mode);
        // After mode 03h, the 1112h call gives the 50-row layout this case expects.
        if (m.fiftyRows) testsupport::int10(0x1112);
        // Putting 'Z' in the last cell proves that both the row count and the column count were
        // taken from the display.
        putCell(m.columns, m.columns - 1, m.rows - 1, 'Z');
        auto screen = rows();
        ASSERT_EQ(int(screen.size()), m.rows) << m.name;
        ASSERT_EQ(int(screen.back().size()), m.columns) << m.name;
        EXPECT_EQ(screen.back().back(), U'Z') << m.name;
    }
}

// A view that maps text memory at A000h and moves the start address (as the binary-text
// viewer does) shows its picture, and the dump shows the same.
TEST_F(TextScreen, ShowsThePictureAtTheStartAddressWhateverTheMemoryMap) {
    testsupport::int10(0x0003);
    pc::vga::writePort(0x3CE, 0x06);
    pc::vga::writePort(0x3CF, 0x06);  // A000h, 64 KiB: B800h no longer reaches the planes
    // Puts one letter at column 0 of each of 40 rows, 160 bytes apart, more rows than fit on
    // screen.
    for (int row = 0; row < 40; ++row) pc::pokeb(0xA000, uint16_t(row * 160), uint8_t('A' + row % 26));
    // CRTC registers 0Ch and 0Dh hold the start address in character cells. 80*3 = 240 skips three
    // rows, so 'D' becomes the top row.
    pc::vga::writePort(0x3D4, 0x0C);
    pc::vga::writePort(0x3D5, 0x00);
    pc::vga::writePort(0x3D4, 0x0D);
    pc::vga::writePort(0x3D5, 80 * 3);  // three rows down
    const uint64_t frames = pc::vga::frameCount();  // the start address is taken at retrace
    while (pc::vga::frameCount() == frames) pc::idleUntil(pc::vga::nextStatusChangeNs());
    auto screen = rows();
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(screen[0][0], U'D');
    EXPECT_EQ(screen[24][0], U'B');  // row 27: 'A' + 27 % 26
}

TEST_F(TextScreen, ReadingTheScreenCostsTheProgramNoTime) {
    setGeometry(80, 25);
    pc::Nanos before = pc::now();
    front::textScreen();
    EXPECT_EQ(pc::now(), before);
}

TEST_F(TextScreen, NonsenseInTheBiosDataAreaStaysInsideVideoMemory) {
    pc::pokew(pc::bda::segment, pc::bda::screenColumns, 0xFFFF);
    pc::pokeb(pc::bda::segment, pc::bda::screenRowsMinus1, 0xFF);
    pc::pokew(pc::bda::segment, pc::bda::videoPageOffset, 0xFFFE);
    auto screen = rows();
    ASSERT_FALSE(screen.empty());
    // However large the BIOS values are, the dump must cover no more than 4000h cells.
    EXPECT_LE(screen.size() * screen[0].size(), 0x4000u);
}

}  // namespace
