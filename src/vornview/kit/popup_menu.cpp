// The pop-up menu: a saved box with a selection bar moved by the arrow keys; in dialog
// mode (the path dialog) it shows the masks and stays open after Enter.
#include <cstring>

#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "pc/keyboard/scan_codes.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"

namespace shell {

uint8_t keptDialog = 0;
uint16_t keptBlock = 0;
uint16_t keptCells = 0;

namespace {

using pc::textSegment;
constexpr uint8_t barOn = 0x09;
constexpr uint8_t barOff = 0x01;

// Rewrites only the attribute bytes of the bar cells on the item's row.
void paintBar(int item, int barColumn, int barWidth, uint8_t attribute) {
    uint16_t offset = uint16_t((item + 4 - 1) * 160 + (barColumn - 1) * 2 + 1);
    for (int i = 0; i < barWidth; ++i) pc::pokeb(textSegment, uint16_t(offset + i * 2), attribute);
}

// Mask i on row i + 4 from box column + 14; an empty mask leaves the placeholder.
void writeMasks(int boxColumn) {
    for (int i = 1; i <= 4; ++i) {
        const char* mask = settings.masks[i - 1];
        size_t length = strnlen(mask, 12);
        if (length == 0) continue;
        uint16_t offset = uint16_t((i + 4 - 1) * 160 + (boxColumn + 14 - 1) * 2);
        for (size_t c = 0; c < 12; ++c) {
            pc::pokeb(textSegment, uint16_t(offset + c * 2), c < length ? uint8_t(mask[c]) : uint8_t(' '));
            pc::pokeb(textSegment, uint16_t(offset + c * 2 + 1), 0x01);
        }
    }
}

}  // namespace

int popupMenu(int rows, const uint8_t* box, uint16_t units, int boxColumn, int barWidth, int lastItem,
              int firstItem, int dialog, int barColumn) {
    if (lastItem < 0) lastItem = 0;
    if (firstItem < 0 || firstItem > lastItem) firstItem = 0;
    uint16_t block;
    if (dialog && keptDialog) {
        block = keptBlock;
    } else {
        block = saveAndDrawBox(cellAt(boxColumn, 2), box, units, rows);
        // No memory for the saved rows: no box was drawn; answer as Esc would.
        if (block == 0) return dialog ? -1 : firstItem;
    }
    if (dialog) writeMasks(boxColumn);

    int current = firstItem;
    int result;
    paintBar(current, barColumn, barWidth, barOn);
    for (;;) {
        uint16_t key = readKey();
        uint8_t scan = uint8_t(key >> 8);
        uint8_t ch = uint8_t(key & 0xFF);
        if (scan == pc::scan::up || scan == pc::scan::down) {
            paintBar(current, barColumn, barWidth, barOff);
            if (scan == pc::scan::up) current = current == 0 ? lastItem : current - 1;
            else current = current == lastItem ? 0 : current + 1;
            paintBar(current, barColumn, barWidth, barOn);
            continue;
        }
        if (scan == pc::scan::left) result = -2;
        else if (scan == pc::scan::right) result = -3;
        else if (ch == 0x0D) result = current;
        else if (ch == 0x1B) result = dialog ? -1 : firstItem;
        else continue;
        break;
    }

    if (dialog && result >= 0) {
        keptDialog = 1;
        keptBlock = block;
        keptCells = uint16_t(rows * 80);
        return result;
    }
    int savedRows = dialog && keptDialog ? keptCells / 80 : rows;
    restoreBox(block, savedRows);
    if (dialog) {
        keptDialog = 0;
        keptBlock = 0;
        keptCells = 0;
    }
    return result;
}

int openMenu(const MenuGeometry& menu, int firstItem) {
    return popupMenu(menu.rows, menu.box->stream, menu.box->units, menu.boxColumn, menu.barWidth, menu.lastItem,
                     firstItem, menu.dialog, menu.barColumn);
}

}  // namespace shell
