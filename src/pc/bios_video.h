// The video BIOS (interrupt 10h): mode sets with the standard VGA register tables,
// cursor, palette and DAC services, fonts, alternate select. It programs the VGA through
// its ports and planes, as a real video BIOS does.
#pragma once
#include <cstdint>

namespace pc::bios {

void installVideo();
// Host-side mode set used at boot (the same code path as INT 10h AH=00h).
void setVideoMode(uint8_t mode);

}  // namespace pc::bios
