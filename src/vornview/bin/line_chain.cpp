// The line chain of the binary-text viewer: the reader's LineStore with the viewer's own
// line size, built row by row as the file is read.
#include "vornview/bin/line_chain.h"

#include "pc/dos/dos.h"
#include "vornview/store/line_store.h"

namespace bin {
namespace {

bool chainBuilt = false;
uint16_t completeLines = 0;

}  // namespace

uint16_t buildLineChain(uint16_t handle, uint16_t lineLength) {
    reader::lineSize = uint16_t(lineLength + 4);
    completeLines = 0;
    // No block for the first row: the picture has no rows and there is nothing to free.
    if (reader::startStore() != 0) return 0;
    chainBuilt = true;
    for (;;) {
        uint16_t got = 0;
        if (pc::dos::readFar(handle, {reader::currentLine, 0}, lineLength, got) != pc::dos::ok) got = 0;
        if (got < lineLength) {
            // The incomplete row leaves the chain but stays lastLine, so freeStore frees it.
            uint16_t previous = reader::prevSeg(reader::currentLine);
            if (previous != 0) pc::pokew(previous, uint16_t(reader::lineSize - 2), 0);
            break;
        }
        ++completeLines;
        uint16_t before = reader::lineCount;
        reader::lineDown();
        // DOS refusing the next block ends the picture at the rows it has; the block that
        // did not come is never taken for a segment.
        if (reader::lineCount == before) break;
    }
    return completeLines;
}

uint16_t chainFirstLine() { return completeLines ? reader::firstLine : 0; }

uint16_t chainNext(uint16_t line) { return line ? reader::nextSeg(line) : 0; }

uint16_t chainPrevious(uint16_t line) { return line ? reader::prevSeg(line) : 0; }

void freeLineChain(uint16_t lineSize) {
    if (!chainBuilt) return;
    reader::lineSize = lineSize;
    reader::freeStore();
    reader::lineSize = reader::ansiLineSize;
    chainBuilt = false;
    completeLines = 0;
}

}  // namespace bin
