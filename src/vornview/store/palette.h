// The dynamic 256-colour palette of the 320 x 200 thumbnails: every plain colour or blend a
// picture needs gets its own VGA palette entry the first time it occurs.
#pragma once
#include <cstdint>

namespace reader {

// How much of the foreground a blend shows: plain colour, 3/4, 1/2, 1/4.
enum BlendKind : uint8_t { BlendPlain = 0, BlendThreeQuarters = 1, BlendHalf = 2, BlendQuarter = 3 };

// When a new entry reaches the DAC: with the whole buffer before the picture is shown
// (Scrollback, binary thumbnail), or at once during the next vertical retrace (Ansimation),
// then summed to grey under the Grayscale option.
enum DacUpdate : uint8_t { DacWithBuffer = 0, DacAtOnce = 1, DacAtOnceGrey = 2 };

struct DynamicPalette {
    uint8_t nextEntry;             // the next entry to hand out; 1 at the start, 0 once 255 are out
    uint8_t paletteBuffer[768];    // 6-bit red, green, blue of entry e at 3e
    uint8_t entryCache[16][64];    // [background][foreground + 16 kind]: the entry, 0 if none yet
    uint8_t dacUpdate;
};

extern DynamicPalette dynamicPalette;

// The start of every 320 x 200 picture: entry 0 stays black for borders and blank lines.
void resetPalette(uint8_t dacUpdate = DacWithBuffer);

// The blend kind of a pair code from 4 up: F half, B one quarter, 7 and the rest three quarters.
uint8_t blendKind(uint8_t pairCode);

// The entry of a plain colour (kind 0: the colour is passed as the foreground, background
// 0) or of a blend of foreground over background; made on first use.
uint8_t paletteEntry(uint8_t background, uint8_t foreground, uint8_t kind);

// The colour a combination stands for, as an entry made for it holds it.
void blendColour(uint8_t background, uint8_t foreground, uint8_t kind, uint8_t rgb[3]);

}  // namespace reader
