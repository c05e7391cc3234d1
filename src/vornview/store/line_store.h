// The line store: a picture of any height as a doubly linked chain of DOS memory blocks,
// one per line, the links in the last four bytes of each line.
#pragma once
#include <cstdint>

#include "pc/core/memory.h"

namespace reader {

constexpr uint16_t ansiLineSize = 164;  // 160 bytes of cells or pixels, then the two links

// LineStore: module-level, one store at a time. Segments are 0 when there is none.
extern uint16_t firstLine;
extern uint16_t currentLine;
extern uint16_t lastLine;
extern uint16_t lineCount;
extern uint16_t lineSize;  // bytes per line with the links; the binary viewer sets its own

// Paragraphs of one block: (lineSize / 16) + 1, so 11 (176 bytes) for ANSI lines.
inline uint16_t lineParagraphs() { return uint16_t(lineSize / 16 + 1); }

// A line's bytes in host memory: blocks come from the arena below the video memory, so
// they are plain RAM and the interpreter can write cells without a call per byte.
inline uint8_t* lineBytes(uint16_t line) { return pc::ramBase() + (uint32_t(line) << 4); }

// The links of a LineBlock (little-endian words).
inline uint16_t linkAt(uint16_t line, uint16_t offset) {
    const uint8_t* p = lineBytes(line) + offset;
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint16_t prevSeg(uint16_t line) { return linkAt(line, uint16_t(lineSize - 4)); }
inline uint16_t nextSeg(uint16_t line) { return linkAt(line, uint16_t(lineSize - 2)); }

// A one-line store. Returns 0, or DOS's error code with the store fields left as they were.
uint16_t startStore();
// Moves to the line below, appending a zeroed line at the bottom when there is none.
void lineDown();
// Moves to the line above, prepending a zeroed line at the top when there is none.
void lineUp();
// Gives every block of the chain that ends at lastLine back to DOS.
void freeStore();

}  // namespace reader
