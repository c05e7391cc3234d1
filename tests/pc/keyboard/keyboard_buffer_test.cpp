// The BIOS keyboard buffer and the services of interrupt 16h.
#include <gtest/gtest.h>

#include "keyboard_test_support.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"

using namespace kbtest;
using namespace pc;
using keyboard::Key;

namespace {

// Tests the BIOS keyboard ring in segment 0040h and the int 16h services that read it. Each test
// feeds scan codes with feed(), lets the controller deliver them to the interrupt 09h handler,
// then reads key words back with keyWaiting() (AH=01h) and readKey() (AH=00h). Head and tail are
// byte offsets into the data area, and the ring keeps one slot free, so the standard 32-byte ring
// from 001Eh to 003Eh holds 15 keys. Several tests write the start, limit, head and tail words
// directly to check how the handler copes with moved or bad values.
class KeyBuffer : public testsupport::MachineTest {};

// Letters a, b, c ... as the bytes of n separate key presses and their words.
Bytes letterTaps(int n, int first = 0) {
    // Set-1 make codes of the letters a to t in alphabetical order, so index i is the letter 'a' +
    // i; first + n must stay at or below 20.
    static const uint8_t scans[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24,
                                    0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14};
    Bytes bytes;
    // Each tap is a make byte then the same byte with bit 7 set, so n keys give 2n bytes.
    for (int i = first; i < first + n; ++i) bytes = bytes + tap(scans[i]);
    return bytes;
}
std::vector<uint16_t> letterWords(int n, int first = 0) {
    // Must match the table in letterTaps entry for entry, or the expected words stop matching the
    // keys fed.
    static const uint8_t scans[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24,
                                    0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14};
    std::vector<uint16_t> words;
    // Scan code in the high byte and the lower-case letter in the low byte, so i = 0 gives 1E61h.
    for (int i = first; i < first + n; ++i) words.push_back(uint16_t(scans[i] << 8 | ('a' + i)));
    return words;
}

TEST_F(KeyBuffer, ResetLeavesAnEmptyBufferAtItsStandardPlace) {
    EXPECT_EQ(peekw(bda::segment, bda::keyboardBufferStart), 0x001E);
    EXPECT_EQ(peekw(bda::segment, bda::keyboardBufferLimit), 0x003E);
    EXPECT_EQ(peekw(bda::segment, bda::keyboardHead), 0x001E);
    EXPECT_EQ(peekw(bda::segment, bda::keyboardTail), 0x001E);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyBuffer, FullBufferDropsTheSixteenthKey) {
    // Sixteen keys into sixteen slots: the tail may not advance onto the head, so the sixteenth
    // key, 'p', is lost.
    feed(letterTaps(16));
    EXPECT_EQ(drainKeys(), letterWords(15));
}

TEST_F(KeyBuffer, KeysWrapAroundTheEndOfTheRing) {
    // Each round moves head and tail on by 10 slots, so by the second round they run past 003Eh
    // and wrap to 001Eh.
    for (int round = 0; round < 3; ++round) {
        feed(letterTaps(10, round));
        EXPECT_EQ(drainKeys(), letterWords(10, round)) << "round " << round;
    }
    // After 30 keys head and tail sit at slot 14 (30 mod 16), offset 003Ah, so a full 15-key fill
    // wraps in its third key.
    feed(letterTaps(15, 2));
    EXPECT_EQ(drainKeys(), letterWords(15, 2));
}

TEST_F(KeyBuffer, TestingDoesNotRemove) {
    // F1 has no character, so its word is 3B00h; Esc gives 011Bh.
    feed(tap(0x3B) + tap(0x01));
    uint16_t word = 0;
    for (int i = 0; i < 3; ++i) {
        // AH=01h only looks: three calls in a row all report the same first word.
        ASSERT_TRUE(keyWaiting(&word));
        EXPECT_EQ(word, 0x3B00);
    }
    EXPECT_EQ(readKey(), 0x3B00);
    ASSERT_TRUE(keyWaiting(&word));
    EXPECT_EQ(word, 0x011B);
    EXPECT_EQ(readKey(), 0x011B);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyBuffer, ReadingWaitsInVirtualTime) {
    Nanos pressAt = now() + 2 * nsPerSecond;
    schedule(pressAt, [] { keyboard::press(Key{0x1C, false}); });
    schedule(pressAt + 20 * nsPerMs, [] { keyboard::release(Key{0x1C, false}); });
    // The wait jumps from event to event, so events run at exactly their times; a loop
    // that pays for each poll would pass them by some fraction of its cost.
    static std::vector<Nanos> seen;
    seen.clear();
    // Odd offsets, the last only 7 ns before the press, catch a wait that overshoots an event or
    // rounds its time.
    const std::vector<Nanos> probes = {now() + 333'333'331, now() + 1'234'567'891, pressAt - 7};
    for (Nanos at : probes) schedule(at, [] { seen.push_back(now()); });
    EXPECT_EQ(readKey(), 0x1C0D);
    EXPECT_EQ(seen, probes);
    EXPECT_GE(now(), pressAt);
    // The key word must come back within 50 microseconds of the press.
    EXPECT_LT(now(), pressAt + 50'000);
}

TEST_F(KeyBuffer, ReadingWithInterruptsDisabledStillGetsTheKeyAndKeepsTheFlag) {
    schedule(now() + nsPerSecond, [] { keyboard::press(Key{0x39, false}); });
    disable();
    // Space gives 3920h even though interrupts were off when the wait began.
    EXPECT_EQ(readKey(), 0x3920);
    EXPECT_FALSE(interruptsEnabled());
    enable();
}

TEST_F(KeyBuffer, TypedAheadKeysAreDroppedBySettingHeadToTail) {
    feed(letterTaps(5));
    // Making head equal tail is how a program empties the ring; keys fed afterwards must still
    // come back in order.
    pokew(bda::segment, bda::keyboardHead, peekw(bda::segment, bda::keyboardTail));
    EXPECT_FALSE(keyWaiting());
    feed(letterTaps(2, 7));
    EXPECT_EQ(drainKeys(), letterWords(2, 7));
}

// Guard bytes around the ring stay as they were whatever the head and tail words say.
class KeyBufferGuards : public KeyBuffer, public ::testing::WithParamInterface<std::pair<uint16_t, uint16_t>> {};

TEST_P(KeyBufferGuards, KeysStayInsideTheRing) {
    auto [head, tail] = GetParam();
    // Bytes outside the ring are filled with A5h so any stray write by the handler shows up.
    for (uint16_t off = 0x0000; off < 0x0017; ++off) pokeb(bda::segment, off, 0xA5);
    for (uint16_t off = 0x003E; off < 0x0049; ++off) pokeb(bda::segment, off, 0xA5);
    for (uint16_t off = 0x00A0; off < 0x0200; ++off) pokeb(bda::segment, off, 0xA5);
    // Head and tail may be out of range, odd or past the limit; the handler must still store only
    // inside the ring.
    pokew(bda::segment, bda::keyboardHead, head);
    pokew(bda::segment, bda::keyboardTail, tail);
    feed(letterTaps(20));
    std::vector<uint16_t> words = drainKeys();
    ASSERT_FALSE(words.empty());
    // At least one key and never more than the 15 the ring holds.
    EXPECT_LE(words.size(), 15u);
    for (uint16_t off = 0x0000; off < 0x0017; ++off) EXPECT_EQ(peekb(bda::segment, off), 0xA5) << off;
    for (uint16_t off = 0x003E; off < 0x0049; ++off) EXPECT_EQ(peekb(bda::segment, off), 0xA5) << off;
    for (uint16_t off = 0x00A0; off < 0x0200; ++off) EXPECT_EQ(peekb(bda::segment, off), 0xA5) << off;
    // After the bad start the ring works normally again: d, e and f come back whole.
    feed(letterTaps(3, 4));
    EXPECT_EQ(drainKeys(), letterWords(3, 4));
}

INSTANTIATE_TEST_SUITE_P(HeadAndTail, KeyBufferGuards,
                         ::testing::Values(std::pair<uint16_t, uint16_t>{0x001E, 0x001E},  // standard
                                           std::pair<uint16_t, uint16_t>{0x003C, 0x003C},  // last slot
                                           std::pair<uint16_t, uint16_t>{0x001E, 0x0100},  // tail far out
                                           std::pair<uint16_t, uint16_t>{0x0000, 0x0000},  // both below
                                           std::pair<uint16_t, uint16_t>{0x001F, 0x001F},  // odd
                                           std::pair<uint16_t, uint16_t>{0x003E, 0x003E}));  // the end word

TEST_F(KeyBuffer, BadRingLimitsFallBackToTheStandardRing) {
    // Start above the limit is not a usable ring; the handler puts both words back to 001Eh and
    // 003Eh.
    pokew(bda::segment, bda::keyboardBufferStart, 0x0040);
    pokew(bda::segment, bda::keyboardBufferLimit, 0x0020);
    feed(letterTaps(3));
    EXPECT_EQ(drainKeys(), letterWords(3));
    EXPECT_EQ(peekw(bda::segment, bda::keyboardBufferStart), 0x001E);
    EXPECT_EQ(peekw(bda::segment, bda::keyboardBufferLimit), 0x003E);
}

TEST_F(KeyBuffer, ARelocatedRingIsUsed) {
    // A program may move the buffer elsewhere in segment 0040h, as the BIOS allows.
    pokew(bda::segment, bda::keyboardBufferStart, 0x0100);
    // 40h bytes from 0100h give 32 slots, 31 usable, so all 20 keys fit.
    pokew(bda::segment, bda::keyboardBufferLimit, 0x0140);
    pokew(bda::segment, bda::keyboardHead, 0x0100);
    pokew(bda::segment, bda::keyboardTail, 0x0100);
    feed(letterTaps(20));
    // The first key lands at the new start, which shows the relocated ring is really used.
    EXPECT_EQ(peekw(bda::segment, 0x0100), letterWords(1)[0]);
    EXPECT_EQ(drainKeys(), letterWords(20));  // room for 31
}

}  // namespace
