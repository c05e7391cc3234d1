// Unchained 256-colour set-up and the DAC load of the dynamic palette.
#include "vornview/display/unchained256.h"

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"

namespace display {

namespace {

using namespace pc::vgaport;
using namespace pc::vgareg;

}  // namespace

void setUnchained256() {
    pc::videoBios(0x0013);
    pc::outp(dacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(dacData, 0);
    // Chain-4 and odd/even off (extended memory on), double-word addressing off, byte
    // addressing, all planes enabled.
    pc::outpw(sequencerIndex, indexedWord(sequencer::memoryMode, 0x06));
    pc::outpw(crtcIndex, indexedWord(crtc::underlineLocation, 0x00));
    pc::outpw(crtcIndex, indexedWord(crtc::modeControl, 0xE3));
    pc::outpw(sequencerIndex, indexedWord(sequencer::mapMask, 0x0F));
    pc::fillFar(pc::FarPtr{pc::graphicsSegment, 0}, 0, 0x10000);  // REP STOSW over the 64 KiB of each plane
}

void loadPaletteDac(const uint8_t* paletteBuffer) {
    while (!(pc::inp(inputStatus1) & verticalRetrace)) pc::idleUntil(pc::vga::nextStatusChangeNs(verticalRetrace));
    while (pc::inp(inputStatus1) & verticalRetrace) pc::idleUntil(pc::vga::nextStatusChangeNs(verticalRetrace));
    pc::outp(dacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(dacData, paletteBuffer[i]);
}

void sumDacToGrey(uint16_t first, uint16_t count) { pc::videoBios(0x101B, first, count); }

}  // namespace display
