// The keyboard buffer helpers: emptying drops every waiting key wherever the ring's head
// and tail stand, touches nothing but the head word, and keys typed afterwards are read.
#include <vector>

#include "screen_kit_fixtures.h"
#include "vornview/kit/shell_state.h"

namespace {

using namespace kittest;

class KeyboardBufferTest : public KitTest, public ::testing::WithParamInterface<int> {};

std::vector<uint8_t> biosDataArea() {
    std::vector<uint8_t> bytes(0x100);
    for (uint16_t i = 0; i < bytes.size(); ++i) bytes[i] = pc::peekb(pc::bda::segment, i);
    return bytes;
}

// The parameter: keys typed and read first, so the head and tail start that far round the
// 16-word ring (from 14 on, the three keys typed next wrap the tail past its end).
TEST_P(KeyboardBufferTest, EmptyingDropsEveryWaitingKey) {
    for (int i = 0; i < GetParam(); ++i) {
        typeKey(keyUp);
        shell::readKey();
    }
    EXPECT_TRUE(shell::keyboardBufferEmpty());
    typeKeys({keyDown, keyEnter, keyEsc});
    EXPECT_FALSE(shell::keyboardBufferEmpty());

    std::vector<uint8_t> before = biosDataArea();
    shell::emptyKeyboardBuffer();
    EXPECT_TRUE(shell::keyboardBufferEmpty());
    std::vector<uint8_t> after = biosDataArea();
    for (uint16_t i = 0; i < after.size(); ++i) {
        if (i == pc::bda::keyboardHead || i == pc::bda::keyboardHead + 1) continue;
        EXPECT_EQ(after[i], before[i]) << "BIOS data byte " << i;
    }
    EXPECT_EQ(pc::peekw(pc::bda::segment, pc::bda::keyboardHead), pc::peekw(pc::bda::segment, pc::bda::keyboardTail));

    shell::emptyKeyboardBuffer();  // an empty buffer stays as it is
    EXPECT_EQ(biosDataArea(), after);
    typeKey(keyLeft);
    EXPECT_EQ(shell::readKey(), keyLeft);
    EXPECT_TRUE(shell::keyboardBufferEmpty());
}

INSTANTIATE_TEST_SUITE_P(RingPositions, KeyboardBufferTest, ::testing::Values(0, 7, 14, 15));

}  // namespace
