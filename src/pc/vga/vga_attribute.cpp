// Attribute Controller: the index/data flip-flop of port 3C0h and its registers.
#include "pc/vga/vga_attribute.h"

#include "pc/vga/vga_ports.h"

namespace pc::vga {

uint8_t* AttributeController::registerAt(int registerIndex) {
    if (registerIndex < 0x10) return &palette[registerIndex];
    switch (registerIndex) {
    case 0x10: return &modeControl;
    case 0x11: return &overscan;
    case 0x12: return &colorPlaneEnable;
    case 0x13: return &horizontalPanning;
    case 0x14: return &colorSelect;
    default: return nullptr;
    }
}

uint8_t AttributeController::readData() const {
    const int index = registerIndex();
    if (index < 0x10) return palette[index];
    switch (index) {
    case 0x10: return modeControl;
    case 0x11: return overscan;
    case 0x12: return colorPlaneEnable;
    case 0x13: return horizontalPanning;
    case 0x14: return colorSelect;
    default: return 0xFF;
    }
}

bool AttributeController::write(uint8_t value) {
    dataNext = !dataNext;
    if (dataNext) {
        bool sourceChanged = (indexByte ^ value) & vgaport::attributePaletteSource;
        indexByte = value & 0x3F;
        return sourceChanged;
    }
    int target = registerIndex();
    // While the display owns the palette (bit 5 set) the host cannot change it.
    if (target < 0x10 && paletteAddressSource()) return false;
    uint8_t* reg = registerAt(target);
    if (!reg || *reg == value) return false;
    *reg = value;
    return true;
}

}  // namespace pc::vga
