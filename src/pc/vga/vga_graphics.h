// The VGA Graphics Controller (3CEh index, 3CFh data): how host reads and writes combine
// with the latches and the planes, and where video memory appears in the address space.
#pragma once
#include <cstdint>

#include "pc/vga/vga_registers.h"

namespace pc::vga {

struct GraphicsController {
    static constexpr int registerCount = vgareg::graphics::count;

    uint8_t index = 0;
    // 00h Set/Reset: bits 0-3 the value written to planes 0-3 in write modes 0 (where enabled) and 3.
    uint8_t setReset = 0;
    // 01h Enable Set/Reset: bits 0-3 make write mode 0 take plane 0-3's byte from Set/Reset.
    uint8_t enableSetReset = 0;
    // 02h Color Compare: bits 0-3 the colour that read mode 1 looks for.
    uint8_t colorCompare = 0;
    // 03h Data Rotate.
    //   bits 0-2 rotate count: host data is rotated right before write modes 0 and 3
    //   bits 3-4 logical function with the latches: 0 replace, 1 AND, 2 OR, 3 XOR
    uint8_t dataRotate = 0;
    // 04h Read Map Select: bits 0-1 the plane that read mode 0 returns.
    uint8_t readMapSelect = 0;
    // 05h Graphics Mode.
    //   bits 0-1 write mode 0-3
    //   bit 3 read mode: 0 = a plane's byte, 1 = colour compare
    //   bit 4 host odd/even: even addresses read planes 0/2, odd ones planes 1/3
    //   bit 5 shift register interleave: 2-bit pixels from plane pairs (CGA 4-colour modes)
    //   bit 6 256-colour shift: one byte from each plane in turn per character clock
    uint8_t graphicsMode = 0;
    // 06h Miscellaneous Graphics.
    //   bit 0 alphanumeric disable: 1 = graphics mode (kept; the attribute controller decides the display)
    //   bit 1 chain odd/even: host address bit 0 selects odd or even planes (kept; odd/even follows
    //         the sequencer for writes and the graphics mode for reads)
    //   bits 2-3 memory map: 0 = A0000h 128K, 1 = A0000h 64K, 2 = B0000h 32K, 3 = B8000h 32K
    uint8_t miscGraphics = 0;
    // 07h Color Don't Care: bits 0-3 select the planes that read mode 1 compares.
    uint8_t colorDontCare = 0;
    // 08h Bit Mask: bits that come from the data (1) or from the latches (0) in write modes 0-2.
    uint8_t bitMask = 0;

    uint8_t& at(int registerIndex);
    uint8_t readData();
    // Returns whether the value changed.
    bool writeData(uint8_t value);

    int writeMode() const { return graphicsMode & 3; }
    bool readMode1() const { return graphicsMode & 0x08; }
    bool oddEvenReads() const { return graphicsMode & 0x10; }
    bool interleaveShift() const { return graphicsMode & 0x20; }
    bool shift256() const { return graphicsMode & 0x40; }
    int memoryMap() const { return (miscGraphics >> 2) & 3; }
    int rotateCount() const { return dataRotate & 7; }
    int logicalFunction() const { return (dataRotate >> 3) & 3; }
};

}  // namespace pc::vga
