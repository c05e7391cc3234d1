// The line store's blocks come from DOS (interrupt 21h, 48h and 49h); a line that cannot
// be had leaves the store as it is, so the text meant for it overwrites the current line.
#include "vornview/store/line_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pc/core/machine.h"

namespace reader {

uint16_t firstLine = 0;
uint16_t currentLine = 0;
uint16_t lastLine = 0;
uint16_t lineCount = 0;
uint16_t lineSize = ansiLineSize;

namespace {

// Set when DOS has refused a line; nothing gives memory back while a store grows, so
// later lines are not asked for again until the store is freed.
bool storeExhausted = false;

// A zeroed block for one line: 0 when DOS has none (error code in `error`).
uint16_t newLine(uint16_t& error) {
    error = 0;
    if (storeExhausted) {
        error = 8;  // insufficient memory
        return 0;
    }
    pc::Regs r;
    r.setAh(0x48);
    r.bx = lineParagraphs();
    pc::intr(0x21, r);
    if (r.carry) {
        error = r.ax;
        storeExhausted = true;
        return 0;
    }
    std::memset(lineBytes(r.ax), 0, lineSize);
    return r.ax;
}

void setLink(uint16_t line, uint16_t at, uint16_t segment) { pc::pokew(line, at, segment); }

}  // namespace

uint16_t startStore() {
    storeExhausted = false;
    uint16_t error = 0;
    uint16_t line = newLine(error);
    if (line == 0) {
        storeExhausted = false;
        return error ? error : 8;
    }
    lineCount = 1;
    firstLine = currentLine = lastLine = line;
    return 0;
}

void lineDown() {
    uint16_t next = nextSeg(currentLine);
    if (next != 0) {
        currentLine = next;
        return;
    }
    uint16_t error = 0;
    uint16_t line = newLine(error);
    if (line == 0) return;
    setLink(currentLine, uint16_t(lineSize - 2), line);
    setLink(line, uint16_t(lineSize - 4), currentLine);
    lastLine = currentLine = line;
    ++lineCount;
}

void lineUp() {
    uint16_t prev = prevSeg(currentLine);
    if (prev != 0) {
        currentLine = prev;
        return;
    }
    uint16_t error = 0;
    uint16_t line = newLine(error);
    if (line == 0) return;
    setLink(currentLine, uint16_t(lineSize - 4), line);
    setLink(line, uint16_t(lineSize - 2), currentLine);
    firstLine = currentLine = line;
    ++lineCount;
}

void freeStore() {
    // Frees exactly the chain that ends at lastLine (found through prevSeg), but gives the
    // blocks back lowest address first: DOS walks its arena from the start to find each one.
    std::vector<uint16_t> chain;
    for (uint16_t line = lastLine; line != 0; line = prevSeg(line)) {
        chain.push_back(line);
        if (chain.size() > 0xFFFF) break;  // a looped chain cannot hold more blocks than DOS has
    }
    // Walked from the end, the blocks usually come highest first: reversed, they need no sort.
    std::reverse(chain.begin(), chain.end());
    if (!std::is_sorted(chain.begin(), chain.end())) std::sort(chain.begin(), chain.end());
    for (uint16_t line : chain) {
        pc::Regs r;
        r.setAh(0x49);
        r.es = line;
        pc::intr(0x21, r);  // errors from freeing are ignored
    }
    firstLine = currentLine = lastLine = 0;
    storeExhausted = false;
}

}  // namespace reader
