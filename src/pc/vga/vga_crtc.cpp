// CRT Controller register reads and writes, with the protect bit of index 11h.
#include "pc/vga/vga_crtc.h"

namespace pc::vga {

// Member pointers in register-index order, so the array position must match each register's index.
// registerIndex must be below registerCount; both callers check this first.
uint8_t& Crtc::at(int registerIndex) {
    static constexpr uint8_t Crtc::*fields[registerCount] = {
        &Crtc::horizontalTotal,      &Crtc::horizontalDisplayEnd, &Crtc::horizontalBlankStart,
        &Crtc::horizontalBlankEnd,   &Crtc::horizontalRetraceStart, &Crtc::horizontalRetraceEnd,
        &Crtc::verticalTotal,        &Crtc::overflow,             &Crtc::presetRowScan,
        &Crtc::maximumScanLine,      &Crtc::cursorStart,          &Crtc::cursorEnd,
        &Crtc::startAddressHigh,     &Crtc::startAddressLow,      &Crtc::cursorLocationHigh,
        &Crtc::cursorLocationLow,    &Crtc::verticalRetraceStart, &Crtc::verticalRetraceEnd,
        &Crtc::verticalDisplayEnd,   &Crtc::offset,               &Crtc::underlineLocation,
        &Crtc::verticalBlankStart,   &Crtc::verticalBlankEnd,     &Crtc::modeControl,
        &Crtc::lineCompare,
    };
    return this->*fields[registerIndex];
}

// An index past the last register reads FFh.
uint8_t Crtc::readData() { return index < registerCount ? at(index) : 0xFF; }

bool Crtc::writeData(uint8_t value) {
    if (index >= registerCount) return false;
    uint8_t& reg = at(index);
    // With protect set, indices 00h-06h ignore writes, and 07h keeps every bit but 4. Example:
    // overflow 1Fh, write 00h, giving (1Fh & ~10h) | 00h = 0Fh, so only line compare bit 8
    // changes.
    if (protect() && index <= vgareg::crtc::overflow) {
        if (index != vgareg::crtc::overflow) return false;
        value = uint8_t((reg & ~0x10) | (value & 0x10));  // only the line compare bit stays writable
    }
    // Reports a change only when the stored byte really differs.
    if (reg == value) return false;
    reg = value;
    return true;
}

}  // namespace pc::vga
