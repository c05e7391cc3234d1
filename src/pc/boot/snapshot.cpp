// The snapshot of the whole PC: each block's own copy, taken and put back in one order.
#include "pc/boot/snapshot.h"

#include <cstddef>

#include "pc/core/snapshot_parts.h"

namespace pc {
namespace {

struct Block {
    std::any (*save)();
    void (*restore)(const std::any&);
};

// Memory before the VGA, whose handlers it holds; the machine (events) last, so the
// events of the other blocks come back with the ids those blocks remember.
const Block blocks[] = {
    {saveMemory, restoreMemory},
    {savePorts, restorePorts},
    {pic::saveState, pic::restoreState},
    {pit::saveState, pit::restoreState},
    {vga::saveCard, vga::restoreCard},
    {vga::saveTiming, vga::restoreTiming},
    {keyboard::saveController, keyboard::restoreController},
    {bios::saveVideo, bios::restoreVideo},
    {dos::saveProcess, dos::restoreProcess},
    {dos::saveFiles, dos::restoreFiles},
    {dos::saveFind, dos::restoreFind},
    {dos::saveHeap, dos::restoreHeap},
    {dos::saveInt21, dos::restoreInt21},
    {dos::saveDrives, dos::restoreDrives},
    {dos::saveArena, dos::restoreArena},
    {saveConio, restoreConio},
    {saveMachine, restoreMachine},
};

}  // namespace

Snapshot takeSnapshot() {
    Snapshot snapshot;
    for (const Block& block : blocks) snapshot.parts.push_back(block.save());
    return snapshot;
}

void restoreSnapshot(const Snapshot& snapshot) {
    std::size_t i = 0;
    for (const Block& block : blocks) block.restore(snapshot.parts.at(i++));
}

}  // namespace pc
