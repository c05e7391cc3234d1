// Sequencer register reads and writes.
#include "pc/vga/vga_sequencer.h"

namespace pc::vga {

uint8_t Sequencer::readData() const {
    switch (index) {
    case vgareg::sequencer::reset: return reset;
    case vgareg::sequencer::clockingMode: return clockingMode;
    case vgareg::sequencer::mapMask: return mapMask;
    case vgareg::sequencer::characterMapSelect: return characterMapSelect;
    case vgareg::sequencer::memoryMode: return memoryMode;
    // Indexes outside 00h-04h select no register and read back as 0xFF.
    default: return 0xFF;
    }
}

bool Sequencer::writeData(uint8_t value) {
    // Points at the selected register so one compare-and-store serves all five.
    uint8_t* target = nullptr;
    switch (index) {
    case vgareg::sequencer::reset: target = &reset; break;
    case vgareg::sequencer::clockingMode: target = &clockingMode; break;
    case vgareg::sequencer::mapMask: target = &mapMask; break;
    case vgareg::sequencer::characterMapSelect: target = &characterMapSelect; break;
    case vgareg::sequencer::memoryMode: target = &memoryMode; break;
    // An unknown index drops the value and reports no change.
    default: return false;
    }
    // Rewriting the same value reports false, so callers react only to real changes.
    if (*target == value) return false;
    *target = value;
    return true;
}

}  // namespace pc::vga
