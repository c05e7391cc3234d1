// Enter on the list: a directory changes the path and rebuilds the list, a file is
// opened read-only and handed to the viewer of its kind.
#include <cstring>

#include "vornview/ansi/read_text_art.h"
#include "vornview/bin/view_bin.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"
#include "vornview/rip/view_rip.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/main_loop.h"
#include "vornview/shell/status_panel.h"

namespace shell {

// Only the first dot within 13 bytes decides, compared case-sensitively: "ART.BIN" gives 2,
// "A.B.RIP" gives 0, and a name without a dot gives 0.
int fileKind(const char* name) {
    for (int i = 0; i < 13 && name[i]; ++i) {
        if (name[i] != '.') continue;
        if (std::strncmp(name + i + 1, "RIP", 3) == 0) return 1;
        if (std::strncmp(name + i + 1, "BIN", 3) == 0) return 2;
        return 0;
    }
    return 0;
}

void openEntry() {
    FileEntry* entry = currentEntry;
    // An empty list has no entry, so Enter only redraws the screen.
    if (!entry) {
        drawListScreen(currentEntry);
        return;
    }
    if (isDirectory(entry)) {
        // The name after the directory mark byte picks the step: ".." goes up one level, any other
        // name is appended.
        if (std::strcmp(entry->name + 1, "..") == 0) removeLastDirectory();
        else appendDirectory(entry->name + 1);
        printPath();
        freeList();
        scanList();
        // A new list leaves the row cache stale, so the window draw must start fresh and read
        // SAUCE again.
        listCacheValid = 0;
        drawListWindow(listHead);
        currentEntry = listHead;
        return;
    }
    char fullName[80];
    // A name too long for 80 bytes, or a handle of 0, skips the viewer but still redraws.
    if (buildFullName(fullName, entry->name)) {
        int kind = fileKind(entry->name);
        uint16_t handle = openReadOnly(fullName);
        if (handle) {
            switch (kind) {
            case 1: rip::viewRipFile(handle); break;
            case 2: bin::viewBinFile(handle); break;
            default: reader::readTextArt(handle); break;
            }
        }
    }
    // Every viewer leaves the screen in its own state, so the list screen is redrawn.
    drawListScreen(currentEntry);
}

}  // namespace shell
