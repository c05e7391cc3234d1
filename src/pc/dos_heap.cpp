// The program's near heap: host allocations behind the byte budget a DOS program's
// data segment left for malloc. Blocks are zeroed so runs do not depend on host
// garbage; a pointer the heap did not hand out is ignored rather than freed.
#include <cstdlib>
#include <unordered_map>

#include "pc/dos.h"
#include "pc/dos_internal.h"

namespace pc::dos {
namespace {

size_t budgetBytes = 0;
size_t usedBytes = 0;
std::unordered_map<void*, size_t> blocks;  // block -> bytes charged

// What a block costs the budget: its size with the runtime's 4-byte header, in 8-byte units.
size_t costOf(size_t bytes) { return (bytes + 4 + 7) & ~size_t(7); }

}  // namespace

namespace detail {

void resetHeap(size_t bytes) {
    for (auto& [block, cost] : blocks) std::free(block);
    blocks.clear();
    budgetBytes = bytes;
    usedBytes = 0;
}

}  // namespace detail

void* heapAlloc(size_t bytes) {
    if (bytes == 0 || bytes > budgetBytes) return nullptr;
    size_t cost = costOf(bytes);
    if (cost > budgetBytes - usedBytes) return nullptr;
    void* block = std::calloc(1, bytes);
    if (!block) return nullptr;
    blocks.emplace(block, cost);
    usedBytes += cost;
    return block;
}

void heapFree(void* block) {
    auto it = blocks.find(block);
    if (it == blocks.end()) return;
    usedBytes -= it->second;
    std::free(block);
    blocks.erase(it);
}

}  // namespace pc::dos
