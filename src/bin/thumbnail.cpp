// The binary-text thumbnail.
#include "bin/thumbnail.h"

#include "bin/text_display.h"

namespace bin {

void showBinThumbnail(uint16_t handle, uint8_t halfWidth) { showBinText(handle, halfWidth); }

}  // namespace bin
