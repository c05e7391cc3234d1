// The keyboard's set-1 make codes (the break code adds 80h), one name for each key, and
// the keyboard controller's ports the codes are read from. The grey keys of the enhanced
// keyboard send their keypad twin's code after an E0h prefix, so they share its value;
// the BIOS key word of a key is its make code in the high byte.
#pragma once
#include <cstdint>

namespace pc::scan {

constexpr uint16_t keyboardData = 0x60;       // the controller's output buffer: the last code
constexpr uint16_t keyboardStatus = 0x64;     // reads: the controller's status
constexpr uint8_t keyboardOutputFull = 0x01;  // keyboardStatus bit 0: a byte waits in keyboardData

constexpr uint8_t esc = 0x01;
constexpr uint8_t digit1 = 0x02, digit2 = 0x03, digit3 = 0x04, digit4 = 0x05, digit5 = 0x06, digit6 = 0x07,
                  digit7 = 0x08, digit8 = 0x09, digit9 = 0x0A, digit0 = 0x0B;
constexpr uint8_t minus = 0x0C;
constexpr uint8_t equals = 0x0D;
constexpr uint8_t backspace = 0x0E;
constexpr uint8_t tab = 0x0F;
constexpr uint8_t q = 0x10, w = 0x11, e = 0x12, r = 0x13, t = 0x14, y = 0x15, u = 0x16, i = 0x17, o = 0x18,
                  p = 0x19;
constexpr uint8_t leftBracket = 0x1A;
constexpr uint8_t rightBracket = 0x1B;
constexpr uint8_t enter = 0x1C;  // also keypad Enter, after E0h
constexpr uint8_t ctrl = 0x1D;   // also right Ctrl, after E0h
constexpr uint8_t a = 0x1E, s = 0x1F, d = 0x20, f = 0x21, g = 0x22, h = 0x23, j = 0x24, k = 0x25, l = 0x26;
constexpr uint8_t semicolon = 0x27;
constexpr uint8_t apostrophe = 0x28;
constexpr uint8_t backquote = 0x29;
constexpr uint8_t leftShift = 0x2A;
constexpr uint8_t backslash = 0x2B;
constexpr uint8_t z = 0x2C, x = 0x2D, c = 0x2E, v = 0x2F, b = 0x30, n = 0x31, m = 0x32;
constexpr uint8_t comma = 0x33;
constexpr uint8_t period = 0x34;
constexpr uint8_t slash = 0x35;  // also keypad /, after E0h
constexpr uint8_t rightShift = 0x36;
constexpr uint8_t keypadStar = 0x37;  // also Print Screen, after E0h
constexpr uint8_t alt = 0x38;         // also right Alt, after E0h
constexpr uint8_t space = 0x39;
constexpr uint8_t capsLock = 0x3A;
constexpr uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40, f7 = 0x41, f8 = 0x42,
                  f9 = 0x43, f10 = 0x44;
constexpr uint8_t numLock = 0x45;
constexpr uint8_t scrollLock = 0x46;
// The keypad; the grey Home, Up, PgUp, Left, Right, End, Down, PgDn, Insert and Delete keys
// send the same codes after E0h.
constexpr uint8_t home = 0x47;  // keypad 7
constexpr uint8_t up = 0x48;    // keypad 8
constexpr uint8_t pageUp = 0x49;  // keypad 9
constexpr uint8_t keypadMinus = 0x4A;
constexpr uint8_t left = 0x4B;     // keypad 4
constexpr uint8_t keypad5 = 0x4C;
constexpr uint8_t right = 0x4D;    // keypad 6
constexpr uint8_t keypadPlus = 0x4E;
constexpr uint8_t end = 0x4F;      // keypad 1
constexpr uint8_t down = 0x50;     // keypad 2
constexpr uint8_t pageDown = 0x51;  // keypad 3
constexpr uint8_t insert = 0x52;   // keypad 0
constexpr uint8_t del = 0x53;      // keypad .
constexpr uint8_t nonUsBackslash = 0x56;
constexpr uint8_t f11 = 0x57, f12 = 0x58;
// After E0h only: the Windows keys and the menu key.
constexpr uint8_t leftWindows = 0x5B;
constexpr uint8_t rightWindows = 0x5C;
constexpr uint8_t menu = 0x5D;

constexpr uint8_t extendedPrefix = 0xE0;
constexpr uint8_t breakBit = 0x80;  // a make code with this bit is the key's release

// The BIOS key word of a key that gives no character (function and cursor keys, Alt+letter).
constexpr uint16_t keyWordOf(uint8_t makeCode, uint8_t character = 0) {
    return uint16_t(makeCode << 8 | character);
}

}  // namespace pc::scan
