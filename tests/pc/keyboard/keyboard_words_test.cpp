// Scan-code sequences through interrupt 09h, read back as int 16h AH=00h key words.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "keyboard_test_support.h"
#include "support/test_machine.h"

using namespace kbtest;

namespace {

// Feeds scan-code sequences through the controller to the interrupt 09h handler, then compares the
// key words from int 16h AH=00h and the flags from AH=02h against tables. Each WordCase or
// FlagCase is one parameter run on the fixture's machine, where NumLock starts on, and a sequence
// must leave no extra words behind. The Typing tests walk keyForCharacter over the printable
// characters and the letters, checking that the key it names gives back the character with that
// key's scan code in the high byte.
struct WordCase {
    // Printed by operator<< below to name a failing parameter.
    const char* what;
    Bytes bytes;
    // Expected words in order; an empty list means the bytes must yield no word at all.
    std::vector<uint16_t> words;
};

std::ostream& operator<<(std::ostream& os, const WordCase& c) { return os << c.what; }

// One tap of NumLock turns it off, since it starts on.
const Bytes numLockOff = tap(numLock);  // NumLock is on after reset

// The high byte is the scan code and the low byte the character, 00h when there is none, as F1
// gives 3B00h and Shift+F1 5400h. In the Alt keypad case, 6 then 5 make decimal 65, the word 0041h
// with a zero scan byte, and 1, 8, 2 make 182, giving 00B6h. Combinations that only an enhanced
// keyboard service reports, such as Alt+Enter, and F11 and F12 give no word here.
const WordCase wordCases[] = {
    {"F1", tap(0x3B), {0x3B00}},
    {"Alt+H", holding(alt, tap(0x23)), {0x2300}},
    {"Alt letters of the key bar", holding(alt, tap(0x13) + tap(0x19) + tap(0x1E) + tap(0x30) + tap(0x1F) + tap(0x2E)),
     {0x1300, 0x1900, 0x1E00, 0x3000, 0x1F00, 0x2E00}},
    {"F2 to F10", tap(0x3C) + tap(0x41) + tap(0x44), {0x3C00, 0x4100, 0x4400}},
    {"Shift, Ctrl and Alt with F1", holding(lShift, tap(0x3B)) + holding(ctrl, tap(0x3B)) + holding(alt, tap(0x44)),
     {0x5400, 0x5E00, 0x7100}},
    {"Esc", tap(0x01), {0x011B}},
    {"Enter", tap(0x1C), {0x1C0D}},
    {"Backspace, Tab, Space", tap(0x0E) + tap(0x0F) + tap(0x39), {0x0E08, 0x0F09, 0x3920}},
    {"Shift+Tab", holding(lShift, tap(0x0F)), {0x0F00}},
    {"Ctrl with Enter, Backspace, [", holding(ctrl, tap(0x1C) + tap(0x0E) + tap(0x1A)), {0x1C0A, 0x0E7F, 0x1A1B}},
    {"keypad 1..9 and 0 with NumLock on",
     tap(0x4F) + tap(0x50) + tap(0x51) + tap(0x4B) + tap(0x4C) + tap(0x4D) + tap(0x47) + tap(0x48) + tap(0x49) + tap(0x52) + tap(0x53),
     {0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939, 0x5230, 0x532E}},
    {"keypad with NumLock off; 5 gives nothing",
     numLockOff + tap(0x4F) + tap(0x50) + tap(0x51) + tap(0x4B) + tap(0x4C) + tap(0x4D) + tap(0x47) + tap(0x48) + tap(0x49) + tap(0x53),
     {0x4F00, 0x5000, 0x5100, 0x4B00, 0x4D00, 0x4700, 0x4800, 0x4900, 0x5300}},
    {"keypad + - * with NumLock on", tap(0x4E) + tap(0x4A) + tap(0x37), {0x4E2B, 0x4A2D, 0x372A}},
    {"keypad + - * with NumLock off", numLockOff + tap(0x4E) + tap(0x4A) + tap(0x37), {0x4E2B, 0x4A2D, 0x372A}},
    {"Shift inverts NumLock on", holding(lShift, tap(0x48) + tap(0x4C) + tap(0x4F)), {0x4800, 0x4F00}},
    {"Shift inverts NumLock off", numLockOff + holding(rShift, tap(0x48) + tap(0x4C)), {0x4838, 0x4C35}},
    {"Ctrl with keypad cursor keys ignores NumLock", holding(ctrl, tap(0x47) + tap(0x4B) + tap(0x51) + tap(0x48)),
     {0x7700, 0x7300, 0x7600}},
    {"grey arrows", greyTap(0x48) + greyTap(0x50) + greyTap(0x4B) + greyTap(0x4D), {0x4800, 0x5000, 0x4B00, 0x4D00}},
    {"grey arrows with NumLock off", numLockOff + greyTap(0x48) + greyTap(0x4D), {0x4800, 0x4D00}},
    {"grey block", greyTap(0x49) + greyTap(0x51) + greyTap(0x47) + greyTap(0x4F) + greyTap(0x53),
     {0x4900, 0x5100, 0x4700, 0x4F00, 0x5300}},
    {"grey keys ignore Shift", holding(lShift, greyTap(0x48) + greyTap(0x35)), {0x4800, 0x352F}},
    {"grey Enter and /", greyTap(0x1C) + greyTap(0x35), {0x1C0D, 0x352F}},
    {"Ctrl with grey keys", holding(ctrl, greyTap(0x4B) + greyTap(0x4D) + greyTap(0x49) + greyTap(0x1C)),
     {0x7300, 0x7400, 0x8400, 0x1C0A}},
    {"enhanced-only combinations are dropped",
     holding(alt, tap(0x1C) + tap(0x01) + tap(0x0E) + greyTap(0x48)) + holding(ctrl, greyTap(0x48) + tap(0x4C) + tap(0x37)) + tap(0x3C),
     {0x3C00}},
    {"F11 and F12 are dropped", tap(0x57) + tap(0x58) + tap(0x3C), {0x3C00}},
    {"letters, Shift, CapsLock",
     tap(0x1E) + holding(lShift, tap(0x1E)) + holding(rShift, tap(0x2C)) + tap(capsLock) + tap(0x1E) + holding(lShift, tap(0x1E)),
     {0x1E61, 0x1E41, 0x2C5A, 0x1E41, 0x1E61}},
    {"CapsLock leaves digits and punctuation", tap(capsLock) + tap(0x02) + tap(0x27), {0x0231, 0x273B}},
    {"Ctrl letters", holding(ctrl, tap(0x1E) + tap(0x2C) + tap(0x10)), {0x1E01, 0x2C1A, 0x1011}},
    {"right Ctrl", holdingGrey(ctrl, tap(0x2E)), {0x2E03}},
    {"Ctrl stays while the other side is held", holdingGrey(ctrl, tap(ctrl) + tap(0x1E)), {0x1E01}},
    {"right Alt", holdingGrey(alt, tap(0x23)), {0x2300}},
    {"digits with and without Shift", tap(0x02) + tap(0x0B) + holding(lShift, tap(0x02) + tap(0x03) + tap(0x07)),
     {0x0231, 0x0B30, 0x0221, 0x0340, 0x075E}},
    {"Alt digits and backslash", holding(alt, tap(0x02) + tap(0x0B) + tap(0x0D) + tap(0x2B)), {0x7800, 0x8100, 0x8300, 0x2B00}},
    {"Ctrl 2, 6 and -", holding(ctrl, tap(0x03) + tap(0x07) + tap(0x0C) + tap(0x02)), {0x0300, 0x071E, 0x0C1F}},
    {"Alt with keypad digits types the value", holding(alt, tap(0x4D) + tap(0x4C)) + holding(alt, tap(0x4F) + tap(0x48) + tap(0x50)),
     {0x0041, 0x00B6}},
    {"another key ends the Alt keypad value", holding(alt, tap(0x4D) + tap(0x23)), {0x2300}},
    {"typematic repeats each give a word", Bytes{0x1E, 0x1E, 0x1E, 0x9E}, {0x1E61, 0x1E61, 0x1E61}},
    {"a held lock key toggles once", Bytes{numLock, numLock, numLock | 0x80} + tap(0x4F), {0x4F00}},
    {"break codes alone give nothing", Bytes{0x9E, 0xBB, 0xE0, 0xC8}, {}},
    {"faked shifts around grey keys are ignored", Bytes{0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA} + tap(0x1E),
     {0x4800, 0x1E61}},
    {"faked shift release does not end a real Shift", holding(lShift, Bytes{0xE0, 0xAA} + greyTap(0x48) + Bytes{0xE0, 0x2A} + tap(0x1E)),
     {0x4800, 0x1E41}},
    {"Pause is swallowed whole", Bytes{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5} + tap(0x4F), {0x4F31}},
    {"Insert once per press", greyTap(0x52) + Bytes{0xE0, 0x52, 0xE0, 0x52, 0xE0, 0xD2} + tap(0x52), {0x5200, 0x5200, 0x5230}},
    {"the 102nd key", tap(0x56) + holding(lShift, tap(0x56)), {0x565C, 0x567C}},
    {"controller noise gives nothing", Bytes{0xFA, 0xFE, 0x00, 0xFF, 0xEE} + tap(0x1E), {0x1E61}},
};

class KeyWords : public testsupport::MachineTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(KeyWords, ReachInt16InOrder) {
    const WordCase& c = GetParam();
    feed(c.bytes);
    // drainKeys stops at 64 words, so a handler that produced words without end still ends the
    // test.
    EXPECT_EQ(drainKeys(), c.words);
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyWords, ::testing::ValuesIn(wordCases));

class Typing : public testsupport::MachineTest {};

// Every printable character typed with the key and Shift that keyForCharacter names
// comes back as that character with the key's scan code.
TEST_F(Typing, EveryPrintableCharacterRoundTrips) {
    // Printable ASCII, 20h through 7Eh.
    for (int c = 0x20; c < 0x7F; ++c) {
        auto typed = pc::keyboard::keyForCharacter(char(c));
        ASSERT_TRUE(typed) << "character " << c;
        auto [key, needsShift] = *typed;
        EXPECT_FALSE(key.extended);
        feed(needsShift ? holding(lShift, tap(key.scanCode)) : tap(key.scanCode));
        // One word per character: the key's scan code over the character itself.
        EXPECT_EQ(drainKeys(), std::vector<uint16_t>{uint16_t(key.scanCode << 8 | c)}) << "character '" << char(c) << "'";
    }
    // Control characters, DEL and bytes above 7Fh have no key.
    for (char c : {'\0', '\t', '\n', '\x7F', '\x80'}) EXPECT_FALSE(pc::keyboard::keyForCharacter(c)) << int(c);
}

TEST_F(Typing, LettersUnderCtrlAltAndCapsLock) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        uint8_t scan = pc::keyboard::keyForCharacter(c)->first.scanCode;
        // Ctrl, Alt, CapsLock alone, CapsLock with Shift; the last CapsLock tap turns it off again
        // so the next letter starts clean.
        feed(holding(ctrl, tap(scan)) + holding(alt, tap(scan)) + tap(capsLock) + tap(scan) + holding(rShift, tap(scan)) + tap(capsLock));
        // For 'A' (scan 1Eh): Ctrl gives 1E01h, Alt gives 1E00h, CapsLock gives 1E41h, and
        // CapsLock with Shift gives 1E61h.
        std::vector<uint16_t> expected = {uint16_t(scan << 8 | (c - 0x40)), uint16_t(scan << 8), uint16_t(scan << 8 | c),
                                          uint16_t(scan << 8 | (c + 0x20))};
        EXPECT_EQ(drainKeys(), expected) << c;
    }
}

struct FlagCase {
    const char* what;
    Bytes bytes;
    uint8_t flags;  // 0040:0017 after the bytes
};

std::ostream& operator<<(std::ostream& os, const FlagCase& c) { return os << c.what; }

// Bits as the table shows them: 01h right Shift, 02h left Shift, 04h Ctrl, 08h Alt, 10h
// ScrollLock, 20h NumLock, 40h CapsLock, 80h Insert. After reset only NumLock is set.
const FlagCase flagCases[] = {
    {"after reset", {}, 0x20},
    {"left Shift held", {lShift}, 0x22},
    {"right Shift held", {rShift}, 0x21},
    {"both Shifts, left released", {lShift, rShift, lShift | 0x80}, 0x21},
    {"Ctrl held", {ctrl}, 0x24},
    {"right Ctrl held", {0xE0, ctrl}, 0x24},
    {"Alt held", {alt}, 0x28},
    {"Alt released", tap(alt), 0x20},
    {"CapsLock", tap(capsLock), 0x60},
    {"ScrollLock", tap(scrollLock), 0x30},
    {"NumLock off", tap(numLock), 0x00},
    {"NumLock twice", tap(numLock) + tap(numLock), 0x20},
    {"Insert", greyTap(0x52), 0xA0},
    {"keypad 0 as digit does not toggle insert", tap(0x52), 0x20},
    {"faked shift", {0xE0, lShift}, 0x20},
};

class ShiftFlags : public testsupport::MachineTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ShiftFlags, Int16Function02AndNumLock) {
    const FlagCase& c = GetParam();
    feed(c.bytes);
    EXPECT_EQ(shiftFlags(), c.flags);
    // The keyboard module's NumLock state must agree with bit 20h of the data-area flags.
    EXPECT_EQ(pc::keyboard::numLock(), (c.flags & 0x20) != 0);
}

INSTANTIATE_TEST_SUITE_P(States, ShiftFlags, ::testing::ValuesIn(flagCases));

}  // namespace
