// A copy of the whole emulated PC at one moment: clock and events, vectors, memory, ports,
// interrupt controller, timer, VGA, keyboard controller, video BIOS, DOS (drives, open
// files, searches, arena, heap) and the console runtime. Restoring one puts every block
// back, so a fuzzer or a test boots once and starts each run from the same machine.
#pragma once
#include <any>
#include <vector>

namespace pc {

struct Snapshot {
    std::vector<std::any> parts;  // one per block, in the order takeSnapshot lists them
};

// Not from inside a running program or an event action: between runs only.
Snapshot takeSnapshot();
// Files opened since are closed, heap blocks taken since are freed, open files of the
// snapshot are open again at their positions.
void restoreSnapshot(const Snapshot& snapshot);

}  // namespace pc
