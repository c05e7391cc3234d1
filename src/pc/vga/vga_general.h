// The VGA's general registers: Miscellaneous Output, Feature Control and the two input
// status registers, which sit outside the indexed blocks.
#pragma once
#include <cstdint>

namespace pc::vga {

struct GeneralRegisters {
    // Miscellaneous Output (write 3C2h, read 3CCh).
    //   bit 0 I/O address select: 1 = CRTC at 3D4h/3D5h and status at 3DAh, 0 = 3B4h/3B5h and 3BAh
    //   bit 1 RAM enable: 0 = the host cannot reach video memory (reads FFh, writes ignored)
    //   bits 2-3 clock select: 0 = 25.175 MHz, 1 = 28.322 MHz (2 and 3, external clocks, run at 25.175)
    //   bit 5 odd/even page select (which 64K page odd/even modes use; kept, not modelled)
    //   bit 6 horizontal sync polarity, bit 7 vertical sync polarity (tell the monitor the line count)
    uint8_t miscOutput = 0;
    // Feature Control (write 3BAh/3DAh, read 3CAh): bits 0-1 feature connector outputs, kept only.
    uint8_t featureControl = 0;

    bool colourAddressing() const { return miscOutput & 0x01; }
    bool ramEnabled() const { return miscOutput & 0x02; }
    uint32_t dotClockHz() const { return ((miscOutput >> 2) & 3) == 1 ? 28'322'000u : 25'175'000u; }
};

}  // namespace pc::vga
