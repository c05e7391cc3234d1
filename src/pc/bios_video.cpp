// Placeholder until the video BIOS lands.
#include "pc/bios_video.h"

namespace pc::bios {
void installVideo() {}
void setVideoMode(uint8_t) {}
}  // namespace pc::bios
