// The keyboard: the 8042 controller's data port 60h with scan codes of set 1, the BIOS
// interrupt 09h that turns them into key words in the buffer at 0040:001E, and the BIOS
// keyboard services of interrupt 16h (00h read, 01h test, 02h shift flags).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace pc::keyboard {

void reset();
// Installs the BIOS handlers for interrupts 09h and 16h.
void installBios();

// A physical key: its set-1 make code and whether it sends the E0 prefix (grey keys).
struct Key {
    uint8_t scanCode = 0;
    bool extended = false;
};
inline bool operator==(Key a, Key b) { return a.scanCode == b.scanCode && a.extended == b.extended; }
inline bool operator!=(Key a, Key b) { return !(a == b); }

// Names used by scripts and the window: "F2", "Alt" is a key too, "Enter", "Esc", "Up",
// "KP5", "KP+", "NumLock", "A".."Z", "1".."0", "Space", "Backspace", "Tab" ...
// Case does not matter.
std::optional<Key> keyByName(std::string_view name);

// The key that types a printable ASCII character on a US keyboard and whether it needs
// Shift (with CapsLock off); nothing for other characters.
std::optional<std::pair<Key, bool>> keyForCharacter(char c);

// Front ends feed key presses and releases; bytes reach port 60h one at a time, each
// raising IRQ 1, as the controller sends them.
void press(Key key);
void release(Key key);
void sendScanCode(uint8_t code);

// Whether the BIOS NumLock flag (0040:0017 bit 5) is on.
bool numLock();

}  // namespace pc::keyboard
