// The video BIOS's parameter tables: the standard VGA register values of each mode it
// sets, what the BIOS data area records for it, and the default DAC palettes.
#pragma once
#include <array>
#include <cstdint>

namespace pc::bios {

// Register values loaded by a mode set, in the order the VGA numbers them.
struct VgaRegisters {
    uint8_t misc;                   // Miscellaneous Output (3C2h)
    std::array<uint8_t, 5> seq;     // Sequencer 00h-04h
    std::array<uint8_t, 25> crtc;   // CRT Controller 00h-18h
    std::array<uint8_t, 9> gc;      // Graphics Controller 00h-08h
    std::array<uint8_t, 21> attr;   // Attribute Controller 00h-14h
};

enum class DefaultPalette { ega64, vga256 };

struct VideoMode {
    uint8_t number;
    bool text;
    uint16_t scanLines;     // 200, 350, 400 or 480 displayed lines
    uint8_t columns;        // BDA 004Ah
    uint8_t rowsMinus1;     // BDA 0084h
    uint8_t charHeight;     // BDA 0085h, and the ROM font a text mode loads
    uint16_t pageSize;      // BDA 004Ch
    uint16_t segment;       // where the CPU sees the screen
    uint8_t modeControl;    // BDA 0065h, the CGA mode register's value
    DefaultPalette palette;
    const VgaRegisters* regs;
};

// The mode for a BIOS mode number; text mode 03h comes in the 200-, 350- or 400-line
// variant selected with INT 10h AH=12h BL=30h. Null for modes this BIOS does not set.
const VideoMode* findVideoMode(uint8_t number, uint16_t textScanLines);

// The default DAC contents (6-bit red, green, blue) loaded by a mode set.
using DacTable = std::array<std::array<uint8_t, 3>, 256>;
const DacTable& defaultDac(DefaultPalette palette);

}  // namespace pc::bios
