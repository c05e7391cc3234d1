// The pixel engine of the EGA/VGA driver: graphics controller and map mask programming,
// and the byte-wide reads and writes of video memory that every drawing operation uses.
#include <cstring>

#include "bgi/internal.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"

namespace bgi::detail {
namespace {

using namespace pc::vgaport;

// What the mode set leaves in graphics controller registers 0-8 and the map mask.
constexpr uint8_t gcDefaults[gc::count] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
constexpr uint8_t mapMaskDefault = 0x0F;

uint8_t gcShadow[gc::count];
bool gcKnown[gc::count];
uint8_t mapMaskShadow;
bool mapMaskKnown;
uint16_t touched;  // bit i: GC register i written in this operation; bit 15: map mask

}  // namespace

void beginDraw() {
    std::memset(gcKnown, 0, sizeof gcKnown);
    mapMaskKnown = false;
    touched = 0;
}

void endDraw() {
    for (uint8_t i = 0; i < gc::count; ++i)
        if (touched >> i & 1) setGc(i, gcDefaults[i]);
    if (touched & 0x8000) setMapMask(mapMaskDefault);
    touched = 0;
}

void setGc(uint8_t index, uint8_t value) {
    if (gcKnown[index] && gcShadow[index] == value) return;
    pc::outpw(graphicsIndex, pc::vgareg::indexedWord(index, value));
    gcShadow[index] = value;
    gcKnown[index] = true;
    touched |= uint16_t(1u << index);
}

void setMapMask(uint8_t value) {
    if (mapMaskKnown && mapMaskShadow == value) return;
    pc::outpw(sequencerIndex, pc::vgareg::indexedWord(pc::vgareg::sequencer::mapMask, value));
    mapMaskShadow = value;
    mapMaskKnown = true;
    touched |= 0x8000;
}

void preparePlot(int colour, bool xorMode) {
    setMapMask(0x0F);
    setGc(gc::graphicsMode, 0x03);
    setGc(gc::setReset, uint8_t(colour & 15));
    setGc(gc::bitMask, 0xFF);
    setGc(gc::dataRotate, xorMode ? 0x18 : 0x00);
}

void plotByte(uint16_t offset, uint8_t bits) {
    // The latches supply the bits not drawn (and the other operand of XOR); a whole byte
    // copied needs none.
    if (bits != 0xFF || gcShadow[gc::dataRotate] != 0) (void)pc::peekb(pc::graphicsSegment, offset);
    pc::pokeb(pc::graphicsSegment, offset, bits);
}

void prepareFill(int colour) {
    setMapMask(0x0F);
    setGc(gc::graphicsMode, 0x00);
    setGc(gc::setReset, 0x00);
    setGc(gc::enableSetReset, uint8_t(~colour & 15));
    setGc(gc::dataRotate, 0x00);
}

void fillSpan(int y, int x1, int x2, uint8_t pattern) {
    uint16_t row = uint16_t(y * bytesPerRow);
    int first = x1 >> 3, last = x2 >> 3;
    uint8_t leftMask = uint8_t(0xFF >> (x1 & 7));
    uint8_t rightMask = uint8_t(0xFF << (7 - (x2 & 7)));
    auto partial = [&](int column, uint8_t mask) {
        setGc(gc::bitMask, mask);
        uint16_t offset = uint16_t(row + column);
        if (mask != 0xFF) (void)pc::peekb(pc::graphicsSegment, offset);
        pc::pokeb(pc::graphicsSegment, offset, pattern);
    };
    if (first == last) {
        partial(first, uint8_t(leftMask & rightMask));
        return;
    }
    partial(first, leftMask);
    if (last - first > 1) {
        // Whole bytes: no read between them changes the latches, so one run of stores (REP STOSB).
        setGc(gc::bitMask, 0xFF);
        pc::fillFar({pc::graphicsSegment, uint16_t(row + first + 1)}, pattern, uint32_t(last - first - 1));
    }
    partial(last, rightMask);
}

void fillSpanClipped(const Rect& clip, int y, int x1, int x2) {
    if (y < clip.top || y > clip.bottom) return;
    if (x1 < clip.left) x1 = clip.left;
    if (x2 > clip.right) x2 = clip.right;
    if (x1 > x2) return;
    fillSpan(y, x1, x2, state.fillPattern[y & 7]);
}

int readPixel(int x, int y) {
    setGc(gc::graphicsMode, 0x00);
    uint16_t offset = uint16_t(y * bytesPerRow + (x >> 3));
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    int colour = 0;
    for (uint8_t plane = 0; plane < 4; ++plane) {
        setGc(gc::readMapSelect, plane);
        if (pc::peekb(pc::graphicsSegment, offset) & bit) colour |= 1 << plane;
    }
    return colour;
}

}  // namespace bgi::detail
