// The real-mode segments of video memory, as the Graphics Controller maps them.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint16_t graphicsSegment = 0xA000;  // EGA/VGA graphics modes, and the font planes
constexpr uint16_t textSegment = 0xB800;      // colour text modes

}  // namespace pc
