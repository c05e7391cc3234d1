// The dynamic palette: entries made on first use, computed from the standard colours.
#include "vornview/store/palette.h"

#include <cstring>

#include "pc/core/machine.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"
#include "vornview/store/raster_tables.h"

namespace reader {

DynamicPalette dynamicPalette;

namespace {

using namespace pc::vgaport;

// Palette changes during Ansimation wait for the retrace so the screen does not flicker.
void writeDacEntry(uint8_t entry, const uint8_t rgb[3]) {
    while (!(pc::inp(inputStatus1) & verticalRetrace)) pc::idleUntil(pc::vga::nextStatusChangeNs(verticalRetrace));
    pc::outp(dacWriteIndex, entry);
    for (int c = 0; c < 3; ++c) pc::outp(dacData, rgb[c]);
    if (dynamicPalette.dacUpdate == DacAtOnceGrey) {
        pc::Regs r;
        r.ax = 0x101B;  // sum DAC registers to grey
        r.bx = entry;
        r.cx = 1;
        pc::intr(0x10, r);
    }
}

// The handed-out entry (1-255) whose colour lies nearest (sum of squared component
// differences; the lowest entry on a tie), for combinations that come after the palette is
// full. Entry 0 is left out so that a cached 0 keeps meaning "none yet".
uint8_t nearestEntry(const uint8_t rgb[3]) {
    const uint8_t* buffer = dynamicPalette.paletteBuffer;
    int best = 1, bestDistance = 1 << 30;
    for (int e = 1; e < 256; ++e) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            int d = int(buffer[3 * e + c]) - int(rgb[c]);
            distance += d * d;
        }
        if (distance < bestDistance) best = e, bestDistance = distance;
    }
    return uint8_t(best);
}

}  // namespace

void resetPalette(uint8_t dacUpdate) {
    dynamicPalette.nextEntry = 1;
    std::memset(dynamicPalette.paletteBuffer, 0, sizeof dynamicPalette.paletteBuffer);
    std::memset(dynamicPalette.entryCache, 0, sizeof dynamicPalette.entryCache);
    dynamicPalette.dacUpdate = dacUpdate;
}

uint8_t blendKind(uint8_t pairCode) {
    switch (pairCode) {
    case 0xF: return BlendHalf;
    case 0xB: return BlendQuarter;
    default: return pairCode < 4 ? BlendPlain : BlendThreeQuarters;
    }
}

void blendColour(uint8_t background, uint8_t foreground, uint8_t kind, uint8_t rgb[3]) {
    const Rgb6& f = StandardColours[foreground & 15];
    const Rgb6& b = StandardColours[background & 15];
    const uint8_t fg[3] = {f.red, f.green, f.blue};
    const uint8_t bg[3] = {b.red, b.green, b.blue};
    for (int c = 0; c < 3; ++c) {
        switch (kind & 3) {
        case BlendPlain: rgb[c] = fg[c]; break;
        case BlendThreeQuarters: rgb[c] = uint8_t((3 * fg[c] + bg[c]) / 4); break;
        case BlendHalf: rgb[c] = uint8_t((fg[c] + bg[c]) / 2); break;
        default: rgb[c] = uint8_t((fg[c] + 3 * bg[c]) / 4); break;
        }
    }
}

uint8_t paletteEntry(uint8_t background, uint8_t foreground, uint8_t kind) {
    kind &= 3;
    foreground &= 15;
    background = kind == BlendPlain ? 0 : background & 15;
    uint8_t& cached = dynamicPalette.entryCache[background][foreground + 16 * kind];
    if (cached) return cached;
    uint8_t rgb[3];
    blendColour(background, foreground, kind, rgb);
    if (dynamicPalette.nextEntry == 0) {
        // All 255 entries are out: handing entry 0 and up out again would recolour earlier
        // cells, so the combination shares the nearest colour already in the palette.
        cached = nearestEntry(rgb);
        return cached;
    }
    const uint8_t e = dynamicPalette.nextEntry;
    cached = e;
    std::memcpy(&dynamicPalette.paletteBuffer[3 * e], rgb, 3);
    dynamicPalette.nextEntry = uint8_t(e + 1);
    if (dynamicPalette.dacUpdate != DacWithBuffer) writeDacEntry(e, rgb);
    return e;
}

}  // namespace reader
