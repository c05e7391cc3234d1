// The file list: the matching files and the subdirectories of the current path in one
// sorted doubly linked list, the eight-row list window with its row cache of SAUCE
// titles and authors, and the moves through it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace shell {

struct FileEntry {
    char name[13];  // a file's 8.3 name; a directory: byte 1, its name, NUL
    FileEntry* next;
    FileEntry* prev;
};

// What an entry takes in the 16-bit program, and so on its heap: the name and two near links.
constexpr size_t fileEntryDosBytes = 13 + 2 + 2;

// Copies at most `count` characters of a NUL-terminated text into a field and fills the
// rest of those `count` bytes with NULs, as strncpy does (without its warning for names
// that fill the field).
inline void copyPadded(char* field, const char* text, size_t count) {
    size_t n = 0;
    while (n < count && text[n]) {
        field[n] = text[n];
        ++n;
    }
    for (; n < count; ++n) field[n] = 0;
}

constexpr char directoryMark = 1;
inline bool isDirectory(const FileEntry* entry) { return entry->name[0] == directoryMark; }

extern FileEntry* listHead;
extern FileEntry* listTail;
extern FileEntry* currentEntry;

constexpr int windowTop = 16;     // first row of the list window
constexpr int windowBottom = 23;  // last row
constexpr int pageStep = 11;      // entries moved by PgUp and PgDn

extern uint16_t highlightRow;   // 16..23
extern uint8_t listCacheValid;  // 0: next window draw starts fresh and reads SAUCE

// The row cache: title and author of the entry shown on each row.
struct RowSlot {
    char title[36];
    char author[21];
};
extern RowSlot rowCache[26];

// drive + directory + name into a buffer of 80 bytes; false when it does not fit.
bool buildFullName(char* buffer, const char* name);
void scanList();
void freeList();
void insertEntry(FileEntry* entry);
void drawListScreen(FileEntry* current);
void drawListWindow(FileEntry* current);
void moveDown();
void moveUp();
void pageDown();
void pageUp();
// Scrolls the rectangle at (column, row) of width x height cells by one row: direction
// 1 up, 0 down; the row left behind is filled with blanks of attribute 07h.
void scrollRegion(int column, int row, int width, int height, int direction);

}  // namespace shell
