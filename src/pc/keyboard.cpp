// Placeholder until the keyboard lands.
#include "pc/keyboard.h"

namespace pc::keyboard {
void reset() {}
void installBios() {}
std::optional<Key> keyByName(std::string_view) { return std::nullopt; }
void press(Key) {}
void release(Key) {}
void sendScanCode(uint8_t) {}
bool numLock() { return true; }
}  // namespace pc::keyboard
