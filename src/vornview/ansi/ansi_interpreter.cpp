// The ANSI interpreter. Bytes go through three states (ground, after ESC, collecting the
// parameters of ESC "["); a sequence may end in a later block. Printed cells go into the
// current line of the store or, in Ansimation, onto the screen, paced by the timer hook.
// Every operation that depends on the view layout is one switch below.
#include "vornview/ansi/ansi_interpreter.h"

#include <cstring>

#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/display/view_modes.h"
#include "vornview/kit/settings.h"
#include "vornview/store/line_store.h"
#include "vornview/store/raster.h"
#include "vornview/store/raster_screen.h"
#include "vornview/store/timer_hook.h"

namespace reader {

uint16_t cursorColumn = 0;
uint16_t cursorOffset = 0;
uint16_t cellValue = 0x0720;
uint8_t boldAdd = 0;
EscapeState escapeState = Ground;
uint8_t paramText[paramTextSize + 8] = {};
uint16_t paramLength = 0;
uint8_t paramsPending = 0;
uint16_t savedOffset = 0;
uint16_t savedColumn = 0;
uint16_t savedLine = 0;
uint8_t savedValid = 0;

const uint8_t ColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

namespace {

using display::Chunky320;
using display::Planar640;
using display::Text25;
using display::Text50;

constexpr uint16_t columns = 80;

bool ansimation() { return shell::settings.displayMode == shell::Ansimation; }
uint8_t layout() { return shell::settings.resolution; }
uint8_t attribute() { return uint8_t(cellValue >> 8); }
uint8_t colourOption() { return shell::settings.colourOption; }

// The end-of-file byte and a stopped Ansimation leave the cursor like this.
void resetCursorFields() {
    cursorOffset = 0;
    cellValue = 0x0720;
    paramsPending = 0;
}

void clearParams() {
    std::memset(paramText, 0, paramLength < sizeof paramText ? paramLength : sizeof paramText);
    paramLength = 0;
}

// The text row the Ansimation cursor is on, counted from the top of the screen.
uint16_t cursorRow() {
    return uint16_t((uint32_t(cursorOffset) - homeOffset - uint32_t(cursorColumn) * bytesPerCell) / rowBytes);
}

// Ansimation: the screen moves up one text row.
void scrollScreenUp() {
    switch (layout()) {
    case Text25:
    case Text50:
        // Rows 1 to rowsPerPage (the row below the screen included) move up one row; the
        // row below is then blanked, so its cells are not copied up again by the next scroll.
        pc::copyFar({currentLine, 0}, {currentLine, rowBytes}, uint32_t(rowsPerPage) * rowBytes);
        for (uint16_t c = 0; c < columns; ++c) pc::pokew(currentLine, uint16_t(rowsPerPage * rowBytes + c * 2), 0x0720);
        break;
    case Chunky320: scrollUpScreen320(wideFlag); break;
    case Planar640: scrollUpScreen640(wideFlag); break;
    }
    cursorOffset = uint16_t(cursorOffset - rowBytes);
}

// After a carriage return, line feed or tab in Ansimation: one row at most.
void scrollCheck() {
    if (uint32_t(cursorOffset) >= uint32_t(rowsPerPage) * rowBytes) scrollScreenUp();
}

// A cell about to be drawn more than one row below the screen (text wrapping on without
// a line end) scrolls the screen first: the cursor never leaves video memory.
void keepInsideScreen() {
    while (uint32_t(cursorOffset) >= homeOffset + uint32_t(rowsPerPage + 1) * rowBytes) scrollScreenUp();
}

// Scrollback: the cells of the current line from the cursor's column on.
void storeCell(uint8_t character, uint8_t attr) {
    uint8_t* cell = lineBytes(currentLine) + cursorOffset;
    cell[0] = character;
    cell[1] = attr;
}

// The cursor at column 80 or beyond (a tab from column 72 on) goes to the start of the
// next line before a character is printed, so no cell lands on the line's links or
// outside the row.
void wrapBeforePrint() {
    if (ansimation()) {
        cursorOffset = uint16_t(cursorOffset - cursorColumn * bytesPerCell + rowBytes);
    } else {
        cursorOffset = 0;
        lineDown();
    }
    cursorColumn = 0;
}

bool keyWaiting() {
    pc::Regs r;
    r.setAh(0x01);
    r.zero = true;
    pc::intr(0x16, r);
    return !r.zero;
}

// Returns false when a key stopped the Ansimation.
bool printCharacter(uint8_t character) {
    if (cursorColumn >= columns) wrapBeforePrint();
    uint8_t attr = attribute();
    cellValue = uint16_t((attr << 8) | character);
    if (!ansimation()) {
        switch (layout()) {
        case Text25:
        case Text50:
        case Planar640: storeCell(character, attr); break;
        case Chunky320: drawCell320(character, attr, colourOption(), currentLine, cursorColumn); break;
        }
        cursorOffset = uint16_t(cursorOffset + bytesPerCell);
        if (++cursorColumn == columns) {
            cursorColumn = 0;
            cursorOffset = 0;
            lineDown();
        }
        return true;
    }
    keepInsideScreen();
    switch (layout()) {
    case Text25:
    case Text50:
        pc::pokeb(currentLine, cursorOffset, character);
        pc::pokeb(currentLine, uint16_t(cursorOffset + 1), attr);
        break;
    case Chunky320: drawCell320Screen(character, attr, colourOption(), wideFlag, cursorOffset); break;
    case Planar640: drawCell640(character, attr, colourOption(), wideFlag, cursorRow(), cursorColumn); break;
    }
    cursorOffset = uint16_t(cursorOffset + bytesPerCell);
    if (shell::settings.scrollDelay != 0) waitTick();
    if (keyWaiting()) {
        pc::Regs r;
        r.setAh(0x00);
        pc::intr(0x16, r);  // the key that stops the show is taken, not passed on
        ansimationAborted = 1;
        firstLine = currentLine = lastLine = 0;
        resetCursorFields();
        return false;
    }
    if (++cursorColumn == columns) {
        cursorColumn = 0;
        cursorOffset = uint16_t(cursorOffset + rowBytes - columns * bytesPerCell);  // 560 more in 320 x 200
    }
    return true;
}

// The bytes the ground state acts on instead of printing them.
bool isGroundControl(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0D || b == 0x1A || b == 0x1B; }

// The command letters "mABCDHJKsufhpl", case-sensitive.
bool isCommandLetter(uint8_t b) {
    switch (b) {
    case 'm': case 'A': case 'B': case 'C': case 'D': case 'H': case 'J':
    case 'K': case 's': case 'u': case 'f': case 'h': case 'p': case 'l': return true;
    default: return false;
    }
}

uint16_t firstValue() {
    uint16_t position = 0;
    uint16_t n = readNumber(position);
    return n ? n : 1;
}

void selectGraphicRendition() {
    uint8_t attr = attribute();
    bool ascii = shell::settings.colourOption == shell::ColourAscii;
    uint16_t position = 0;
    for (;;) {
        uint16_t value = readNumber(position);
        if (position > paramLength + 2) break;
        if (value == 0) {
            attr = 0x07;
            boldAdd = 0;
        } else if (value == 1) {
            if ((attr & 0x0F) < 8 && !ascii) attr = uint8_t(attr + 8);
            boldAdd = 8;
        } else if (value == 5) {
            attr |= 0x80;
        } else if (value >= 30 && value <= 37) {
            attr = uint8_t((attr & 0xF0) | (ColourMap[value - 30] + boldAdd));
        } else if (value >= 40 && value <= 47) {
            attr = uint8_t((attr & 0x8F) | (ColourMap[value - 40] << 4));
        }
        // 38, 39, 48, 49 and values from 50 up name no colour of ColourMap: ignored.
        if (ascii && value >= 30) attr = 0x07;
    }
    cellValue = uint16_t((attr << 8) | (cellValue & 0xFF));
}

void moveColumn(uint16_t column) {
    cursorOffset = uint16_t(cursorOffset + (int(column) - int(cursorColumn)) * bytesPerCell);
    cursorColumn = column;
}

// Scrollback: n steps through the store. A step that does not move (no memory for a new
// line) would not move the next time either, so the rest are skipped.
void moveLines(uint16_t n, void (*step)()) {
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t from = currentLine;
        step();
        if (currentLine == from) break;
    }
}

void cursorUp(uint16_t n) {
    if (!ansimation()) {
        moveLines(n, lineUp);
        return;
    }
    // Never above the top row of the screen.
    uint16_t row = cursorRow();
    uint16_t moved = n > row ? row : n;
    cursorOffset = uint16_t(cursorOffset - moved * rowBytes);
}

void cursorDown(uint16_t n) {
    if (!ansimation()) {
        moveLines(n, lineDown);
        return;
    }
    // Never below the bottom row of the screen (a cursor already lower stays where it is).
    uint16_t row = cursorRow();
    uint32_t target = uint32_t(row) + n;
    uint32_t limit = row > rowsPerPage - 1 ? row : uint32_t(rowsPerPage - 1);
    if (target > limit) target = limit;
    cursorOffset = uint16_t(cursorOffset + (target - row) * rowBytes);
}

void cursorPosition() {
    uint16_t row = 1;
    uint16_t column = 1;
    if (paramText[0] != 0) {
        uint16_t position = 0;
        row = readNumber(position);
        column = readNumber(position);
        if (row == 0) row = 1;
        if (column == 0) column = 1;
    }
    // A column beyond the line is taken as its last column, as terminals do.
    if (column > columns) column = columns;
    if (!ansimation()) {
        currentLine = firstLine;
        moveLines(uint16_t(row - 1), lineDown);
        cursorOffset = uint16_t((column - 1) * bytesPerCell);
    } else {
        // Rows below the screen are taken as its bottom row, so drawing stays in video memory.
        if (row > rowsPerPage) row = rowsPerPage;
        cursorOffset = uint16_t((row - 1) * rowBytes + (column - 1) * bytesPerCell + homeOffset);
    }
    cursorColumn = uint16_t(column - 1);
}

// Returns false when the store could not be started again.
bool eraseDisplay() {
    cursorColumn = 0;
    if (!ansimation()) {
        // The saved cursor belonged to lines that are gone: "u" does nothing until the next
        // "s". In Ansimation its line is the screen, which stays, so it is kept.
        savedValid = 0;
        freeStore();
        cursorOffset = 0;
        // Without a first line there is nothing to write into: the reading ends.
        return startStore() == 0;
    }
    switch (layout()) {
    case Text25:
    case Text50: {
        uint16_t cell = uint16_t((attribute() << 8) | 0x20);
        for (uint16_t i = 0; i < (rowsPerPage + 1) * columns; ++i) pc::pokew(currentLine, uint16_t(i * 2), cell);
        break;
    }
    case Chunky320: clearScreen320(backgroundEntry320(attribute(), colourOption())); break;
    case Planar640:
        // The background as the cells show it: under Normal bit 7 gives no bright colour.
        clearScreen640(cellBackground(attribute(), colourOption()));
        break;
    }
    cursorOffset = homeOffset;
    return true;
}

void eraseToEndOfLine() {
    if (cursorColumn >= columns) return;
    uint16_t count = uint16_t(columns - cursorColumn);
    uint8_t attr = attribute();
    switch (layout()) {
    case Text25:
    case Text50:
        if (!ansimation()) {
            uint8_t* cell = lineBytes(currentLine) + cursorColumn * 2;
            for (uint16_t i = 0; i < count; ++i, cell += 2) {
                cell[0] = 0x20;
                cell[1] = attr;
            }
        } else {
            for (uint16_t i = 0; i < count; ++i) {
                uint16_t at = uint16_t(cursorOffset + i * 2);
                pc::pokeb(currentLine, at, 0x20);
                pc::pokeb(currentLine, uint16_t(at + 1), attr);
            }
        }
        break;
    case Chunky320: {
        const uint8_t entry = backgroundEntry320(attr, colourOption());
        if (!ansimation())
            eraseToEndOfLine320(currentLine, cursorColumn, entry);
        else
            eraseToEndOfLine320Screen(wideFlag, cursorOffset, entry);
        break;
    }
    case Planar640:
        // The 640 x 480 thumbnails leave the line as it is, in both display modes.
        break;
    }
}

// Returns false when the reading must stop.
bool runCommand(uint8_t letter) {
    switch (letter) {
    case 'm': selectGraphicRendition(); break;
    case 'A': cursorUp(firstValue()); break;
    case 'B': cursorDown(firstValue()); break;
    case 'C': {
        uint32_t column = uint32_t(cursorColumn) + firstValue();
        moveColumn(uint16_t(column > columns - 1 ? columns - 1 : column));
        break;
    }
    case 'D': {
        uint16_t n = firstValue();
        moveColumn(n > cursorColumn ? 0 : uint16_t(cursorColumn - n));
        break;
    }
    case 'H':
    case 'f': cursorPosition(); break;
    case 'J': return eraseDisplay();
    case 'K': eraseToEndOfLine(); break;
    case 's':
        savedOffset = cursorOffset;
        savedColumn = cursorColumn;
        savedLine = currentLine;
        savedValid = 1;
        break;
    case 'u':
        // Without an "s" of this picture there is nothing to restore.
        if (savedValid) {
            cursorOffset = savedOffset;
            cursorColumn = savedColumn;
            currentLine = savedLine;
        }
        break;
    default: break;  // h, l, p and letters that are no command
    }
    return true;
}

// Each state takes the bytes it acts on from bytes[i] on and returns the index of the next
// byte, or stopReading: the end-of-file byte, or a key stopped the Ansimation.
constexpr uint32_t stopReading = ~0u;

void carriageReturn() {
    if (ansimation()) {
        cursorOffset = uint16_t(cursorOffset - cursorColumn * bytesPerCell);
        cursorColumn = 0;
        scrollCheck();
    } else {
        cursorOffset = 0;
        cursorColumn = 0;
    }
}

void lineFeed() {
    if (ansimation()) {
        cursorOffset = uint16_t(cursorOffset + rowBytes - cursorColumn * bytesPerCell);
        cursorColumn = 0;
        scrollCheck();
    } else {
        lineDown();
        cursorOffset = 0;
        cursorColumn = 0;
    }
}

// A tab stops at column 80 at most: the next character then starts a new line.
void tab() {
    uint16_t column = uint16_t(cursorColumn + 8 - cursorColumn % 8);
    if (column > columns) column = columns;
    if (column < cursorColumn) column = cursorColumn;
    moveColumn(column);
    if (ansimation()) scrollCheck();
}

// Scrollback into cell-layout lines: the printed characters from bytes[i] on, up to the end
// of the line, the block or a control byte, go into the current line (`ram` is plain RAM),
// kept in locals on the way. Returns the index after the last one stored.
uint32_t storeCharacterRun(uint8_t* ram, const uint8_t* bytes, uint32_t i, uint32_t count) {
    uint8_t b = bytes[i];
    uint8_t attr = uint8_t(cellValue >> 8);
    uint16_t column = cursorColumn;
    uint16_t offset = cursorOffset;
    uint8_t* line = ram + (uint32_t(currentLine) << 4);
    for (;;) {
        line[offset] = b;
        line[offset + 1] = attr;
        offset = uint16_t(offset + 2);
        if (++column == columns || i + 1 >= count) break;
        uint8_t next = bytes[i + 1];
        if (next < 0x20 && isGroundControl(next)) break;
        b = next;
        ++i;
    }
    cellValue = uint16_t((attr << 8) | b);
    cursorColumn = column;
    cursorOffset = offset;
    if (column == columns) {
        cursorColumn = 0;
        cursorOffset = 0;
        lineDown();
    }
    return i + 1;
}

// The ground state: controls act, other bytes print; printed runs are stored straight into
// plain RAM (`ram`, null when cells are not stored so).
uint32_t groundBytes(uint8_t* ram, const uint8_t* bytes, uint32_t i, uint32_t count) {
    const uint8_t b = bytes[i];
    switch (b) {
    case 0x0D: carriageReturn(); break;
    case 0x0A: lineFeed(); break;
    case 0x09: tab(); break;
    case 0x1B: escapeState = AfterEscape; break;
    case 0x1A:
        resetCursorFields();
        return stopReading;
    default:
        if (ram && cursorColumn < columns) return storeCharacterRun(ram, bytes, i, count);
        if (!printCharacter(b)) return stopReading;
        break;
    }
    return i + 1;
}

// After ESC: "[" starts the parameters; any other byte is printed.
uint32_t byteAfterEscape(const uint8_t* bytes, uint32_t i) {
    if (bytes[i] == '[') {
        escapeState = CollectingParameters;
        return i + 1;
    }
    escapeState = Ground;
    return printCharacter(bytes[i]) ? i + 1 : stopReading;
}

// The parameter bytes from bytes[i] up to the final byte, which runs its command; text
// beyond the 30 bytes of paramText is dropped. A block that ends first leaves the state
// collecting, for the next block to go on.
uint32_t parameterBytes(const uint8_t* bytes, uint32_t i, uint32_t count) {
    uint8_t b = bytes[i];
    uint16_t length = paramLength;
    while (b <= 0x40) {
        if (length < paramTextSize) paramText[length++] = b;
        if (++i == count) {
            paramLength = length;
            return count;
        }
        b = bytes[i];
    }
    paramLength = length;
    escapeState = Ground;
    bool goOn = isCommandLetter(b) ? runCommand(b) : true;
    clearParams();
    return goOn ? i + 1 : stopReading;
}

}  // namespace

void resetInterpreter() {
    cursorColumn = 0;
    cursorOffset = 0;
    cellValue = 0x0720;
    boldAdd = 0;
    escapeState = Ground;
    std::memset(paramText, 0, sizeof paramText);
    paramLength = 0;
    paramsPending = 0;
    savedOffset = savedColumn = savedLine = 0;
    savedValid = 0;
}

uint16_t readNumber(uint16_t& position) {
    if (paramText[position] == ';') {
        position = uint16_t(position + 1);
        return 0;
    }
    uint8_t c1 = paramText[position];
    uint8_t c2 = paramText[position + 1];
    position = uint16_t(position + 2);
    if (c2 == ';' || c2 == 0) return c1 ? uint16_t(c1 - 0x30) : 0;
    uint8_t c3 = paramText[position];
    if (c3 == 0 || c3 == ';') {
        position = uint16_t(position + 1);
        return uint16_t(10 * (c1 - 0x30) + (c2 - 0x30));
    }
    position = uint16_t(position + 2);
    return uint16_t(100 * (c1 - 0x30) + 10 * (c2 - 0x30) + (c3 - 0x30));
}

int interpretBlock(const uint8_t* bytes, uint16_t count) {
    if (count == 0) return 1;
    // A store that was never set up (or could not be started again, or a stopped show) is
    // not written through.
    if (currentLine == 0) return 0;
    // Scrollback into cell-layout lines: a printed character is one two-byte store.
    const bool storeCells = !ansimation() && (layout() == Text25 || layout() == Text50 || layout() == Planar640);
    uint8_t* const ram = storeCells ? pc::ramBase() : nullptr;
    uint32_t i = 0;
    while (i < count) {
        switch (escapeState) {
        case Ground: i = groundBytes(ram, bytes, i, count); break;
        case AfterEscape: i = byteAfterEscape(bytes, i); break;
        default: i = parameterBytes(bytes, i, count); break;
        }
    }
    if (i == stopReading) return 0;
    paramsPending = escapeState == CollectingParameters;
    return 1;
}

}  // namespace reader
