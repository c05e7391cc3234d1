// The one VGA of the machine: every block's registers and the planes, shared by the
// block files, the timing and the renderer.
#pragma once
#include "pc/vga/vga.h"
#include "pc/vga/vga_attribute.h"
#include "pc/vga/vga_crtc.h"
#include "pc/vga/vga_dac.h"
#include "pc/vga/vga_general.h"
#include "pc/vga/vga_graphics.h"
#include "pc/vga/vga_memory.h"
#include "pc/vga/vga_sequencer.h"
#include "pc/vga/vga_timing.h"

namespace pc::vga {

struct Card {
    GeneralRegisters general;
    Sequencer sequencer;
    Crtc crtc;
    GraphicsController graphics;
    AttributeController attribute;
    Dac dac;
    VideoMemory memory;
    DisplayLatch latched;
    RetraceListener listener = nullptr;
};

extern Card card;

}  // namespace pc::vga
