// Attribute Controller: the index/data flip-flop of port 3C0h and its registers.
#include "pc/vga/vga_attribute.h"

#include "pc/vga/vga_ports.h"

namespace pc::vga {

// Returns a pointer to the register that an index names: indices below the palette count are
// palette entries, the named ones map to their fields, and any other index (up to 1Fh, since the
// index has five bits) gives nullptr, which write() treats as nothing to store.
uint8_t* AttributeController::registerAt(int registerIndex) {
    if (registerIndex < vgareg::attribute::paletteCount) return &palette[registerIndex];
    switch (registerIndex) {
    case vgareg::attribute::modeControl: return &modeControl;
    case vgareg::attribute::overscan: return &overscan;
    case vgareg::attribute::colorPlaneEnable: return &colorPlaneEnable;
    case vgareg::attribute::horizontalPanning: return &horizontalPanning;
    case vgareg::attribute::colorSelect: return &colorSelect;
    default: return nullptr;
    }
}

// Picks the register the way registerAt() does, but through a const path; an index with no
// register reads FFh. Bit 5 of the index byte does not take part in the choice.
uint8_t AttributeController::readData() const {
    const int index = registerIndex();
    if (index < vgareg::attribute::paletteCount) return palette[index];
    switch (index) {
    case vgareg::attribute::modeControl: return modeControl;
    case vgareg::attribute::overscan: return overscan;
    case vgareg::attribute::colorPlaneEnable: return colorPlaneEnable;
    case vgareg::attribute::horizontalPanning: return horizontalPanning;
    case vgareg::attribute::colorSelect: return colorSelect;
    default: return 0xFF;
    }
}

// The flip-flop is toggled first, so a write finding it false becomes an index write. An index
// write reports a change only when bit 5 flips, because that switches the screen between the
// palette and the overscan colour. Bits 6-7 are dropped by the 3Fh mask.
bool AttributeController::write(uint8_t value) {
    dataNext = !dataNext;
    if (dataNext) {
        bool sourceChanged = (indexByte ^ value) & vgaport::attributePaletteSource;
        indexByte = value & 0x3F;
        return sourceChanged;
    }
    int target = registerIndex();
    // While the display owns the palette (bit 5 set) the host cannot change it.
    if (target < vgareg::attribute::paletteCount && paletteAddressSource()) return false;
    uint8_t* reg = registerAt(target);
    // An unknown register or a value equal to the stored one reports no change.
    if (!reg || *reg == value) return false;
    *reg = value;
    return true;
}

}  // namespace pc::vga
