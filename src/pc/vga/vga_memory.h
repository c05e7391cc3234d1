// VGA video memory: four 64 KiB planes, the 32-bit latch, and the host's reads and writes
// through the read and write modes of the graphics controller.
#pragma once
#include <array>
#include <cstdint>

namespace pc::vga {

struct VideoMemory {
    static constexpr uint32_t planeSize = 0x10000;
    // Offsets 0-7FFFh hold the text modes' cells and their first fonts. Untouched planes
    // have them mapped at clear(): every text screen writes them all, and a write of a
    // plane byte reads its cell first, which would map each page twice.
    static constexpr uint32_t textModeOffsets = 0x8000;

    // The four planes side by side: byte p (bits 8p..8p+7) of word n is plane p at offset n,
    // so a latch load, a write-mode result and a display fetch are one 32-bit value each.
    std::array<uint32_t, planeSize> planes{};
    // The latches: the four plane bytes of the last host read.
    uint32_t latch = 0;
    // Offsets of each plane changed since the last rendered frame: low..high, empty if low > high.
    std::array<uint32_t, 4> dirtyLow{};
    std::array<uint32_t, 4> dirtyHigh{};
    // A plane byte changed since the last clear: clear() must touch (and fault in) the pages.
    bool touched = false;

    void clear();
    void clearDirty();
    void markChanged(uint32_t offset, uint32_t changedBits) {
        touched = true;
        for (int p = 0; p < 4; ++p) {
            if (!(changedBits >> (8 * p) & 0xFF)) continue;
            if (offset < dirtyLow[p]) dirtyLow[p] = offset;
            if (offset > dirtyHigh[p]) dirtyHigh[p] = offset;
        }
    }
    // Whether plane p changed anywhere in first..last (inclusive).
    bool changedIn(int p, uint32_t first, uint32_t last) const {
        return dirtyLow[p] <= dirtyHigh[p] && dirtyLow[p] <= last && dirtyHigh[p] >= first;
    }
    uint8_t planeByte(int p, uint16_t offset) const { return uint8_t(planes[offset] >> (8 * p)); }
};

// Host accesses to A0000h-BFFFFh (linear addresses), as the memory map and modes decide.
uint8_t hostRead(uint32_t linear);
void hostWrite(uint32_t linear, uint8_t value);
// hostRead() over a run of bytes, in order (see pc::VideoReadRun).
void hostReadRun(uint32_t linear, uint8_t* out, uint32_t count);
// hostWrite() over a run of bytes (see pc::VideoWriteRun).
void hostWriteRun(uint32_t linear, const uint8_t* bytes, uint32_t stride, uint32_t count);
// hostRead() at src + i then hostWrite() of its byte at dst + i, for each byte in order
// (see pc::VideoCopyRun).
void hostCopyRun(uint32_t dst, uint32_t src, uint32_t count);

}  // namespace pc::vga
