// Helpers for the screen kit's tests: keys typed into the BIOS keyboard buffer, a guard
// that ends a test instead of waiting forever for a key, an INT 10h spy, text-screen
// access and the DOS arena's state.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/arena.h"
#include "support/test_machine.h"

namespace kittest {

// Thrown by the guarded INT 16h when code waits for a key that the test never typed.
struct NoMoreKeys {};

inline pc::Isr realInt16 = nullptr;
inline pc::Isr realInt10 = nullptr;
inline std::vector<pc::Regs> videoCalls;

inline bool bufferEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

inline void guardedInt16(pc::Regs& r) {
    if ((r.ah() == 0x00 || r.ah() == 0x10) && bufferEmpty()) throw NoMoreKeys{};
    realInt16(r);
}

inline void spyInt10(pc::Regs& r) {
    videoCalls.push_back(r);
    realInt10(r);
}

// Puts a key word at the tail of the BIOS keyboard buffer, as interrupt 09h would.
inline void typeKey(uint16_t word) {
    uint16_t start = pc::peekw(pc::bda::segment, pc::bda::keyboardBufferStart);
    uint16_t end = pc::peekw(pc::bda::segment, pc::bda::keyboardBufferLimit);
    if (start == 0 || end <= start) {
        start = pc::bda::keyboardBuffer;
        end = pc::bda::keyboardBufferEnd;
    }
    uint16_t tail = pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
    uint16_t next = uint16_t(tail + 2 >= end ? start : tail + 2);
    ASSERT_NE(next, pc::peekw(pc::bda::segment, pc::bda::keyboardHead)) << "keyboard buffer full";
    pc::pokew(pc::bda::segment, tail, word);
    pc::pokew(pc::bda::segment, pc::bda::keyboardTail, next);
}

inline void typeKeys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) typeKey(w);
}

constexpr uint16_t keyUp = 0x4800, keyDown = 0x5000, keyLeft = 0x4B00, keyRight = 0x4D00;
constexpr uint16_t keyEnter = 0x1C0D, keyEsc = 0x011B, keyBackspace = 0x0E08;
constexpr uint16_t keyKeypad8 = 0x4838, keyKeypad2 = 0x5032;  // NumLock on: scan codes of the arrows

// A booted PC in mode 03h with the keyboard guard and the INT 10h spy installed.
class KitTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        realInt16 = pc::getVector(0x16);
        pc::setVector(0x16, guardedInt16);
        realInt10 = pc::getVector(0x10);
        pc::setVector(0x10, spyInt10);
        videoCalls.clear();
    }

    static uint8_t charAt(int column, int row) {
        return pc::peekb(0xB800, uint16_t(((row - 1) * 80 + column - 1) * 2));
    }
    static uint8_t attrAt(int column, int row) {
        return pc::peekb(0xB800, uint16_t(((row - 1) * 80 + column - 1) * 2 + 1));
    }
    static std::string textAt(int column, int row, int length) {
        std::string s;
        for (int i = 0; i < length; ++i) s += char(charAt(column + i, row));
        return s;
    }
    // Every cell of the text screen as (character, attribute) bytes.
    static std::vector<uint8_t> screenBytes() {
        std::vector<uint8_t> bytes(4000);
        for (uint16_t i = 0; i < 4000; ++i) bytes[i] = pc::peekb(0xB800, i);
        return bytes;
    }
    // Fills the text screen with a pattern that no drawing produces by chance.
    static void fillGuard() {
        for (uint16_t i = 0; i < 4000; ++i) pc::pokeb(0xB800, i, uint8_t(0x5A ^ (i * 7)));
    }

    struct ArenaBlock {
        uint16_t segment, paragraphs, owner;
        bool operator==(const ArenaBlock& o) const {
            return segment == o.segment && paragraphs == o.paragraphs && owner == o.owner;
        }
    };
    static std::vector<ArenaBlock> arenaState() {
        std::vector<ArenaBlock> out;
        for (const auto& b : pc::dos::arena::blocks()) out.push_back({b.segment, b.paragraphs, b.owner});
        return out;
    }
};

}  // namespace kittest
