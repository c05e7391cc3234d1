// Helpers for the keyboard tests: scan-code sequences, letting the controller send
// them, and reading key words back through interrupt 16h.
#pragma once
#include <initializer_list>
#include <vector>

#include "pc/core/machine.h"
#include "pc/keyboard/keyboard.h"

namespace kbtest {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Press and release of a key without prefix, and of a grey key.
inline Bytes tap(uint8_t make) { return {make, uint8_t(make | 0x80)}; }
inline Bytes greyTap(uint8_t make) { return {0xE0, make, 0xE0, uint8_t(make | 0x80)}; }
// A modifier held around other keys.
inline Bytes holding(uint8_t make, const Bytes& inner) { return Bytes{make} + inner + Bytes{uint8_t(make | 0x80)}; }
inline Bytes holdingGrey(uint8_t make, const Bytes& inner) {
    return Bytes{0xE0, make} + inner + Bytes{0xE0, uint8_t(make | 0x80)};
}

constexpr uint8_t lShift = 0x2A, rShift = 0x36, ctrl = 0x1D, alt = 0x38;
constexpr uint8_t capsLock = 0x3A, numLock = 0x45, scrollLock = 0x46;

// Time for the controller to send n bytes, one per millisecond, with room to spare.
inline void settle(size_t byteCount) { pc::idleUntil(pc::now() + (byteCount + 5) * pc::nsPerMs); }

inline void feed(const Bytes& bytes) {
    for (uint8_t b : bytes) pc::keyboard::sendScanCode(b);
    settle(bytes.size());
}

inline bool keyWaiting(uint16_t* word = nullptr) {
    pc::Regs r;
    r.ax = 0x0100;
    pc::intr(0x16, r);
    if (word && !r.zero) *word = r.ax;
    return !r.zero;
}

inline uint16_t readKey() {
    pc::Regs r;
    r.ax = 0x0000;
    pc::intr(0x16, r);
    return r.ax;
}

// Every key word waiting, taken in order.
inline std::vector<uint16_t> drainKeys() {
    std::vector<uint16_t> words;
    while (keyWaiting() && words.size() < 64) words.push_back(readKey());
    return words;
}

inline uint8_t shiftFlags() {
    pc::Regs r;
    r.ax = 0x0200;
    pc::intr(0x16, r);
    return r.al();
}

}  // namespace kbtest
