// The indexes of the VGA's indexed registers, each named as the field that holds it in the
// card's blocks (Crtc, GraphicsController, Sequencer, AttributeController): one name for
// each, shared by the programs that program the card and by the card's emulation.
#pragma once
#include <cstdint>

namespace pc::vgareg {

// CRT Controller, written through vgaport::crtcIndex and crtcData.
namespace crtc {
constexpr uint8_t horizontalTotal = 0x00;
constexpr uint8_t horizontalDisplayEnd = 0x01;
constexpr uint8_t horizontalBlankStart = 0x02;
constexpr uint8_t horizontalBlankEnd = 0x03;
constexpr uint8_t horizontalRetraceStart = 0x04;
constexpr uint8_t horizontalRetraceEnd = 0x05;
constexpr uint8_t verticalTotal = 0x06;
constexpr uint8_t overflow = 0x07;  // the last of the registers the protect bit guards
constexpr uint8_t presetRowScan = 0x08;
constexpr uint8_t maximumScanLine = 0x09;
constexpr uint8_t cursorStart = 0x0A;
constexpr uint8_t cursorEnd = 0x0B;
constexpr uint8_t startAddressHigh = 0x0C;
constexpr uint8_t startAddressLow = 0x0D;
constexpr uint8_t cursorLocationHigh = 0x0E;
constexpr uint8_t cursorLocationLow = 0x0F;
constexpr uint8_t verticalRetraceStart = 0x10;
constexpr uint8_t verticalRetraceEnd = 0x11;
constexpr uint8_t verticalDisplayEnd = 0x12;
constexpr uint8_t offset = 0x13;
constexpr uint8_t underlineLocation = 0x14;
constexpr uint8_t verticalBlankStart = 0x15;
constexpr uint8_t verticalBlankEnd = 0x16;
constexpr uint8_t modeControl = 0x17;
constexpr uint8_t lineCompare = 0x18;
constexpr int count = 0x19;
}  // namespace crtc

// Graphics Controller, through vgaport::graphicsIndex and graphicsData.
namespace graphics {
constexpr uint8_t setReset = 0x00;
constexpr uint8_t enableSetReset = 0x01;
constexpr uint8_t colorCompare = 0x02;
constexpr uint8_t dataRotate = 0x03;
constexpr uint8_t readMapSelect = 0x04;
constexpr uint8_t graphicsMode = 0x05;
constexpr uint8_t miscGraphics = 0x06;
constexpr uint8_t colorDontCare = 0x07;
constexpr uint8_t bitMask = 0x08;
constexpr int count = 0x09;
}  // namespace graphics

// Sequencer, through vgaport::sequencerIndex and sequencerData.
namespace sequencer {
constexpr uint8_t reset = 0x00;
constexpr uint8_t clockingMode = 0x01;
constexpr uint8_t mapMask = 0x02;
constexpr uint8_t characterMapSelect = 0x03;
constexpr uint8_t memoryMode = 0x04;
constexpr int count = 0x05;
}  // namespace sequencer

// Attribute Controller, index and data both through vgaport::attributeIndex. The index byte
// also carries vgaport::attributePaletteSource.
namespace attribute {
constexpr uint8_t palette = 0x00;  // 00h-0Fh: the sixteen palette registers
constexpr int paletteCount = 16;
constexpr uint8_t modeControl = 0x10;
constexpr uint8_t overscan = 0x11;
constexpr uint8_t colorPlaneEnable = 0x12;
constexpr uint8_t horizontalPanning = 0x13;
constexpr uint8_t colorSelect = 0x14;
constexpr int count = 0x15;
}  // namespace attribute

// The word one OUT DX,AX writes to an index port: the index in the low byte, the value for
// the data port in the high byte.
constexpr uint16_t indexedWord(uint8_t index, uint8_t value) { return uint16_t(value << 8 | index); }

}  // namespace pc::vgareg
