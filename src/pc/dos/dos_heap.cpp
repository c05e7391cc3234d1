// The program's near heap: host allocations behind the byte budget a DOS program's
// data segment left for malloc, each charged at its size in the 16-bit program rather
// than its host size. Blocks are zeroed so runs do not depend on host garbage; a
// pointer the heap did not hand out is ignored rather than freed.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos {
namespace {

size_t budgetBytes = 0;
size_t usedBytes = 0;
struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t cost;  // bytes charged to the budget
};
// Owns every live block, so blocks a program never freed go with the heap, not leak.
std::unordered_map<void*, Block> blocks;

}  // namespace

namespace detail {

void resetHeap(size_t bytes) {
    blocks.clear();
    budgetBytes = bytes;
    usedBytes = 0;
}

}  // namespace detail

// The runtime's 4-byte header, in 8-byte units.
size_t heapCost(size_t dosBytes) { return (dosBytes + 4 + 7) & ~size_t(7); }

size_t heapFreeBytes() { return budgetBytes - usedBytes; }

void* heapAlloc(size_t hostBytes, size_t dosBytes) {
    if (hostBytes == 0 || dosBytes == 0 || dosBytes > budgetBytes) return nullptr;
    size_t cost = heapCost(dosBytes);
    if (cost > budgetBytes - usedBytes) return nullptr;
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[hostBytes]());
    if (!memory) return nullptr;
    void* block = memory.get();
    blocks.emplace(block, Block{std::move(memory), cost});
    usedBytes += cost;
    return block;
}

void heapFree(void* block) {
    auto it = blocks.find(block);
    if (it == blocks.end()) return;
    usedBytes -= it->second.cost;
    blocks.erase(it);
}

namespace {
// The heap's budget and its blocks with their bytes.
struct SavedHeap {
    size_t budget = 0;
    size_t used = 0;
    std::vector<std::pair<void*, size_t>> blocks;  // block and its cost
};
}  // namespace

// A snapshot keeps the blocks' addresses: blocks taken since are freed on restore, and the
// blocks of the snapshot must still be there (heaps of booted machines hold none).
std::any saveHeap() {
    SavedHeap saved{budgetBytes, usedBytes, {}};
    for (const auto& [block, entry] : blocks) saved.blocks.emplace_back(block, entry.cost);
    return saved;
}

void restoreHeap(const std::any& saved) {
    const auto& heap = std::any_cast<const SavedHeap&>(saved);
    for (auto it = blocks.begin(); it != blocks.end();) {
        bool kept = std::any_of(heap.blocks.begin(), heap.blocks.end(),
                                [&](const auto& b) { return b.first == it->first; });
        it = kept ? std::next(it) : blocks.erase(it);
    }
    budgetBytes = heap.budget;
    usedBytes = heap.used;
}

}  // namespace pc::dos
