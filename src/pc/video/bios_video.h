// The video BIOS (interrupt 10h): mode sets with the standard VGA register tables,
// cursor, palette and DAC services, fonts, alternate select. It programs the VGA through
// its ports and planes, as a real video BIOS does.
#pragma once
#include <cstdint>

namespace pc::bios {

void installVideo();
// Host-side mode set used at boot (the same code path as INT 10h AH=00h).
void setVideoMode(uint8_t mode);

// The video BIOS ROM in the address space; INT 10h AX=1130h points into it.
constexpr uint16_t videoRomSegment = 0xC000;
constexpr uint16_t romFont8x16Offset = 0x1000;
constexpr uint16_t romFont8x14Offset = 0x2000;
constexpr uint16_t romFont8x8Offset = 0x3000;

// The grey that summing gives an RGB value (6-bit components): 30% red, 59% green and
// 11% blue, rounded to the nearest level.
uint8_t greyLevel(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace pc::bios
