// Host access to video memory: the memory map window, chain-4 and odd/even addressing, the
// latches, read modes 0-1 and write modes 0-3.
#include "pc/vga_memory.h"

#include "pc/vga_state.h"

namespace pc::vga {
namespace {

// Bits 0-3 of a nibble spread to the four plane bytes: 0101b -> 00FF00FFh.
constexpr uint32_t planeBytes(unsigned nibble) {
    return (nibble & 1 ? 0x000000FFu : 0) | (nibble & 2 ? 0x0000FF00u : 0) | (nibble & 4 ? 0x00FF0000u : 0) |
           (nibble & 8 ? 0xFF000000u : 0);
}

constexpr uint32_t everyPlane(uint8_t byte) { return byte * 0x01010101u; }

uint8_t rotateRight(uint8_t value, int count) { return uint8_t(value >> count | value << (8 - count)); }

// The memory map: where in A0000h-BFFFFh the planes answer, and at which offset.
bool windowOffset(uint32_t linear, uint32_t& offset) {
    switch (card.graphics.memoryMap()) {
    case 0: offset = linear - 0xA0000; return linear >= 0xA0000 && linear <= 0xBFFFF;
    case 1: offset = linear - 0xA0000; return linear >= 0xA0000 && linear <= 0xAFFFF;
    case 2: offset = linear - 0xB0000; return linear >= 0xB0000 && linear <= 0xB7FFF;
    default: offset = linear - 0xB8000; return linear >= 0xB8000 && linear <= 0xBFFFF;
    }
}

uint32_t logicalFunction(uint32_t data, uint32_t latch) {
    switch (card.graphics.logicalFunction()) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// The four plane bytes that a host write of value produces, before the map mask.
uint32_t modeOperation(uint8_t value) {
    const GraphicsController& gc = card.graphics;
    const uint32_t latch = card.memory.latch;
    uint32_t data = 0;
    uint32_t mask = everyPlane(gc.bitMask);
    switch (gc.writeMode()) {
    case 0: {
        // Write mode 0: the host byte, rotated, goes to every plane, except that planes enabled
        // in Enable Set/Reset take 00h or FFh from Set/Reset; the logical function combines it
        // with the latches and the Bit Mask keeps latch bits where it is 0.
        uint32_t enabled = planeBytes(gc.enableSetReset & 15);
        data = (everyPlane(rotateRight(value, gc.rotateCount())) & ~enabled) | (planeBytes(gc.setReset & 15) & enabled);
        data = logicalFunction(data, latch);
        break;
    }
    case 1:
        // Write mode 1: the latches are written unchanged (the host byte is ignored), which copies
        // four planes at once from the last read address.
        return latch;
    case 2:
        // Write mode 2: host bits 0-3 fill planes 0-3 with 00h or FFh; then the logical function
        // and the Bit Mask as in write mode 0.
        data = logicalFunction(planeBytes(value & 15), latch);
        break;
    case 3:
        // Write mode 3: every plane takes 00h or FFh from Set/Reset; the host byte, rotated and
        // ANDed with the Bit Mask, becomes the bit mask; the logical function applies.
        data = logicalFunction(planeBytes(gc.setReset & 15), latch);
        mask = everyPlane(rotateRight(value, gc.rotateCount()) & gc.bitMask);
        break;
    }
    return (data & mask) | (latch & ~mask);
}

// A host read; only a real one loads the latches.
uint8_t readByte(uint32_t linear, bool loadLatches) {
    uint32_t offset;
    if (!card.general.ramEnabled() || !windowOffset(linear, offset)) return 0xFF;
    const GraphicsController& gc = card.graphics;
    int plane;
    if (card.sequencer.chain4()) {
        plane = offset & 3;
        offset &= ~3u;
    } else if (gc.oddEvenReads()) {
        plane = (gc.readMapSelect & 2) | (offset & 1);
        offset &= ~1u;
    } else {
        plane = gc.readMapSelect & 3;
    }
    const uint32_t planes = card.memory.planes[offset & 0xFFFF];
    if (loadLatches) card.memory.latch = planes;
    if (gc.readMode1()) {
        // Read mode 1: a bit is 1 where every plane selected by Color Don't Care matches Color Compare.
        uint32_t differ = (planes ^ planeBytes(gc.colorCompare & 15)) & planeBytes(gc.colorDontCare & 15);
        return uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
    }
    return uint8_t(planes >> (8 * plane));
}

}  // namespace

uint8_t hostRead(uint32_t linear) { return readByte(linear, true); }

uint8_t inspectVideo(uint32_t linear) { return readByte(linear, false); }

void hostWrite(uint32_t linear, uint8_t value) {
    uint32_t offset;
    if (!card.general.ramEnabled() || !windowOffset(linear, offset)) return;
    const Sequencer& seq = card.sequencer;
    unsigned planes = seq.mapMask & 15;
    if (seq.chain4()) {
        planes &= 1u << (offset & 3);
        offset &= ~3u;
    } else if (seq.oddEvenWrites()) {
        planes &= (offset & 1) ? 0xAu : 0x5u;
        offset &= ~1u;
    }
    if (!planes) return;
    offset &= 0xFFFF;
    uint32_t enabled = planeBytes(planes);
    uint32_t& cell = card.memory.planes[offset];
    uint32_t old = cell;
    cell = (old & ~enabled) | (modeOperation(value) & enabled);
    if (cell != old) card.memory.markChanged(offset, cell ^ old);
}

void hostWriteRun(uint32_t linear, const uint8_t* bytes, uint32_t stride, uint32_t count) {
    // Nothing in a run changes the registers or the latches, so the window, the addressing
    // and the write mode are looked at once; each byte then does what hostWrite() does.
    if (!card.general.ramEnabled()) return;
    const Sequencer& seq = card.sequencer;
    const unsigned mapMask = seq.mapMask & 15;
    const bool chain4 = seq.chain4();
    const bool oddEven = !chain4 && seq.oddEvenWrites();
    VideoMemory& memory = card.memory;
    for (uint32_t i = 0; i < count; ++i, bytes += stride) {
        uint32_t offset;
        if (!windowOffset(linear + i, offset)) continue;
        unsigned planes = mapMask;
        if (chain4) {
            planes &= 1u << (offset & 3);
            offset &= ~3u;
        } else if (oddEven) {
            planes &= (offset & 1) ? 0xAu : 0x5u;
            offset &= ~1u;
        }
        if (!planes) continue;
        offset &= 0xFFFF;
        uint32_t enabled = planeBytes(planes);
        uint32_t& cell = memory.planes[offset];
        uint32_t old = cell;
        cell = (old & ~enabled) | (modeOperation(*bytes) & enabled);
        if (cell != old) memory.markChanged(offset, cell ^ old);
    }
}

void VideoMemory::clear() {
    planes.fill(0);
    latch = 0;
    clearDirty();
}

void VideoMemory::clearDirty() {
    dirtyLow.fill(planeSize);
    dirtyHigh.fill(0);
}

}  // namespace pc::vga
