// The VGA Attribute Controller (3C0h index and data through a flip-flop, 3C1h data read):
// the 16-entry palette, text or graphics pixels, blink, pixel panning and colour select.
#pragma once
#include <cstdint>

#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"

namespace pc::vga {

struct AttributeController {
    static constexpr int registerCount = vgareg::attribute::count;

    // Index byte as written to 3C0h.
    //   bits 0-4 register index
    //   bit 5 palette address source: 0 = the host owns the palette and the screen shows the
    //         overscan colour; 1 = the display uses the palette and palette writes are ignored
    uint8_t indexByte = 0;
    // false: the next 3C0h write is an index; true: it is data. Reading 3DAh resets it.
    bool dataNext = false;
    // 00h-0Fh Palette: bits 0-5 the DAC index of each of the 16 colours.
    uint8_t palette[vgareg::attribute::paletteCount] = {};
    // 10h Attribute Mode Control.
    //   bit 0 graphics: 1 = pixels come from the planes, 0 = text from characters and the font
    //   bit 1 monochrome emulation (kept, not modelled)
    //   bit 2 line graphics: the 9th dot of characters C0h-DFh repeats the 8th
    //   bit 3 blink: 1 = attribute bit 7 blinks the foreground, 0 = it selects bright backgrounds
    //   bit 5 pixel panning mode: 1 = lines below a line compare split are not panned
    //   bit 6 8-bit colour: two 4-bit pixels make one 256-colour pixel (mode 13h)
    //   bit 7 P5/P4 select: DAC index bits 4-5 come from Color Select bits 0-1
    uint8_t modeControl = 0;
    // 11h Overscan Color: DAC index of the border.
    uint8_t overscan = 0;
    // 12h Color Plane Enable.
    //   bits 0-3 enable the four pixel bits into the palette
    //   bits 4-5 video status mux (diagnostics; kept, the status bits read 0)
    uint8_t colorPlaneEnable = 0;
    // 13h Horizontal Pixel Panning: bits 0-3 dots the picture moves left, latched at vertical
    // retrace (9-dot text: 8 means none, 0-7 mean 1-8; 256-colour: counts half pixels).
    uint8_t horizontalPanning = 0;
    // 14h Color Select.
    //   bits 0-1 DAC index bits 4-5 when P5/P4 select is set
    //   bits 2-3 DAC index bits 6-7 in the 16-colour modes
    uint8_t colorSelect = 0;

    uint8_t registerIndex() const { return indexByte & 0x1F; }
    bool paletteAddressSource() const { return indexByte & vgaport::attributePaletteSource; }
    bool graphics() const { return modeControl & 0x01; }
    bool lineGraphics() const { return modeControl & 0x04; }
    bool blink() const { return modeControl & 0x08; }
    bool panningCompatibility() const { return modeControl & 0x20; }
    bool eightBitColour() const { return modeControl & 0x40; }
    bool p54Select() const { return modeControl & 0x80; }

    uint8_t readIndex() const { return indexByte; }
    uint8_t readData() const;
    // A write to 3C0h: index or data by the flip-flop. Returns whether the picture may change.
    bool write(uint8_t value);
    uint8_t* registerAt(int registerIndex);
};

}  // namespace pc::vga
