// Unchained 256-colour set-up and the DAC load of the dynamic palette.
#include "vornview/display/unchained256.h"

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"

namespace display {

namespace {

using namespace pc::vgaport;

}  // namespace

void setUnchained256() {
    pc::videoBios(0x0013);
    pc::outp(dacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(dacData, 0);
    pc::outpw(sequencerIndex, 0x0604);  // memory mode: chain-4 and odd/even off, extended memory
    pc::outpw(crtcIndex, 0x0014);       // underline location: double-word addressing off
    pc::outpw(crtcIndex, 0xE317);       // mode control: byte addressing
    pc::outpw(sequencerIndex, 0x0F02);  // map mask: all planes
    pc::fillFar(pc::FarPtr{0xA000, 0}, 0, 0x10000);  // REP STOSW over the 64 KiB of each plane
}

void loadPaletteDac(const uint8_t* paletteBuffer) {
    while (!(pc::inp(inputStatus1) & verticalRetrace)) pc::idleUntil(pc::vga::nextStatusChangeNs(verticalRetrace));
    while (pc::inp(inputStatus1) & verticalRetrace) pc::idleUntil(pc::vga::nextStatusChangeNs(verticalRetrace));
    pc::outp(dacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(dacData, paletteBuffer[i]);
}

void sumDacToGrey(uint16_t first, uint16_t count) { pc::videoBios(0x101B, first, count); }

}  // namespace display
