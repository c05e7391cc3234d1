// The path dialog: the directory box and the four mask inputs; the list is rebuilt when
// the dialog closes after a change.
#include <cstring>

#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/main_loop.h"
#include "vornview/shell/status_panel.h"

namespace shell {

namespace {

// Reads a directory in the directory box; true when the path changed.
bool editDirectory() {
    uint16_t saved = saveAndDrawBox(directoryBoxCell, directoryBox.stream, directoryBox.units, directoryBoxRows);
    // No memory for the box: as if Esc had been pressed in it.
    if (!saved) return false;
    char text[65] = {};
    inputLine(directoryInputColumn, directoryInputRow, directoryInputWidth, text, 9);
    bool changed = text[0] != 0;
    if (changed) {
        setPathFromText(text, int(strnlen(text, 64)));
        printPath();
    }
    restoreBox(saved, directoryBoxRows);
    return changed;
}

bool editMask(int item) {
    char text[13] = {};
    inputLine(maskFieldColumn, item + 4, maskFieldWidth, text, 9);
    if (!text[0]) return false;
    copyPadded(settings.masks[item - 1], text, 12);
    settings.masks[item - 1][12] = 0;
    return true;
}

}  // namespace

int runPathDialog() {
    int item = 0;
    bool changed = false;
    for (;;) {
        int result = openMenu(pathDialog, item);
        if (result < 0) {
            if (changed) {
                freeList();
                scanList();
                listCacheValid = 0;
                drawListWindow(listHead);
                currentEntry = listHead;
            }
            return result < -3 ? -1 : result;
        }
        item = result;
        if (item == 0) {
            if (editDirectory()) changed = true;
        } else if (item <= 4) {
            if (editMask(item)) changed = true;
        }
    }
}

}  // namespace shell
