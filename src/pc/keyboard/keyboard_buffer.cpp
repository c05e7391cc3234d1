// The BIOS keyboard buffer: a ring of key words in segment 0040h between the start and
// end offsets at 0040:0080/0082, with the head (next word to take) at 001A and the tail
// (where the next word goes) at 001C. Equal head and tail mean empty, so the ring holds
// one word less than it has room for.
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/keyboard/keyboard_internal.h"

namespace pc::keyboard {
namespace {

struct Ring {
    uint16_t start, end, head, tail;
};

bool inside(const Ring& r, uint16_t offset) {
    return offset >= r.start && offset < r.end && (offset - r.start) % 2 == 0;
}

// A program may have written anything into these words. Where the BIOS would then
// write past the buffer, we reset the ring to its standard place and empty it instead.
Ring currentRing() {
    Ring r;
    r.start = peekw(bda::segment, bda::keyboardBufferStart);
    r.end = peekw(bda::segment, bda::keyboardBufferLimit);
    if (r.start >= r.end || (r.end - r.start) % 2 != 0 || r.end - r.start < 4) {
        r.start = bda::keyboardBuffer;
        r.end = bda::keyboardBufferEnd;
        pokew(bda::segment, bda::keyboardBufferStart, r.start);
        pokew(bda::segment, bda::keyboardBufferLimit, r.end);
    }
    r.head = peekw(bda::segment, bda::keyboardHead);
    r.tail = peekw(bda::segment, bda::keyboardTail);
    if (!inside(r, r.head) || !inside(r, r.tail)) {
        r.head = r.tail = r.start;
        pokew(bda::segment, bda::keyboardHead, r.head);
        pokew(bda::segment, bda::keyboardTail, r.tail);
    }
    return r;
}

uint16_t advance(const Ring& r, uint16_t offset) {
    uint32_t next = offset + 2u;
    return next >= r.end ? r.start : uint16_t(next);
}

}  // namespace

void resetBuffer() {
    pokew(bda::segment, bda::keyboardBufferStart, bda::keyboardBuffer);
    pokew(bda::segment, bda::keyboardBufferLimit, bda::keyboardBufferEnd);
    pokew(bda::segment, bda::keyboardHead, bda::keyboardBuffer);
    pokew(bda::segment, bda::keyboardTail, bda::keyboardBuffer);
}

bool storeKey(uint16_t word) {
    Ring r = currentRing();
    uint16_t next = advance(r, r.tail);
    if (next == r.head) return false;
    pokew(bda::segment, r.tail, word);
    pokew(bda::segment, bda::keyboardTail, next);
    return true;
}

std::optional<uint16_t> peekKey() {
    Ring r = currentRing();
    if (r.head == r.tail) return std::nullopt;
    return peekw(bda::segment, r.head);
}

std::optional<uint16_t> takeKey() {
    Ring r = currentRing();
    if (r.head == r.tail) return std::nullopt;
    uint16_t word = peekw(bda::segment, r.head);
    pokew(bda::segment, bda::keyboardHead, advance(r, r.head));
    return word;
}

}  // namespace pc::keyboard
