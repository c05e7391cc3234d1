// Make codes to the key words of int 16h AH=00h, as an enhanced-keyboard BIOS reports
// them to that function: grey keys in their plain form (E0 4800 as 4800), and keys that
// only the enhanced functions 10h-12h know (F11, F12, Alt+Enter, Ctrl+Up ...) left out.
#include <array>

#include "pc/keyboard/keyboard_internal.h"

namespace pc::keyboard {
namespace {

// How shift state chooses between the normal and shifted words.
enum class Group : uint8_t {
    none,    // not a key of this table
    plain,   // Shift alone
    letter,  // CapsLock inverts Shift
    keypad,  // NumLock inverts Shift; "shift" holds the digit form
};

struct Row {
    uint8_t code;
    Group group;
    uint16_t normal, shifted, ctrl, alt;  // 0: no word
};

// Keys without prefix. Keypad rows hold the cursor form as normal and the digit form
// as shifted; keypad 5 has no cursor form.
constexpr Row plainRows[] = {
    {0x01, Group::plain, 0x011B, 0x011B, 0x011B, 0},       // Esc
    {0x02, Group::plain, 0x0231, 0x0221, 0, 0x7800},       // 1 !
    {0x03, Group::plain, 0x0332, 0x0340, 0x0300, 0x7900},  // 2 @
    {0x04, Group::plain, 0x0433, 0x0423, 0, 0x7A00},       // 3 #
    {0x05, Group::plain, 0x0534, 0x0524, 0, 0x7B00},       // 4 $
    {0x06, Group::plain, 0x0635, 0x0625, 0, 0x7C00},       // 5 %
    {0x07, Group::plain, 0x0736, 0x075E, 0x071E, 0x7D00},  // 6 ^
    {0x08, Group::plain, 0x0837, 0x0826, 0, 0x7E00},       // 7 &
    {0x09, Group::plain, 0x0938, 0x092A, 0, 0x7F00},       // 8 *
    {0x0A, Group::plain, 0x0A39, 0x0A28, 0, 0x8000},       // 9 (
    {0x0B, Group::plain, 0x0B30, 0x0B29, 0, 0x8100},       // 0 )
    {0x0C, Group::plain, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // - _
    {0x0D, Group::plain, 0x0D3D, 0x0D2B, 0, 0x8300},       // = +
    {0x0E, Group::plain, 0x0E08, 0x0E08, 0x0E7F, 0},       // Backspace
    {0x0F, Group::plain, 0x0F09, 0x0F00, 0, 0},            // Tab
    {0x10, Group::letter, 0x1071, 0x1051, 0x1011, 0x1000},  // Q
    {0x11, Group::letter, 0x1177, 0x1157, 0x1117, 0x1100},  // W
    {0x12, Group::letter, 0x1265, 0x1245, 0x1205, 0x1200},  // E
    {0x13, Group::letter, 0x1372, 0x1352, 0x1312, 0x1300},  // R
    {0x14, Group::letter, 0x1474, 0x1454, 0x1414, 0x1400},  // T
    {0x15, Group::letter, 0x1579, 0x1559, 0x1519, 0x1500},  // Y
    {0x16, Group::letter, 0x1675, 0x1655, 0x1615, 0x1600},  // U
    {0x17, Group::letter, 0x1769, 0x1749, 0x1709, 0x1700},  // I
    {0x18, Group::letter, 0x186F, 0x184F, 0x180F, 0x1800},  // O
    {0x19, Group::letter, 0x1970, 0x1950, 0x1910, 0x1900},  // P
    {0x1A, Group::plain, 0x1A5B, 0x1A7B, 0x1A1B, 0},        // [ {
    {0x1B, Group::plain, 0x1B5D, 0x1B7D, 0x1B1D, 0},        // ] }
    {0x1C, Group::plain, 0x1C0D, 0x1C0D, 0x1C0A, 0},        // Enter
    {0x1E, Group::letter, 0x1E61, 0x1E41, 0x1E01, 0x1E00},  // A
    {0x1F, Group::letter, 0x1F73, 0x1F53, 0x1F13, 0x1F00},  // S
    {0x20, Group::letter, 0x2064, 0x2044, 0x2004, 0x2000},  // D
    {0x21, Group::letter, 0x2166, 0x2146, 0x2106, 0x2100},  // F
    {0x22, Group::letter, 0x2267, 0x2247, 0x2207, 0x2200},  // G
    {0x23, Group::letter, 0x2368, 0x2348, 0x2308, 0x2300},  // H
    {0x24, Group::letter, 0x246A, 0x244A, 0x240A, 0x2400},  // J
    {0x25, Group::letter, 0x256B, 0x254B, 0x250B, 0x2500},  // K
    {0x26, Group::letter, 0x266C, 0x264C, 0x260C, 0x2600},  // L
    {0x27, Group::plain, 0x273B, 0x273A, 0, 0},             // ; :
    {0x28, Group::plain, 0x2827, 0x2822, 0, 0},             // ' "
    {0x29, Group::plain, 0x2960, 0x297E, 0, 0},             // ` ~
    {0x2B, Group::plain, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},   // \ |
    {0x2C, Group::letter, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},  // Z
    {0x2D, Group::letter, 0x2D78, 0x2D58, 0x2D18, 0x2D00},  // X
    {0x2E, Group::letter, 0x2E63, 0x2E43, 0x2E03, 0x2E00},  // C
    {0x2F, Group::letter, 0x2F76, 0x2F56, 0x2F16, 0x2F00},  // V
    {0x30, Group::letter, 0x3062, 0x3042, 0x3002, 0x3000},  // B
    {0x31, Group::letter, 0x316E, 0x314E, 0x310E, 0x3100},  // N
    {0x32, Group::letter, 0x326D, 0x324D, 0x320D, 0x3200},  // M
    {0x33, Group::plain, 0x332C, 0x333C, 0, 0},             // , <
    {0x34, Group::plain, 0x342E, 0x343E, 0, 0},             // . >
    {0x35, Group::plain, 0x352F, 0x353F, 0, 0},             // / ?
    {0x37, Group::plain, 0x372A, 0x372A, 0, 0},             // keypad *
    {0x39, Group::plain, 0x3920, 0x3920, 0x3920, 0x3920},   // Space
    {0x3B, Group::plain, 0x3B00, 0x5400, 0x5E00, 0x6800},   // F1
    {0x3C, Group::plain, 0x3C00, 0x5500, 0x5F00, 0x6900},   // F2
    {0x3D, Group::plain, 0x3D00, 0x5600, 0x6000, 0x6A00},   // F3
    {0x3E, Group::plain, 0x3E00, 0x5700, 0x6100, 0x6B00},   // F4
    {0x3F, Group::plain, 0x3F00, 0x5800, 0x6200, 0x6C00},   // F5
    {0x40, Group::plain, 0x4000, 0x5900, 0x6300, 0x6D00},   // F6
    {0x41, Group::plain, 0x4100, 0x5A00, 0x6400, 0x6E00},   // F7
    {0x42, Group::plain, 0x4200, 0x5B00, 0x6500, 0x6F00},   // F8
    {0x43, Group::plain, 0x4300, 0x5C00, 0x6600, 0x7000},   // F9
    {0x44, Group::plain, 0x4400, 0x5D00, 0x6700, 0x7100},   // F10
    {0x47, Group::keypad, 0x4700, 0x4737, 0x7700, 0},       // keypad 7 Home
    {0x48, Group::keypad, 0x4800, 0x4838, 0, 0},            // keypad 8 Up
    {0x49, Group::keypad, 0x4900, 0x4939, 0x8400, 0},       // keypad 9 PgUp
    {0x4A, Group::plain, 0x4A2D, 0x4A2D, 0, 0},             // keypad -
    {0x4B, Group::keypad, 0x4B00, 0x4B34, 0x7300, 0},       // keypad 4 Left
    {0x4C, Group::keypad, 0, 0x4C35, 0, 0},                 // keypad 5
    {0x4D, Group::keypad, 0x4D00, 0x4D36, 0x7400, 0},       // keypad 6 Right
    {0x4E, Group::plain, 0x4E2B, 0x4E2B, 0, 0},             // keypad +
    {0x4F, Group::keypad, 0x4F00, 0x4F31, 0x7500, 0},       // keypad 1 End
    {0x50, Group::keypad, 0x5000, 0x5032, 0, 0},            // keypad 2 Down
    {0x51, Group::keypad, 0x5100, 0x5133, 0x7600, 0},       // keypad 3 PgDn
    {0x52, Group::keypad, 0x5200, 0x5230, 0, 0},            // keypad 0 Ins
    {0x53, Group::keypad, 0x5300, 0x532E, 0, 0},            // keypad . Del
    {0x56, Group::plain, 0x565C, 0x567C, 0, 0},             // 102nd key, \ | on a US layout
};

// Keys after an E0 prefix: Shift and NumLock do not change them.
constexpr Row greyRows[] = {
    {0x1C, Group::plain, 0x1C0D, 0x1C0D, 0x1C0A, 0},  // keypad Enter
    {0x35, Group::plain, 0x352F, 0x352F, 0, 0},       // keypad /
    {0x47, Group::plain, 0x4700, 0x4700, 0x7700, 0},  // Home
    {0x48, Group::plain, 0x4800, 0x4800, 0, 0},       // Up
    {0x49, Group::plain, 0x4900, 0x4900, 0x8400, 0},  // PgUp
    {0x4B, Group::plain, 0x4B00, 0x4B00, 0x7300, 0},  // Left
    {0x4D, Group::plain, 0x4D00, 0x4D00, 0x7400, 0},  // Right
    {0x4F, Group::plain, 0x4F00, 0x4F00, 0x7500, 0},  // End
    {0x50, Group::plain, 0x5000, 0x5000, 0, 0},       // Down
    {0x51, Group::plain, 0x5100, 0x5100, 0x7600, 0},  // PgDn
    {0x52, Group::plain, 0x5200, 0x5200, 0, 0},       // Insert
    {0x53, Group::plain, 0x5300, 0x5300, 0, 0},       // Delete
};

using RowTable = std::array<Row, 128>;

template <size_t N>
constexpr RowTable byCode(const Row (&rows)[N]) {
    RowTable table{};
    for (const Row& r : rows) table[r.code] = r;
    return table;
}

constexpr RowTable plainTable = byCode(plainRows);
constexpr RowTable greyTable = byCode(greyRows);

}  // namespace

std::optional<uint16_t> keyWord(uint8_t makeCode, bool extended, uint8_t shiftFlags) {
    const Row& row = (extended ? greyTable : plainTable)[makeCode & 0x7F];
    if (row.group == Group::none) return std::nullopt;
    uint16_t word;
    if (shiftFlags & shift::alt) {
        word = row.alt;
    } else if (shiftFlags & shift::ctrl) {
        word = row.ctrl;
    } else {
        bool upper = (shiftFlags & shift::eitherShift) != 0;
        if (row.group == Group::letter && (shiftFlags & shift::capsLock)) upper = !upper;
        if (row.group == Group::keypad && (shiftFlags & shift::numLock)) upper = !upper;
        word = upper ? row.shifted : row.normal;
    }
    if (word == 0) return std::nullopt;
    return word;
}

}  // namespace pc::keyboard
