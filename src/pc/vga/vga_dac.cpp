// The DAC's read and write cycles: three components per colour, then the index moves on.
#include "pc/vga/vga_dac.h"

namespace pc::vga {

void Dac::setReadIndex(uint8_t index) {
    readIndex = index;
    readComponent = 0;
    state = 3;
}

void Dac::setWriteIndex(uint8_t index) {
    writeIndex = index;
    writeComponent = 0;
    state = 0;
}

uint8_t Dac::readData() {
    uint8_t value = colours[readIndex][readComponent];
    if (++readComponent == 3) {
        readComponent = 0;
        ++readIndex;
    }
    return value;
}

bool Dac::writeData(uint8_t value) {
    pending[writeComponent] = value & 0x3F;
    if (++writeComponent < 3) return false;
    writeComponent = 0;
    uint8_t* entry = colours[writeIndex++];
    bool changed = entry[0] != pending[0] || entry[1] != pending[1] || entry[2] != pending[2];
    entry[0] = pending[0];
    entry[1] = pending[1];
    entry[2] = pending[2];
    return changed;
}

}  // namespace pc::vga
