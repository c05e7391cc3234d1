// The console runtime: text goes straight into text video memory at the BIOS cursor
// (direct video, as the DOS runtime does by default); the cursor moves through INT 10h,
// keys come from INT 16h.
#include "pc/conio/conio.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "pc/conio/conio_format.h"
#include "pc/core/bios_data.h"
#include "pc/core/segments.h"
#include "pc/core/snapshot_parts.h"

namespace pc {
namespace {

constexpr uint32_t maxFarCount = 0xFFFF;  // the DOS runtime's counts are 16-bit

uint8_t textAttribute = 0x07;
uint32_t randomSeed = 1;
bool scanCodePending = false;  // getch gave 0 for an extended key; its scan code is next
uint8_t pendingScanCode = 0;

int screenColumns() { return std::max(1, int(peekb(bda::segment, bda::screenColumns))); }
int screenRows() { return peekb(bda::segment, bda::screenRowsMinus1) + 1; }
uint8_t activePage() { return peekb(bda::segment, bda::activePage); }

FarPtr cellAddress(int column, int row) {
    uint16_t pageOffset = peekw(bda::segment, bda::videoPageOffset);
    return FarPtr{textSegment, uint16_t(pageOffset + (row * screenColumns() + column) * 2)};
}

void readCursor(int& column, int& row) {
    Regs r;
    r.ax = 0x0300;
    r.bx = uint16_t(activePage() << 8);
    intr(0x10, r);
    column = r.dl();
    row = r.dh();
}

void moveCursor(int column, int row) {
    Regs r;
    r.ax = 0x0200;
    r.bx = uint16_t(activePage() << 8);
    r.dx = uint16_t((row << 8) | column);
    intr(0x10, r);
}

void fillCells(FarPtr at, int count, uint8_t character, uint8_t attribute) {
    for (int i = 0; i < count; ++i) pokew(at + uint16_t(i * 2), uint16_t(character | (attribute << 8)));
}

// Moves the screen up one row and blanks the bottom row in the current attribute.
void scrollUp() {
    int columns = screenColumns(), rows = screenRows();
    if (rows > 1) copyFar(cellAddress(0, 0), cellAddress(0, 1), uint32_t((rows - 1) * columns * 2));
    fillCells(cellAddress(0, rows - 1), columns, ' ', textAttribute);
}

// Writes characters at the cursor: BEL is dropped, BS steps back, LF goes down a row
// without returning, CR returns; the line wraps at its end and the screen scrolls.
void writeText(const char* text, size_t length) {
    if (length == 0) return;
    int columns = screenColumns(), rows = screenRows();
    int x, y;
    readCursor(x, y);
    x = std::min(x, columns - 1);
    y = std::min(y, rows - 1);
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = uint8_t(text[i]);
        switch (c) {
        case '\a': break;
        case '\b':
            if (x > 0) --x;
            break;
        case '\n': ++y; break;
        case '\r': x = 0; break;
        default:
            pokew(cellAddress(x, y), uint16_t(c | (textAttribute << 8)));
            ++x;
            break;
        }
        if (x >= columns) {
            x = 0;
            ++y;
        }
        if (y >= rows) {
            scrollUp();
            y = rows - 1;
        }
    }
    moveCursor(x, y);
}

bool rectangleOnScreen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= screenColumns() && bottom <= screenRows() && left <= right && top <= bottom;
}

}  // namespace

void gotoxy(int x, int y) {
    if (x < 1 || y < 1 || x > screenColumns() || y > screenRows()) return;  // ignored, as in the runtime
    moveCursor(x - 1, y - 1);
}

int wherex() {
    int x, y;
    readCursor(x, y);
    return x + 1;
}

int wherey() {
    int x, y;
    readCursor(x, y);
    return y + 1;
}

void textcolor(int colour) { textAttribute = uint8_t((textAttribute & 0x70) | (colour & 0x8F)); }
void textbackground(int colour) { textAttribute = uint8_t((textAttribute & 0x8F) | ((colour << 4) & 0x70)); }
void textattr(int attribute) { textAttribute = uint8_t(attribute); }

int cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatConsoleText(format, args);
    va_end(args);
    writeText(text.data(), text.size());
    return int(text.size());
}

int cputs(const char* text) {
    if (!text) return 0;
    size_t length = std::char_traits<char>::length(text);
    writeText(text, length);
    return length ? uint8_t(text[length - 1]) : 0;
}

int putch(int c) {
    char ch = char(c);
    writeText(&ch, 1);
    return uint8_t(ch);
}

void clrscr() {
    fillCells(cellAddress(0, 0), screenColumns() * screenRows(), ' ', textAttribute);
    moveCursor(0, 0);
}

int puttext(int left, int top, int right, int bottom, const void* source) {
    if (!source || !rectangleOnScreen(left, top, right, bottom)) return 0;
    auto* bytes = static_cast<const uint8_t*>(source);
    uint32_t rowBytes = uint32_t(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, bytes += rowBytes) copyFromHost(cellAddress(left - 1, y - 1), bytes, rowBytes);
    return 1;
}

int gettext(int left, int top, int right, int bottom, void* destination) {
    if (!destination || !rectangleOnScreen(left, top, right, bottom)) return 0;
    auto* bytes = static_cast<uint8_t*>(destination);
    uint32_t rowBytes = uint32_t(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, bytes += rowBytes) copyToHost(bytes, cellAddress(left - 1, y - 1), rowBytes);
    return 1;
}

void _setcursortype(int type) {
    Regs r;
    r.ax = 0x0100;
    switch (type) {
    case _NOCURSOR: r.cx = 0x2000; break;
    case _SOLIDCURSOR: r.cx = 0x0007; break;
    case _NORMALCURSOR: r.cx = 0x0607; break;
    default: return;
    }
    intr(0x10, r);
}

int kbhit() {
    if (scanCodePending) return 1;
    Regs r;
    r.ax = 0x0100;
    r.zero = true;  // no keyboard handler: no key
    intr(0x16, r);
    return r.zero ? 0 : 1;
}

int getch() {
    if (scanCodePending) {
        scanCodePending = false;
        return pendingScanCode;
    }
    Regs r;
    r.ax = 0x0000;
    intr(0x16, r);
    if (r.al() == 0) {
        scanCodePending = true;
        pendingScanCode = r.ah();
    }
    return r.al();
}

void movedata(uint16_t srcSegment, uint16_t srcOffset, uint16_t dstSegment, uint16_t dstOffset, size_t count) {
    copyFar(FarPtr{dstSegment, dstOffset}, FarPtr{srcSegment, srcOffset}, uint32_t(std::min<size_t>(count, maxFarCount)));
}

void _fmemcpy(FarPtr dst, FarPtr src, size_t count) {
    copyFar(dst, src, uint32_t(std::min<size_t>(count, maxFarCount)));
}

void _fmemset(FarPtr dst, int value, size_t count) {
    fillFar(dst, uint8_t(value), uint32_t(std::min<size_t>(count, maxFarCount)));
}

void srand(unsigned seed) { randomSeed = seed; }

int rand() {
    randomSeed = randomSeed * 22695477u + 1u;
    return int((randomSeed >> 16) & 0x7FFF);
}

char* strupr(char* text) {
    if (!text) return text;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    return text;
}

Regs videoBios(uint16_t ax, uint16_t bx, uint16_t cx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    intr(0x10, r);
    return r;
}

int int86(int number, Regs* in, Regs* out) {
    if (!in || !out) return 0;
    if (out != in) *out = *in;
    intr(uint8_t(number), *out);
    return out->ax;
}

void resetConio() {
    randomSeed = 1;
    scanCodePending = false;
    pendingScanCode = 0;
    uint16_t position = peekw(bda::segment, uint16_t(bda::cursorPositions + activePage() * 2));
    int column = std::min(position & 0xFF, screenColumns() - 1);
    int row = std::min(position >> 8, screenRows() - 1);
    textAttribute = peekb(cellAddress(column, row) + 1);
}

namespace {
auto conioState() { return std::tie(textAttribute, randomSeed, scanCodePending, pendingScanCode); }
}  // namespace

std::any saveConio() { return saveTied(conioState()); }
void restoreConio(const std::any& saved) { restoreTied(conioState(), saved); }

}  // namespace pc
