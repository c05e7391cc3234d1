// The VGA Sequencer (3C4h index, 3C5h data): character clock width, plane write enables,
// character map select and the memory mode that decides how host addresses reach planes.
#pragma once
#include <cstdint>

#include "pc/vga/vga_registers.h"

namespace pc::vga {

struct Sequencer {
    uint8_t index = 0;
    // 00h Reset.
    //   bit 0 asynchronous reset: 0 stops the sequencer (kept, not modelled)
    //   bit 1 synchronous reset: 0 stops the sequencer at the end of the character (kept, not modelled)
    uint8_t reset = 0;  // 03h from the power-on load (the card starts at zero: vga.cpp)
    // 01h Clocking Mode.
    //   bit 0 8/9 dot clocks: 1 = characters are 8 dots wide, 0 = 9 dots
    //   bit 2 shift/load rate: reload the serializers every second character (kept, not modelled)
    //   bit 3 dot clock rate: 1 = the dot clock is halved (320- and 360-dot wide modes)
    //   bit 4 shift four: reload every fourth character (kept, not modelled)
    //   bit 5 screen disable: 1 = the display shows black, the host keeps full memory access
    uint8_t clockingMode = 0;
    // 02h Map Mask: bits 0-3 enable host writes to planes 0-3.
    uint8_t mapMask = 0;
    // 03h Character Map Select, each map one of eight 8 KiB slots of plane 2.
    //   bits 0-1 and 4 (high bit) map B: the font of characters whose attribute bit 3 is 0
    //   bits 2-3 and 5 (high bit) map A: the font of characters whose attribute bit 3 is 1
    uint8_t characterMapSelect = 0;
    // 04h Memory Mode.
    //   bit 1 extended memory: 1 = all 256 KiB present (kept, always the case here)
    //   bit 2 odd/even host memory write addressing disable: 0 = even addresses write planes 0/2,
    //         odd ones planes 1/3
    //   bit 3 chain 4: 1 = host address bits 0-1 select the plane (256-colour chained mode)
    uint8_t memoryMode = 0;

    bool eightDotChars() const { return clockingMode & 0x01; }
    bool halfDotClock() const { return clockingMode & 0x08; }
    bool screenOff() const { return clockingMode & 0x20; }
    bool chain4() const { return memoryMode & 0x08; }
    bool oddEvenWrites() const { return !(memoryMode & 0x04); }
    // Plane 2 offset of the font used when attribute bit 3 is set (map A) or clear (map B).
    uint16_t fontOffset(bool attributeBit3) const {
        unsigned slot = attributeBit3 ? (((characterMapSelect >> 2) & 3) | ((characterMapSelect >> 3) & 4))
                                      : ((characterMapSelect & 3) | ((characterMapSelect >> 2) & 4));
        return uint16_t(((slot & 3) << 14) | ((slot & 4) << 11));
    }

    uint8_t readData() const;
    // Returns whether the value changed.
    bool writeData(uint8_t value);
};

}  // namespace pc::vga
