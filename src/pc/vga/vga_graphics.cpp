// Graphics Controller register reads and writes.
#include "pc/vga/vga_graphics.h"

namespace pc::vga {

// Member pointers in register order 00h-08h; the array position must equal the register index, and
// callers keep the index below registerCount.
uint8_t& GraphicsController::at(int registerIndex) {
    static constexpr uint8_t GraphicsController::*fields[registerCount] = {
        &GraphicsController::setReset,      &GraphicsController::enableSetReset,
        &GraphicsController::colorCompare,  &GraphicsController::dataRotate,
        &GraphicsController::readMapSelect, &GraphicsController::graphicsMode,
        &GraphicsController::miscGraphics,  &GraphicsController::colorDontCare,
        &GraphicsController::bitMask,
    };
    return this->*fields[registerIndex];
}

uint8_t GraphicsController::readData() { return index < registerCount ? at(index) : 0xFF; }

// An index past the last register is ignored; true only when the stored byte differs, so the
// caller can tell a real change from a repeated write.
bool GraphicsController::writeData(uint8_t value) {
    if (index >= registerCount) return false;
    uint8_t& reg = at(index);
    if (reg == value) return false;
    reg = value;
    return true;
}

}  // namespace pc::vga
