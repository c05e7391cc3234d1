// The VGA's I/O ports and the bits the programs test in them: one name for each, shared
// by the programs that program the card and by the card's emulation.
#pragma once
#include <cstdint>

namespace pc::vgaport {

// Attribute controller: index and data writes alternate at 3C0h (the flip-flop), reads at 3C1h.
constexpr uint16_t attributeIndex = 0x3C0;
constexpr uint16_t attributeRead = 0x3C1;
constexpr uint16_t miscOutputWrite = 0x3C2;  // writes: Miscellaneous Output
constexpr uint16_t inputStatus0 = 0x3C2;     // reads: Input Status 0
constexpr uint16_t sequencerIndex = 0x3C4;
constexpr uint16_t sequencerData = 0x3C5;
constexpr uint16_t dacMask = 0x3C6;       // the pel mask
constexpr uint16_t dacReadIndex = 0x3C7;  // writes: the read index; reads: the DAC state
constexpr uint16_t dacWriteIndex = 0x3C8;
constexpr uint16_t dacData = 0x3C9;          // red, green, blue in turn
constexpr uint16_t featureControlRead = 0x3CA;
constexpr uint16_t miscOutputRead = 0x3CC;
constexpr uint16_t graphicsIndex = 0x3CE;
constexpr uint16_t graphicsData = 0x3CF;
// CRTC and Input Status 1 at their colour addresses (Miscellaneous Output bit 0 set) ...
constexpr uint16_t crtcIndex = 0x3D4;
constexpr uint16_t crtcData = 0x3D5;
constexpr uint16_t inputStatus1 = 0x3DA;  // reads reset the attribute flip-flop; writes: Feature Control
// ... and at their monochrome addresses (bit 0 clear).
constexpr uint16_t crtcIndexMono = 0x3B4;
constexpr uint16_t crtcDataMono = 0x3B5;
constexpr uint16_t inputStatus1Mono = 0x3BA;

// Input Status 1 bits.
constexpr uint8_t displayDisabled = 0x01;  // not in the active display (a blanking interval)
constexpr uint8_t verticalRetrace = 0x08;  // in the vertical retrace

// Attribute index bit 5: the palette is in use and the picture shows (0 while loading it).
constexpr uint8_t attributePaletteSource = 0x20;

}  // namespace pc::vgaport
