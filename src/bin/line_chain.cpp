// The line chain of the binary-text viewer, built row by row as the file is read.
#include "bin/line_chain.h"

#include "pc/dos.h"
#include "pc/memory.h"

namespace bin {
namespace {

uint16_t chainLineSize = 0;
uint16_t firstLine = 0;
uint16_t lastLine = 0;
uint16_t completeLines = 0;

uint16_t prevOffset() { return uint16_t(chainLineSize - 4); }
uint16_t nextOffset() { return uint16_t(chainLineSize - 2); }

// A zero-filled block for one row; 0 when DOS has none.
uint16_t newLineBlock() {
    uint16_t segment = 0, largest = 0;
    if (pc::dos::allocate(uint16_t(chainLineSize / 16 + 1), segment, largest) != pc::dos::ok) return 0;
    pc::fillFar({segment, 0}, 0, chainLineSize);
    return segment;
}

}  // namespace

uint16_t buildLineChain(uint16_t handle, uint16_t lineLength) {
    chainLineSize = uint16_t(lineLength + 4);
    completeLines = 0;
    firstLine = lastLine = newLineBlock();
    // No block for the first row: the picture has no rows.
    if (firstLine == 0) return 0;
    uint16_t current = firstLine;
    for (;;) {
        uint16_t got = 0;
        if (pc::dos::readFar(handle, {current, 0}, lineLength, got) != pc::dos::ok) got = 0;
        if (got < lineLength) {
            // The incomplete row leaves the chain but stays its last block, for freeing.
            uint16_t previous = pc::peekw(current, prevOffset());
            if (previous != 0) pc::pokew(previous, nextOffset(), 0);
            break;
        }
        ++completeLines;
        // DOS refusing the next block ends the picture at the rows it has.
        uint16_t next = newLineBlock();
        if (next == 0) break;
        pc::pokew(current, nextOffset(), next);
        pc::pokew(next, prevOffset(), current);
        lastLine = current = next;
    }
    return completeLines;
}

uint16_t chainFirstLine() { return completeLines ? firstLine : 0; }

uint16_t chainNext(uint16_t line) { return line ? pc::peekw(line, nextOffset()) : 0; }

uint16_t chainPrevious(uint16_t line) { return line ? pc::peekw(line, prevOffset()) : 0; }

void freeLineChain(uint16_t lineSize) {
    chainLineSize = lineSize;
    uint16_t line = lastLine;
    while (line != 0) {
        uint16_t previous = pc::peekw(line, prevOffset());
        pc::dos::free(line);
        line = previous;
    }
    firstLine = lastLine = 0;
    completeLines = 0;
}

}  // namespace bin
