// What the keyboard's files share: the BIOS data area bits the interrupt 09h handler
// keeps, the key-word translation, the BIOS buffer and the controller's reset.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/core/machine.h"

namespace pc::keyboard {

// 0040:0017, the shift flags programs read.
namespace shift {
constexpr uint8_t rightShift = 0x01;  // right Shift held
constexpr uint8_t leftShift = 0x02;   // left Shift held
constexpr uint8_t ctrl = 0x04;        // either Ctrl held
constexpr uint8_t alt = 0x08;         // either Alt held
constexpr uint8_t scrollLock = 0x10;  // ScrollLock on
constexpr uint8_t numLock = 0x20;     // NumLock on
constexpr uint8_t capsLock = 0x40;    // CapsLock on
constexpr uint8_t insert = 0x80;      // insert mode on
constexpr uint8_t eitherShift = leftShift | rightShift;
}  // namespace shift

// 0040:0018, keys held down.
namespace held {
constexpr uint8_t leftCtrl = 0x01;
constexpr uint8_t leftAlt = 0x02;
constexpr uint8_t scrollLock = 0x10;  // so a typematic repeat does not toggle again
constexpr uint8_t numLock = 0x20;
constexpr uint8_t capsLock = 0x40;
constexpr uint8_t insert = 0x80;
}  // namespace held

// 0040:0096, the enhanced keyboard's flags.
namespace flags3 {
constexpr uint8_t e1Prefix = 0x01;   // inside the E1 sequence of Pause
constexpr uint8_t e0Prefix = 0x02;   // the last byte was E0
constexpr uint8_t rightAlt = 0x04;   // right Alt held
constexpr uint8_t rightCtrl = 0x08;  // right Ctrl held
constexpr uint8_t enhanced = 0x10;   // a 101/102-key keyboard is installed
}  // namespace flags3

// 0040:0019, the value typed so far with Alt and the keypad digits.
constexpr uint16_t altKeypadEntry = 0x0019;

// The word int 16h AH=00h reports for a make code with the shift flags of 0040:0017,
// or nothing for keys that function does not report (F11, keypad 5 as a cursor key,
// most Alt and Ctrl combinations of an enhanced keyboard).
std::optional<uint16_t> keyWord(uint8_t makeCode, bool extended, uint8_t shiftFlags);

// The BIOS ring buffer, through the head and tail words so programs may empty it.
void resetBuffer();
bool storeKey(uint16_t word);  // false when full: the key is dropped
std::optional<uint16_t> peekKey();
std::optional<uint16_t> takeKey();

// The BIOS handlers and state.
void resetBiosState();
void keyboardInterrupt(Regs& regs);
void keyboardService(Regs& regs);

void resetController();

}  // namespace pc::keyboard
