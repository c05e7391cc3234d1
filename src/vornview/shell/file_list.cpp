// Building the sorted file list from DOS directory searches, drawing the list window
// with titles and authors from SAUCE, and moving the highlight through it.
#include "vornview/shell/file_list.h"

#include <algorithm>
#include <cstring>

#include "pc/conio/conio.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "pc/dos/dos.h"
#include "vornview/kit/sauce.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/shell/status_panel.h"

namespace shell {

FileEntry* listHead = nullptr;
FileEntry* listTail = nullptr;
FileEntry* currentEntry = nullptr;
uint16_t highlightRow = windowTop;
uint8_t listCacheValid = 0;
RowSlot rowCache[26];

namespace {

constexpr size_t workBytes = 80;  // search patterns and full names
constexpr int nameColumn = 4, nameWidth = 12;
constexpr int titleColumn = 19, titleWidth = 35;
constexpr int authorColumn = 57, authorWidth = 20;

}  // namespace

bool buildFullName(char* buffer, const char* name) {
    size_t driveLength = strnlen(settings.drive, sizeof settings.drive);
    size_t directoryLength = strnlen(settings.directory, sizeof settings.directory);
    size_t nameLength = std::strlen(name);
    if (driveLength + directoryLength + nameLength >= workBytes) return false;
    std::memcpy(buffer, settings.drive, driveLength);
    std::memcpy(buffer + driveLength, settings.directory, directoryLength);
    std::memcpy(buffer + driveLength + directoryLength, name, nameLength + 1);
    return true;
}

namespace {

// Heap the files leave free for the buffers the viewers take when a file is opened
// (read buffer, SAUCE check, RIP block): a full list must not keep every file shut.
constexpr size_t viewerReserveBytes = 4096;

// A zeroed entry, or null when taking it would leave less than `reserve` bytes of heap.
FileEntry* newEntry(size_t reserve) {
    if (pc::dos::heapFreeBytes() < pc::dos::heapCost(fileEntryDosBytes) + reserve) return nullptr;
    return static_cast<FileEntry*>(pc::dos::heapAlloc(sizeof(FileEntry), fileEntryDosBytes));
}

// Adds the matches of one search; false when no memory was left for an entry.
bool addMatches(const char* pattern, uint8_t attributes, bool directories, size_t reserve) {
    pc::dos::FindData dta{};
    for (uint16_t error = pc::dos::findFirst(pattern, attributes, dta); error == pc::dos::ok;
         error = pc::dos::findNext(dta)) {
        dta.name[12] = 0;
        if (directories && (dta.attribute != pc::dos::attrDirectory || std::strcmp(dta.name, ".") == 0)) continue;
        FileEntry* entry = newEntry(reserve);
        // No memory for an entry: the list ends there.
        if (!entry) return false;
        if (directories) {
            entry->name[0] = directoryMark;
            copyPadded(entry->name + 1, dta.name, 11);
        } else {
            copyPadded(entry->name, dta.name, 12);
        }
        insertEntry(entry);
    }
    return true;
}

void emptySlot(int row) {
    rowCache[row].title[0] = 0;
    rowCache[row].author[0] = 0;
}

// Copies at most width characters of a stored text field, stopping at a NUL.
void copyField(char* slot, const char* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n]) {
        slot[n] = field[n];
        ++n;
    }
    slot[n] = 0;
}

// Fills the slot of a row from the entry's SAUCE record; true when it has one.
bool fillSlot(int row, const FileEntry* entry) {
    emptySlot(row);
    if (isDirectory(entry)) return false;
    char fullName[workBytes];
    if (!buildFullName(fullName, entry->name) || !readSauceHeader(fullName)) return false;
    copyField(rowCache[row].title, sauceTitle(), titleWidth);
    copyField(rowCache[row].author, sauceAuthor(), authorWidth);
    return true;
}

void printEntryName(int row, const FileEntry* entry) {
    pc::gotoxy(nameColumn, row);
    if (!entry) {
        pc::cprintf("%*s", nameWidth, "");
    } else if (isDirectory(entry)) {
        pc::cprintf("%*s", nameWidth, "");
        pc::gotoxy(nameColumn, row);
        pc::cprintf("[%s]", entry->name + 1);
    } else {
        pc::cprintf("%-*s", nameWidth, entry->name);
    }
}

void printSlotRight(int row) {
    pc::gotoxy(titleColumn, row);
    pc::cprintf("%*s", titleWidth, rowCache[row].title);
    pc::gotoxy(authorColumn, row);
    pc::cprintf("%*s", authorWidth, rowCache[row].author);
}

void printSlotLeft(int row) {
    pc::gotoxy(titleColumn, row);
    pc::cprintf("%.*s", titleWidth, rowCache[row].title);
    pc::gotoxy(authorColumn, row);
    pc::cprintf("%.*s", authorWidth, rowCache[row].author);
}

// The three column rectangles of the window, scrolled together.
void scrollWindow(int direction) {
    int height = windowBottom - windowTop + 1;
    scrollRegion(nameColumn, windowTop, nameWidth, height, direction);
    scrollRegion(titleColumn, windowTop, titleWidth, height, direction);
    scrollRegion(authorColumn, windowTop, authorWidth, height, direction);
}

}  // namespace

void scanList() {
    char pattern[workBytes];
    // Directories go in first, so files that fill the heap cannot take the way up; the
    // list is sorted, so the order of the searches never shows. Files stop short of the
    // viewers' reserve (at most half the free heap, so a small heap still lists some).
    size_t reserve = std::min(viewerReserveBytes, pc::dos::heapFreeBytes() / 2);
    if (buildFullName(pattern, "*.") && !addMatches(pattern, pc::dos::attrDirectory, true, 0)) return;
    for (const auto& mask : settings.masks) {
        if (mask[0] == 0) continue;
        char maskText[13] = {};
        std::strncpy(maskText, mask, 12);
        if (buildFullName(pattern, maskText) && !addMatches(pattern, 0, false, reserve)) return;
    }
}

void insertEntry(FileEntry* entry) {
    entry->next = entry->prev = nullptr;
    if (!listHead) {
        listHead = listTail = entry;
        return;
    }
    for (FileEntry* e = listHead; e; e = e->next) {
        int order = std::strncmp(e->name, entry->name, sizeof entry->name);
        if (order == 0) {
            pc::dos::heapFree(entry);
            return;
        }
        if (order > 0) {
            entry->next = e;
            entry->prev = e->prev;
            if (e->prev) e->prev->next = entry;
            else listHead = entry;
            e->prev = entry;
            return;
        }
    }
    entry->prev = listTail;
    listTail->next = entry;
    listTail = entry;
}

void freeList() {
    FileEntry* e = listTail;
    while (e) {
        FileEntry* before = e->prev;
        pc::dos::heapFree(e);
        e = before;
    }
    listHead = listTail = nullptr;
}

void drawListScreen(FileEntry* current) {
    setShellTextMode();
    hideCursor();
    drawListScreenArt();
    drawListWindow(current);
    printResolutionName();
    printColourName();
    drawCheckBoxes();
    printSpeedName();
    printPath();
    emptyKeyboardBuffer();
}

void drawListWindow(FileEntry* current) {
    for (int row = windowTop; row <= windowBottom; ++row) {
        pc::gotoxy(titleColumn, row);
        pc::cprintf("%*s", titleWidth, "");
        pc::gotoxy(authorColumn, row);
        pc::cprintf("%*s", authorWidth, "");
    }
    FileEntry* top = current;
    if (!listCacheValid) {
        highlightRow = windowTop;
    } else {
        for (int n = highlightRow - windowTop; n > 0 && top && top->prev; --n) top = top->prev;
    }
    for (int row = windowTop; row <= windowBottom; ++row) {
        pc::textcolor(row == highlightRow ? 9 : 1);
        printEntryName(row, top);
        if (top) {
            if (!listCacheValid) {
                if (fillSlot(row, top)) printSlotRight(row);
            } else {
                printSlotLeft(row);
            }
            top = top->next;
        } else if (!listCacheValid) {
            emptySlot(row);
        }
    }
    listCacheValid = 1;
}

void moveDown() {
    FileEntry* e = currentEntry;
    if (!e || !e->next) return;
    pc::textcolor(1);
    printEntryName(highlightRow, e);
    printSlotRight(highlightRow);
    ++highlightRow;
    pc::textcolor(9);
    if (highlightRow > windowBottom) {
        for (int row = windowTop; row < windowBottom; ++row) rowCache[row] = rowCache[row + 1];
        scrollWindow(1);
        highlightRow = windowBottom;
        if (fillSlot(windowBottom, e->next)) printSlotRight(windowBottom);
    } else {
        printSlotRight(highlightRow);
    }
    currentEntry = e->next;
    printEntryName(highlightRow, currentEntry);
}

void moveUp() {
    FileEntry* e = currentEntry;
    if (!e || !e->prev) return;
    pc::textcolor(1);
    printEntryName(highlightRow, e);
    printSlotRight(highlightRow);
    --highlightRow;
    pc::textcolor(9);
    if (highlightRow < windowTop) {
        for (int row = windowBottom; row > windowTop; --row) rowCache[row] = rowCache[row - 1];
        scrollWindow(0);
        highlightRow = windowTop;
        if (fillSlot(windowTop, e->prev)) printSlotRight(windowTop);
    } else {
        printSlotRight(highlightRow);
    }
    currentEntry = e->prev;
    printEntryName(highlightRow, currentEntry);
}

void pageDown() {
    if (!currentEntry) return;
    for (int n = 0; n < pageStep; ++n) {
        if (!currentEntry->next) {
            currentEntry = listTail;
            break;
        }
        currentEntry = currentEntry->next;
    }
    listCacheValid = 0;
    drawListWindow(currentEntry);
}

void pageUp() {
    if (!currentEntry) return;
    for (int n = 0; n < pageStep; ++n) {
        if (!currentEntry->prev) {
            currentEntry = listHead;
            break;
        }
        currentEntry = currentEntry->prev;
    }
    listCacheValid = 0;
    drawListWindow(currentEntry);
}

void scrollRegion(int column, int row, int width, int height, int direction) {
    if (width <= 0 || height <= 0 || (direction != 0 && direction != 1)) return;
    auto cell = [](int x, int y) { return uint16_t((y - 1) * 160 + (x - 1) * 2); };
    uint16_t bytes = uint16_t(width * 2);
    int blankRow;
    if (direction == 1) {
        for (int y = row; y <= row + height - 2; ++y)
            pc::copyFar({pc::textSegment, cell(column, y)}, {pc::textSegment, cell(column, y + 1)}, bytes);
        blankRow = row + height - 1;
    } else {
        for (int y = row + height - 1; y >= row + 1; --y)
            pc::copyFar({pc::textSegment, cell(column, y)}, {pc::textSegment, cell(column, y - 1)}, bytes);
        blankRow = row;
    }
    for (int x = 0; x < width; ++x) pc::pokew(pc::textSegment, uint16_t(cell(column, blankRow) + 2 * x), 0x0720);
}

}  // namespace shell
