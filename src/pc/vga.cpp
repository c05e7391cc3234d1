// Placeholder until the VGA model lands: video memory stays plain RAM.
#include "pc/vga.h"

namespace pc::vga {
namespace {
Frame blank;
RetraceListener listener = nullptr;
}  // namespace

void reset() {}
const Frame& captureFrame() { return blank; }
void setRetraceListener(RetraceListener l) { listener = l; }
uint8_t readPort(uint16_t) { return 0xFF; }
void writePort(uint16_t, uint8_t) {}
uint8_t planeByte(int, uint16_t) { return 0; }
void setPlaneByte(int, uint16_t, uint8_t) {}

}  // namespace pc::vga
