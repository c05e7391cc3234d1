// BIOS interrupt 09h: takes one scan code from port 60h, keeps the shift and lock state
// in 0040:0017/0018/0096, and puts the key word of a make code into the BIOS buffer.
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/keyboard/keyboard_internal.h"
#include "pc/keyboard/scan_codes.h"

namespace pc::keyboard {
namespace {

constexpr uint16_t insertWord = scan::keyWordOf(scan::insert);

uint8_t readByte(uint16_t offset) { return peekb(bda::segment, offset); }
void writeByte(uint16_t offset, uint8_t value) { pokeb(bda::segment, offset, value); }
void setBits(uint16_t offset, uint8_t bits, bool on) {
    uint8_t v = readByte(offset);
    writeByte(offset, uint8_t(on ? (v | bits) : (v & ~bits)));
}

// The keypad digit of a make code without prefix, or -1.
int keypadDigit(uint8_t make) {
    switch (make) {
        case 0x52: return 0;
        case 0x4F: return 1;
        case 0x50: return 2;
        case 0x51: return 3;
        case 0x4B: return 4;
        case 0x4C: return 5;
        case 0x4D: return 6;
        case 0x47: return 7;
        case 0x48: return 8;
        case 0x49: return 9;
        default: return -1;
    }
}

// A lock key toggles its flag on the first make only; typematic repeats while it is
// held change nothing.
void lockKey(uint8_t flag, uint8_t heldBit, bool isBreak) {
    if (isBreak) {
        setBits(bda::shiftFlags2, heldBit, false);
        return;
    }
    if (readByte(bda::shiftFlags2) & heldBit) return;
    setBits(bda::shiftFlags2, heldBit, true);
    writeByte(bda::shiftFlags, uint8_t(readByte(bda::shiftFlags) ^ flag));
}

// Ctrl and Alt exist twice; the shift flag stays while either side is held.
void twoSidedKey(uint8_t flag, uint8_t leftBit, uint8_t rightBit, bool extended, bool isBreak) {
    if (extended)
        setBits(bda::keyboardFlags3, rightBit, !isBreak);
    else
        setBits(bda::shiftFlags2, leftBit, !isBreak);
    bool anyHeld = (readByte(bda::shiftFlags2) & leftBit) || (readByte(bda::keyboardFlags3) & rightBit);
    setBits(bda::shiftFlags, flag, anyHeld);
}

// Releasing Alt after keypad digits delivers the typed value as a character.
void endAltEntry() {
    uint8_t value = readByte(altKeypadEntry);
    writeByte(altKeypadEntry, 0);
    if (value != 0) storeKey(value);
}

// Modifier and lock keys; true when the code was one of them.
bool stateKey(uint8_t make, bool extended, bool isBreak) {
    switch (make) {
        case scan::leftShift:
        case scan::rightShift:
            // E0 2A and E0 36 are the shifts an enhanced keyboard fakes around grey keys.
            if (!extended) setBits(bda::shiftFlags, make == scan::leftShift ? shift::leftShift : shift::rightShift, !isBreak);
            return true;
        case scan::ctrl:
            twoSidedKey(shift::ctrl, held::leftCtrl, flags3::rightCtrl, extended, isBreak);
            return true;
        case scan::alt:
            twoSidedKey(shift::alt, held::leftAlt, flags3::rightAlt, extended, isBreak);
            if (isBreak && !(readByte(bda::shiftFlags) & shift::alt)) endAltEntry();
            return true;
        case scan::capsLock:
            if (extended) return false;
            lockKey(shift::capsLock, held::capsLock, isBreak);
            return true;
        case scan::numLock:
            if (extended) return false;
            lockKey(shift::numLock, held::numLock, isBreak);
            return true;
        case scan::scrollLock:
            if (extended) return false;
            lockKey(shift::scrollLock, held::scrollLock, isBreak);
            return true;
        default:
            return false;
    }
}

void scanCode(uint8_t code) {
    uint8_t f3 = readByte(bda::keyboardFlags3);
    if (code == scan::extendedPrefix) {
        writeByte(bda::keyboardFlags3, uint8_t(f3 | flags3::e0Prefix));
        return;
    }
    if (code == 0xE1) {
        writeByte(bda::keyboardFlags3, uint8_t((f3 | flags3::e1Prefix) & ~flags3::e0Prefix));
        return;
    }
    // Pause sends E1 1D 45 (and E1 9D C5 on release): swallowed whole, without pausing.
    if (f3 & flags3::e1Prefix) {
        if (uint8_t(code & ~scan::breakBit) != scan::ctrl) writeByte(bda::keyboardFlags3, uint8_t(f3 & ~flags3::e1Prefix));
        return;
    }
    bool extended = (f3 & flags3::e0Prefix) != 0;
    writeByte(bda::keyboardFlags3, uint8_t(f3 & ~flags3::e0Prefix));
    bool isBreak = (code & scan::breakBit) != 0;
    uint8_t make = uint8_t(code & ~scan::breakBit);

    if (stateKey(make, extended, isBreak)) return;
    if (isBreak) {
        if (make == scan::insert) setBits(bda::shiftFlags2, held::insert, false);
        return;
    }

    uint8_t flags = readByte(bda::shiftFlags);
    if (flags & shift::alt) {
        int digit = extended ? -1 : keypadDigit(make);
        if (digit >= 0) {
            writeByte(altKeypadEntry, uint8_t(readByte(altKeypadEntry) * 10 + digit));
            return;
        }
        writeByte(altKeypadEntry, 0);
    }

    auto word = keyWord(make, extended, flags);
    if (!word) return;
    if (*word == insertWord) {
        // Insert toggles insert mode once per press, as the lock keys do.
        if (readByte(bda::shiftFlags2) & held::insert) return;
        setBits(bda::shiftFlags2, held::insert, true);
        writeByte(bda::shiftFlags, uint8_t(flags ^ shift::insert));
    }
    storeKey(*word);  // a full buffer drops the key (a real BIOS beeps)
}

}  // namespace

void resetBiosState() {
    writeByte(bda::shiftFlags, shift::numLock);  // NumLock on, as the window starts
    writeByte(bda::shiftFlags2, 0);
    writeByte(altKeypadEntry, 0);
    writeByte(bda::keyboardFlags3, flags3::enhanced);
    resetBuffer();
}

void keyboardInterrupt(Regs&) {
    scanCode(inp(scan::keyboardData));
    outp(pic::commandPort, pic::endOfInterrupt);
}

}  // namespace pc::keyboard
