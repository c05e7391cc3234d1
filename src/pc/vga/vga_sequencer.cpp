// Sequencer register reads and writes.
#include "pc/vga/vga_sequencer.h"

namespace pc::vga {

uint8_t Sequencer::readData() const {
    switch (index) {
    case 0x00: return reset;
    case 0x01: return clockingMode;
    case 0x02: return mapMask;
    case 0x03: return characterMapSelect;
    case 0x04: return memoryMode;
    default: return 0xFF;
    }
}

bool Sequencer::writeData(uint8_t value) {
    uint8_t* target = nullptr;
    switch (index) {
    case 0x00: target = &reset; break;
    case 0x01: target = &clockingMode; break;
    case 0x02: target = &mapMask; break;
    case 0x03: target = &characterMapSelect; break;
    case 0x04: target = &memoryMode; break;
    default: return false;
    }
    if (*target == value) return false;
    *target = value;
    return true;
}

}  // namespace pc::vga
