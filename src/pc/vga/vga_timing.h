// VGA scan timing: the dot clock and the CRTC counts turned into positions in virtual
// time, the input status bits read from that position, and the vertical retrace events.
#pragma once
#include <cstdint>

#include "pc/core/machine.h"

namespace pc::vga {

// The frame's geometry in dots and scan lines, derived from the registers.
struct ScanTiming {
    uint64_t dotHz = 25'175'000;     // dot clock after the sequencer's halving
    uint32_t dotsPerChar = 8;
    uint32_t lineDots = 800;         // dots from one scan line start to the next
    uint32_t displayDots = 640;      // dots of each line with display enable active
    uint32_t totalLines = 525;
    uint32_t displayLines = 480;
    uint32_t retraceStart = 490;     // first scan line of vertical sync
    uint32_t retraceEnd = 492;       // first scan line after it
    uint64_t frameDots() const { return uint64_t(lineDots) * totalLines; }
};

// Values the CRTC and attribute controller take at the start of vertical retrace.
struct DisplayLatch {
    uint16_t startAddress = 0;
    uint8_t presetRowScan = 0;
    uint8_t pixelPanning = 0;
};

// Restarts the frame at line 0 with timing from the registers and schedules retrace events.
void startTiming();
// A timing register changed: the frame keeps its current line, the events follow the new timing.
void timingChanged();
const ScanTiming& scanTiming();
// Input Status 1: bit 0 display disabled (outside the active area), bit 3 vertical retrace.
uint8_t inputStatus1();

}  // namespace pc::vga
