// One cell of a 640 x 480 thumbnail painted through the VGA latches with set/reset and the
// bit mask; shared by the reader's Ansimation drawing and the display's stored rows.
#pragma once
#include <cstdint>

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"

namespace reader {

constexpr uint16_t planarLineBytes = 80;
using pc::vgaport::graphicsData;
using pc::vgaport::graphicsIndex;

// Write mode 0 (Mode register bits 0-1 cleared, the rest kept) with every plane taking its
// bits from Set/Reset.
inline void planarSetReset() {
    using namespace pc::vgareg;
    pc::outp(graphicsIndex, graphics::graphicsMode);
    const uint8_t mode = pc::inp(graphicsData);
    pc::outp(graphicsData, uint8_t(mode & ~0x03));
    pc::outpw(graphicsIndex, indexedWord(graphics::enableSetReset, 0x0F));
}

// The bit mask back to all bits, so later writes are not clipped by a cell's last mask.
inline void planarFullMask() {
    using namespace pc::vgareg;
    pc::outpw(graphicsIndex, indexedWord(graphics::bitMask, 0xFF));
}

// Paints the 2 x 4 pattern (4 x 4 when wide) of column `column` whose top scan line byte is
// at `offset`: per pattern row, the foreground pixels in the foreground colour, then the
// others in the background colour, each by a latch-loading read and a write.
inline void paintPlanarCell(uint16_t offset, uint8_t pattern, uint8_t foreground, uint8_t background, bool wide,
                            unsigned column) {
    using namespace pc::vgareg;
    for (int s = 0; s < 4; ++s) {
        const unsigned bits = (pattern >> (6 - 2 * s)) & 3;  // left pixel in bit 1
        unsigned cellMask, foregroundMask;
        if (wide) {
            const unsigned shift = column & 1 ? 0 : 4;
            cellMask = 0x0Fu << shift;
            foregroundMask = (bits << 2 | bits) << shift;
        } else {
            const unsigned shift = 6 - 2 * (column & 3);
            cellMask = 3u << shift;
            foregroundMask = bits << shift;
        }
        const pc::FarPtr at{pc::graphicsSegment, offset};
        pc::outpw(graphicsIndex, indexedWord(graphics::bitMask, uint8_t(foregroundMask)));
        pc::outpw(graphicsIndex, indexedWord(graphics::setReset, uint8_t(foreground & 15)));
        pc::pokeb(at, pc::peekb(at));
        pc::outpw(graphicsIndex, indexedWord(graphics::bitMask, uint8_t(cellMask & ~foregroundMask)));
        pc::outpw(graphicsIndex, indexedWord(graphics::setReset, uint8_t(background & 15)));
        pc::pokeb(at, pc::peekb(at));
        offset = uint16_t(offset + planarLineBytes);
    }
}

}  // namespace reader
