// Addresses in the BIOS data area at segment 0040h used by the BIOS and the programs.
#pragma once
#include <cstdint>

namespace pc::bda {

constexpr uint16_t segment = 0x0040;
constexpr uint16_t shiftFlags = 0x0017;      // bit 5 NumLock, 3 Alt, 2 Ctrl, 1/0 Shift
constexpr uint16_t shiftFlags2 = 0x0018;
constexpr uint16_t keyboardHead = 0x001A;    // offset of the next key word to take
constexpr uint16_t keyboardTail = 0x001C;    // offset where the next key word goes
constexpr uint16_t keyboardBuffer = 0x001E;  // 16 words, up to 003Dh
constexpr uint16_t keyboardBufferEnd = 0x003E;
constexpr uint16_t videoMode = 0x0049;
constexpr uint16_t screenColumns = 0x004A;
constexpr uint16_t videoPageSize = 0x004C;
constexpr uint16_t videoPageOffset = 0x004E;
constexpr uint16_t cursorPositions = 0x0050;  // 8 words, column low, row high
constexpr uint16_t cursorShape = 0x0060;      // end line low, start line high
constexpr uint16_t activePage = 0x0062;
constexpr uint16_t crtcBase = 0x0063;
constexpr uint16_t modeControl = 0x0065;
constexpr uint16_t palette = 0x0066;
constexpr uint16_t tickCount = 0x006C;        // dword, 18.2 Hz
constexpr uint16_t midnightFlag = 0x0070;
constexpr uint16_t keyboardBufferStart = 0x0080;
constexpr uint16_t keyboardBufferLimit = 0x0082;
constexpr uint16_t screenRowsMinus1 = 0x0084;
constexpr uint16_t charHeight = 0x0085;
constexpr uint16_t videoControl = 0x0087;
constexpr uint16_t videoSwitches = 0x0088;
constexpr uint16_t vgaFlags = 0x0089;         // bit 4 400 lines, bit 1 grey summing, bit 0 VGA active
constexpr uint16_t keyboardFlags3 = 0x0096;   // bit 4 enhanced keyboard, bit 1 last byte E0, bit 0 last byte E1

}  // namespace pc::bda
