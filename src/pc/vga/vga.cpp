// The VGA card: power-on state, the I/O port decoding of its blocks, and the public
// interface of pc/vga.h over the block files.
#include "pc/vga/vga.h"

#include <algorithm>

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/snapshot_parts.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"
#include "pc/vga/vga_render.h"
#include "pc/vga/vga_state.h"

namespace pc::vga {

// Every member starts at zero (the power-on values come from reset()), so the card with its
// 256 KB of planes is zero-filled memory rather than part of the program file: a page a
// program touches is then a fresh zero page, not a copy of the file's, which costs a render
// about 0.13 ms.
Card card;

namespace {

// Power-on registers: the 80 x 25 colour text set that a video BIOS programs at start-up, so
// that ports and timing behave (70 Hz, colour addressing) before any mode set. The planes and
// the DAC start cleared, so this shows black.
constexpr uint8_t powerOnMisc = 0x67;
constexpr uint8_t powerOnSequencer[vgareg::sequencer::count] = {0x03, 0x00, 0x03, 0x00, 0x02};
constexpr uint8_t powerOnCrtc[Crtc::registerCount] = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr uint8_t powerOnGraphics[GraphicsController::registerCount] = {0x00, 0x00, 0x00, 0x00, 0x00,
                                                                        0x10, 0x0E, 0x00, 0xFF};
constexpr uint8_t powerOnAttribute[AttributeController::registerCount] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

// CRTC registers that only shape the scan timing, and those latched at vertical retrace.
bool isTimingRegister(int index) {
    using namespace vgareg::crtc;
    switch (index) {
    case horizontalTotal: case horizontalDisplayEnd: case verticalTotal: case overflow:
    case verticalRetraceStart: case verticalRetraceEnd: case verticalDisplayEnd: return true;
    default: return false;
    }
}
bool isLatchedRegister(int index) {
    using namespace vgareg::crtc;
    return index == presetRowScan || index == startAddressHigh || index == startAddressLow;
}

// The CRTC and Input Status 1 answer at 3Bxh or 3Dxh by the I/O address select bit.
bool decoded(uint16_t port) {
    if ((port & 0xFFF0) == 0x3B0) return !card.general.colourAddressing();
    if ((port & 0xFFF0) == 0x3D0) return card.general.colourAddressing();
    return true;
}

uint8_t portRead(uint16_t port) { return readPort(port); }
void portWrite(uint16_t port, uint8_t value) { writePort(port, value); }

void loadPowerOnRegisters() {
    card.general = GeneralRegisters{};
    card.general.miscOutput = powerOnMisc;
    card.sequencer = Sequencer{};
    for (uint8_t i = 0; i < sizeof powerOnSequencer; ++i) {
        card.sequencer.index = i;
        card.sequencer.writeData(powerOnSequencer[i]);
    }
    card.sequencer.index = 0;
    card.crtc = Crtc{};
    for (int i = 0; i < Crtc::registerCount; ++i) card.crtc.at(i) = powerOnCrtc[i];
    card.graphics = GraphicsController{};
    for (int i = 0; i < GraphicsController::registerCount; ++i) card.graphics.at(i) = powerOnGraphics[i];
    card.attribute = AttributeController{};
    for (int i = 0; i < AttributeController::registerCount; ++i)
        *card.attribute.registerAt(i) = powerOnAttribute[i];
    card.attribute.indexByte = vgaport::attributePaletteSource;
    card.dac = Dac{};
    card.dac.pelMask = 0xFF;
}

}  // namespace

void reset() {
    loadPowerOnRegisters();
    card.memory.clear();
    card.latched = DisplayLatch{card.crtc.startAddress(), card.crtc.presetRowScan, card.attribute.horizontalPanning};
    displayChanged();
    mapPorts(0x3B0, 0x3BF, portRead, portWrite);
    mapPorts(0x3C0, 0x3CF, portRead, portWrite);
    mapPorts(0x3D0, 0x3DF, portRead, portWrite);
    setVideoMemoryHandler(hostRead, hostWrite, inspectVideo);
    setVideoWriteRun(hostWriteRun);
    setVideoReadRun(hostReadRun);
    setVideoCopyRun(hostCopyRun);
    startTiming();
}

const Frame& captureFrame() { return renderFrame(); }
const IndexFrame& captureIndexFrame() { return renderIndexFrame(CaptureRequest()); }
const IndexFrame& captureIndexFrame(const CaptureRequest& request) { return renderIndexFrame(request); }
int frameHeight() { return renderedHeight(); }
int frameWidth() { return renderedWidth(); }

void setRetraceListener(RetraceListener listener) { card.listener = listener; }

uint8_t readPort(uint16_t port) {
    if (!decoded(port)) return 0xFF;
    switch (port) {
    case vgaport::crtcIndexMono: case vgaport::crtcIndex: return card.crtc.index;
    case vgaport::crtcDataMono: case vgaport::crtcData: return card.crtc.readData();
    case vgaport::inputStatus1Mono: case vgaport::inputStatus1:
        card.attribute.dataNext = false;
        return inputStatus1();
    case vgaport::attributeIndex: return card.attribute.readIndex();
    case vgaport::attributeRead: return card.attribute.readData();
    case vgaport::inputStatus0: return 0x00;  // Input Status 0: no retrace interrupt pending, switch sense low
    case vgaport::sequencerIndex: return card.sequencer.index;
    case vgaport::sequencerData: return card.sequencer.readData();
    case vgaport::dacMask: return card.dac.pelMask;
    case vgaport::dacReadIndex: return card.dac.state;
    case vgaport::dacWriteIndex: return card.dac.writeIndex;
    case vgaport::dacData: return card.dac.readData();
    case vgaport::featureControlRead: return card.general.featureControl;
    case vgaport::miscOutputRead: return card.general.miscOutput;
    case vgaport::graphicsIndex: return card.graphics.index;
    case vgaport::graphicsData: return card.graphics.readData();
    default: return 0xFF;
    }
}

void writePort(uint16_t port, uint8_t value) {
    if (!decoded(port)) return;
    switch (port) {
    case vgaport::crtcIndexMono: case vgaport::crtcIndex: card.crtc.index = value; break;
    case vgaport::crtcDataMono: case vgaport::crtcData: {
        int index = card.crtc.index;
        if (!card.crtc.writeData(value)) break;
        if (isTimingRegister(index)) timingChanged();
        if (!isLatchedRegister(index)) displayChanged();
        break;
    }
    case vgaport::inputStatus1Mono: case vgaport::inputStatus1: card.general.featureControl = value; break;
    case vgaport::attributeIndex:
        // Horizontal panning waits for the retrace latch; everything else shows at once.
        if (card.attribute.write(value) &&
            (card.attribute.dataNext || card.attribute.registerIndex() != vgareg::attribute::horizontalPanning))
            displayChanged();
        break;
    case vgaport::miscOutputWrite:
        if (card.general.miscOutput == value) break;
        card.general.miscOutput = value;
        timingChanged();
        displayChanged();
        break;
    case vgaport::sequencerIndex: card.sequencer.index = value; break;
    case vgaport::sequencerData: {
        int index = card.sequencer.index;
        if (!card.sequencer.writeData(value)) break;
        if (index == vgareg::sequencer::clockingMode) timingChanged();
        if (index == vgareg::sequencer::clockingMode || index == vgareg::sequencer::characterMapSelect)
            displayChanged();
        break;
    }
    case vgaport::dacMask:
        if (card.dac.pelMask == value) break;
        card.dac.pelMask = value;
        displayChanged();
        break;
    case vgaport::dacReadIndex: card.dac.setReadIndex(value); break;
    case vgaport::dacWriteIndex: card.dac.setWriteIndex(value); break;
    case vgaport::dacData:
        if (card.dac.writeData(value)) displayChanged();
        break;
    case vgaport::graphicsIndex: card.graphics.index = value; break;
    case vgaport::graphicsData: {
        uint8_t before = card.graphics.graphicsMode;
        if (card.graphics.writeData(value) && card.graphics.index == vgareg::graphics::graphicsMode &&
            ((before ^ value) & 0x60))
            displayChanged();
        break;
    }
    default: break;
    }
}

uint8_t planeByte(int plane, uint16_t offset) { return card.memory.planeByte(plane & 3, offset); }

void copyPlaneCells(uint32_t first, uint32_t* out, uint32_t count) {
    if (first >= VideoMemory::planeSize) return;
    count = std::min(count, VideoMemory::planeSize - first);
    std::copy_n(card.memory.planes.begin() + first, count, out);
}

void setPlaneByte(int plane, uint16_t offset, uint8_t value) {
    const int shift = 8 * (plane & 3);
    uint32_t& cell = card.memory.planes[offset];
    uint32_t old = cell;
    cell = (old & ~(0xFFu << shift)) | uint32_t(value) << shift;
    if (cell != old) card.memory.markChanged(offset, cell ^ old);
}

void setPlaneCells(uint32_t first, const uint32_t* cells, uint32_t count) {
    if (first >= VideoMemory::planeSize || count == 0) return;
    count = std::min(count, VideoMemory::planeSize - first);
    std::copy_n(cells, count, card.memory.planes.begin() + first);
    card.memory.markChanged(first, ~0u);
    card.memory.markChanged(first + count - 1, ~0u);
}

// The card's registers and planes; the next frame is drawn afresh.
std::any saveCard() { return card; }
void restoreCard(const std::any& saved) {
    card = std::any_cast<const Card&>(saved);
    displayChanged();
}

}  // namespace pc::vga
