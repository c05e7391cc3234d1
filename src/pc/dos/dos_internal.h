// What the DOS blocks share inside the library: the entry of every service and the
// reset of each block. Not for the programs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/dos/dos.h"

namespace pc::dos::detail {

// Every service costs a DOS call of virtual time and is a poll point; called first,
// before a service changes any state, so a stop thrown from here leaves nothing half done.
void enterService();

void resetDrives(const Config& config);
void resetFiles();
void resetFind();
void resetArena(uint16_t first, uint16_t last, uint16_t owner);
void resetHeap(size_t bytes);
void resetInt21(FarPtr defaultDta);
void installInt21();

// The files open now, counted without a DOS call (for tests that watch a running program).
int openFileCount();

}  // namespace pc::dos::detail
