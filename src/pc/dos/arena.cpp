// Memory blocks (48h, 49h, 4Ah) on a chain of MCBs in emulated memory. Allocation is
// first fit as DOS does by default; free blocks merge with free neighbours at once, so
// the chain never holds two free blocks side by side. Every walk checks each MCB
// (signature, and that the block ends inside the arena) and gives up with "arena
// trashed" on a broken chain instead of following it.
#include "pc/dos/arena.h"

#include <algorithm>
#include <cstring>

#include "pc/core/memory.h"
#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos {
namespace {

uint16_t firstMcb = 0;   // segment of the first MCB
// Where allocation starts its first-fit search: an MCB at or before the first free block,
// so the blocks in use in front of it are not walked again for every allocation.
uint16_t searchStart = 0;
uint16_t lastParagraph = 0;
bool arenaEmpty = true;
uint16_t programOwner = 0;

struct Mcb {
    uint16_t segment = 0;
    uint8_t signature = 0;
    uint16_t owner = 0;
    uint16_t size = 0;

    bool isLast() const { return signature == arena::signatureLast; }
    bool isFree() const { return owner == 0; }
    uint16_t next() const { return uint16_t(segment + size + 1); }
};

// The arena lies below A000h, in plain RAM.
uint8_t* mcbBytes(uint16_t segment) { return ramBase() + (uint32_t(segment) << 4); }

Mcb readMcb(uint16_t segment) {
    const uint8_t* p = mcbBytes(segment);
    return {segment, p[arena::mcbSignature], uint16_t(p[arena::mcbOwner] | p[arena::mcbOwner + 1] << 8),
            uint16_t(p[arena::mcbSize] | p[arena::mcbSize + 1] << 8)};
}

void writeMcb(const Mcb& m) {
    uint8_t* p = mcbBytes(m.segment);
    p[arena::mcbSignature] = m.signature;
    p[arena::mcbOwner] = uint8_t(m.owner);
    p[arena::mcbOwner + 1] = uint8_t(m.owner >> 8);
    p[arena::mcbSize] = uint8_t(m.size);
    p[arena::mcbSize + 1] = uint8_t(m.size >> 8);
}

void writeNewMcb(const Mcb& m) {
    std::memset(mcbBytes(m.segment), 0, 16);
    writeMcb(m);
}

bool isValid(const Mcb& m) {
    uint32_t end = uint32_t(m.segment) + m.size;  // last paragraph of the block
    if (m.segment < firstMcb) return false;
    if (m.signature == arena::signatureLast) return end == lastParagraph;
    if (m.signature == arena::signatureMiddle) return end + 1 <= lastParagraph;
    return false;
}

// Visits the MCBs in order, from the first or from `from`, until `visit` returns true.
// The segment grows with every step and stays inside the arena, so the walk ends even
// on garbage.
template <typename Visit>
uint16_t walk(Visit visit, uint16_t from = 0) {
    if (arenaEmpty) return ok;
    for (uint16_t segment = from ? from : firstMcb;;) {
        Mcb m = readMcb(segment);
        if (!isValid(m)) return arenaTrashed;
        if (visit(m) || m.isLast()) return ok;
        segment = m.next();
    }
}

// The MCB of an allocated block and the one before it (segment 0 when it is the first).
uint16_t locate(uint16_t segment, Mcb& block, Mcb& before) {
    bool found = false;
    before = Mcb{};
    uint16_t status = walk([&](const Mcb& m) {
        if (uint32_t(m.segment) + 1 == segment) {
            block = m;
            found = true;
            return true;
        }
        before = m;
        return false;
    });
    if (status != ok) return status;
    return (found && !block.isFree()) ? uint16_t(ok) : uint16_t(invalidBlock);
}

// The free block after `m`, if there is one and it is sound.
bool freeNeighbour(const Mcb& m, Mcb& next) {
    if (m.isLast()) return false;
    next = readMcb(m.next());
    return isValid(next) && next.isFree();
}

// Cuts `m` down to `paragraphs` (not more than its size); what is left over becomes a
// free block, merged with a free block after it. Writes the new MCB, not `m`.
void cutTo(Mcb& m, uint16_t paragraphs) {
    if (m.size <= paragraphs) return;
    Mcb rest{uint16_t(m.segment + paragraphs + 1), m.signature, 0, uint16_t(m.size - paragraphs - 1)};
    Mcb next;
    if (freeNeighbour(rest, next)) {
        rest.size = uint16_t(rest.size + next.size + 1);
        rest.signature = next.signature;
    }
    writeNewMcb(rest);
    m.signature = arena::signatureMiddle;
    m.size = paragraphs;
}

}  // namespace

namespace detail {

void resetArena(uint16_t first, uint16_t last, uint16_t owner) {
    firstMcb = first;
    searchStart = first;
    lastParagraph = last;
    programOwner = owner;
    arenaEmpty = first == 0 || last < first;
    if (!arenaEmpty) writeNewMcb({first, arena::signatureLast, 0, uint16_t(last - first)});
}

}  // namespace detail

uint16_t allocate(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    detail::enterService();
    segment = 0;
    largest = 0;
    Mcb fit, firstFree;
    bool found = false;
    uint16_t status = walk([&](const Mcb& m) {
        if (!m.isFree()) return false;
        if (firstFree.segment == 0) firstFree = m;
        if (m.size >= paragraphs) {
            fit = m;
            found = true;
            return true;
        }
        largest = std::max(largest, m.size);
        return false;
    }, searchStart);
    if (status != ok) return status;
    if (firstFree.segment != 0) searchStart = firstFree.segment;
    if (!found) return insufficientMemory;
    cutTo(fit, paragraphs);
    fit.owner = programOwner;
    writeMcb(fit);
    segment = uint16_t(fit.segment + 1);
    largest = 0;
    return ok;
}

uint16_t free(uint16_t segment) {
    detail::enterService();
    Mcb block, before;
    uint16_t status = locate(segment, block, before);
    if (status != ok) return status;
    block.owner = 0;
    Mcb next;
    if (freeNeighbour(block, next)) {
        block.size = uint16_t(block.size + next.size + 1);
        block.signature = next.signature;
    }
    if (before.segment != 0 && before.isFree()) {
        before.size = uint16_t(before.size + block.size + 1);
        before.signature = block.signature;
        writeMcb(before);
        searchStart = std::min(searchStart, before.segment);
    } else {
        writeMcb(block);
        searchStart = std::min(searchStart, block.segment);
    }
    return ok;
}

uint16_t resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
    detail::enterService();
    largest = 0;
    Mcb block, before;
    uint16_t status = locate(segment, block, before);
    if (status != ok) return status;
    if (paragraphs > block.size) {
        Mcb next;
        bool grows = freeNeighbour(block, next);
        uint32_t room = block.size + (grows ? next.size + 1u : 0u);
        // Some DOS versions grow the block as far as they can before failing; we leave
        // it as it was, which is what the caller can rely on.
        if (paragraphs > room) {
            largest = uint16_t(room);
            return insufficientMemory;
        }
        block.size = uint16_t(room);
        block.signature = next.signature;
    }
    cutTo(block, paragraphs);
    writeMcb(block);
    // A free block after it may have been cut off or taken in.
    searchStart = std::min(searchStart, block.segment);
    return ok;
}

uint16_t largestFreeBlock() {
    detail::enterService();
    uint16_t largest = 0;
    if (walk([&](const Mcb& m) {
            if (m.isFree()) largest = std::max(largest, m.size);
            return false;
        }) != ok)
        return 0;
    return largest;
}

namespace arena {

std::vector<Block> blocks() {
    std::vector<Block> chain;
    if (walk([&](const Mcb& m) {
            chain.push_back({uint16_t(m.segment + 1), m.size, m.owner});
            return false;
        }) != ok)
        return {};
    return chain;
}

}  // namespace arena

namespace {
auto arenaState() { return std::tie(firstMcb, searchStart, lastParagraph, arenaEmpty, programOwner); }
}  // namespace

std::any saveArena() { return saveTied(arenaState()); }
void restoreArena(const std::any& saved) { restoreTied(arenaState(), saved); }

}  // namespace pc::dos
