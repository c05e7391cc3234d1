// MegaNum parameters: base-36 digits, any byte taken as a digit, backslash continuations
// and escapes, 16-bit wrap, an early end at a |, a line end or the end of the block's text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "vornview/rip/rip_interpreter.h"

namespace {

struct MegaNumCase {
    std::string text;
    int digits;
    uint16_t value;
    int consumed;  // bytes ripParsePos moved
    bool cut;      // the parameter ended before its last digit
};

TEST(MegaNum, Table) {
    const MegaNumCase cases[] = {
        {"00", 2, 0, 2, false},
        {"0A", 2, 10, 2, false},
        {"10", 2, 36, 2, false},
        {"ZZ", 2, 1295, 2, false},
        {"Z", 1, 35, 1, false},
        {"zz", 2, 67 * 36 + 67, 2, false},                   // lower case is not folded
        {"!0", 2, uint16_t((33 - 48 + 256) * 36), 2, false},  // punctuation below '0' wraps in 8 bits
        {"\xC4" "0", 2, (0xC4 - 55) * 36, 2, false},          // bytes from 80h count as letters
        {"ZZZZ", 4, uint16_t(36 * 36 * 36 * 36 - 1), 4, false},
        {"1EKF", 4, 65535, 4, false},
        {"\\\r\n0A", 2, 10, 5, false},                        // a continuation line before the digits
        {"0\\\r\nA", 2, 10, 5, false},                        // and between them
        {"\\\r\n\\\r\nA", 1, 10, 7, false},
        {"0\\\nA", 2, 10, 4, false},                          // a line end of LF alone
        {"\\|0", 2, (124 - 55) * 36, 3, false},              // an escaped | is a digit like any byte
        {"0A0B", 2, 10, 2, false},
        // A |, a line end or the end of the text ends the parameter: the digits it has make
        // its value, and the reader stays on the byte that ended it.
        {"C|L0", 2, 12, 1, true},
        {"0|L0", 2, 0, 1, true},
        {"|L0", 2, 0, 0, true},
        {"C\r\n", 2, 12, 1, true},
        {"1E\n", 4, 50, 2, true},
        {"", 2, 0, 0, true},
        {"A", 2, 10, 1, true},
        {"\\\r", 2, 0, 2, true},
        {"0\\", 2, 0, 2, true},
    };
    for (const MegaNumCase& c : cases) {
        std::unique_ptr<char[]> text(new char[c.text.size() + 1]);
        std::memcpy(text.get(), c.text.c_str(), c.text.size() + 1);
        rip::setRipBlock(text.get());
        EXPECT_EQ(rip::readMegaNum(c.digits), c.value) << c.text;
        EXPECT_EQ(rip::ripParsePos - text.get(), c.consumed) << c.text;
        EXPECT_EQ(rip::ripParametersCut(), c.cut) << c.text;
    }
}

// A block with no terminator: the reader stops at its 2048th byte.
TEST(MegaNum, StopsAtTheEndOfAFullBlock) {
    std::unique_ptr<char[]> text(new char[rip::ripBlockBytes]);
    std::memset(text.get(), '1', rip::ripBlockBytes);
    rip::setRipBlock(text.get());
    rip::ripParsePos = text.get() + rip::ripBlockBytes - 1;
    EXPECT_EQ(rip::readMegaNum(4), 1);
    EXPECT_EQ(rip::ripParsePos, text.get() + rip::ripBlockBytes);
    EXPECT_TRUE(rip::ripParametersCut());
}

}  // namespace
