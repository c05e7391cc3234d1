// The RIPscrip block scanner and command table. Commands start at a `|`, may carry level
// digits, and read their parameters straight from the block text; every other byte is
// skipped. The keyboard is looked at before every scanned byte.
#include "vornview/rip/rip_interpreter.h"

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/scan_codes.h"
#include "vornview/rip/bezier.h"
#include "vornview/rip/rip_calls.h"

namespace rip {

const char* ripParsePos = nullptr;
uint16_t pixelColour = 0;

namespace {

constexpr int maxLevelDigits = 30;
constexpr int textBufferBytes = 80;
constexpr int fineBezierAbove = 64;
// What a PC of the time spends on one scanned byte: the loop, the keyboard buffer test.
constexpr pc::Nanos scanByteNs = 1'000;

const char* blockStart = nullptr;
bool parametersCut = false;
bool parameterMissing = false;
// The clipboard image of 1C: a DOS memory block, 0 when empty. It lasts until the next
// copy, a reset (*) or the end of the picture, so one copy can be pasted many times.
uint16_t clipSegment = 0;

bool atTextEnd() {
    return ripParsePos - blockStart >= ripBlockBytes || *ripParsePos == 0;
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A backslash before a line end continues the command on the next line: the backslash and
// the line end (CR LF, or either alone) are passed over. Returns whether one was there.
bool skipContinuation() {
    if (atTextEnd() || *ripParsePos != '\\') return false;
    const char* after = ripParsePos + 1;
    if (after - blockStart >= ripBlockBytes || !isLineEnd(*after)) return false;
    ripParsePos = after;
    if (*ripParsePos == '\r') ++ripParsePos;
    if (!atTextEnd() && *ripParsePos == '\n') ++ripParsePos;
    return true;
}

// The next character of a parameter, a backslash making the byte after it the character
// itself (\!, \|, \\); false at the end of the text.
bool takeCharacter(uint8_t& c) {
    if (atTextEnd()) return false;
    if (*ripParsePos == '\\') {
        ++ripParsePos;
        if (atTextEnd()) return false;
    }
    c = uint8_t(*ripParsePos++);
    return true;
}

int num2() { return readMegaNum(2); }

// Whether every parameter read since the command began had at least one digit.
bool complete() { return !parameterMissing; }

// Copies a text parameter into buffer (textBufferBytes) and leaves ripParsePos on the
// byte that ended it: a |, a control byte or a byte from 80h.
void readText(char* buffer) {
    int length = 0;
    for (;;) {
        while (skipContinuation()) {
        }
        if (atTextEnd()) break;
        const uint8_t b = uint8_t(*ripParsePos);
        if (b == '|' || int8_t(b) < 0x20) break;
        uint8_t c = 0;
        if (!takeCharacter(c)) break;
        // Texts longer than the buffer are cut at 79 characters; the rest of the text is passed over.
        if (length < textBufferBytes - 1) buffer[length++] = char(c);
    }
    buffer[length] = 0;
}

void releaseClip() {
    if (clipSegment) pc::dos::free(clipSegment);
    clipSegment = 0;
}

// ---- The commands: each reads its parameters at ripParsePos and draws when they are all there.

void viewport() {
    const int x0 = num2(), y0 = num2(), x1 = num2(), y1 = num2();
    if (complete()) ripCalls.setviewport(x0, y0, x1, y1, 1);
}

void clearViewport() { ripCalls.clearviewport(); }

// RIP_RESET_WINDOWS: of what it resets, the view keeps only a clipboard.
void reset() { releaseClip(); }

void colour() {
    const uint16_t value = readMegaNum(2);
    if (!complete()) return;
    pixelColour = value;
    ripCalls.setcolor(value);
}

void palette() {
    bgi::palettetype record{};
    record.size = 16;
    for (int k = 0; k < 16; ++k) record.colors[k] = int8_t(uint8_t(num2()));
    if (complete()) ripCalls.setallpalette(&record);
}

void paletteEntry() {
    const int index = num2(), value = num2();
    if (complete()) ripCalls.setpalette(index, value);
}

void writeMode() {
    const int mode = num2();
    if (complete()) ripCalls.setwritemode(mode);
}

void move() {
    const int x = num2(), y = num2();
    if (complete()) ripCalls.moveto(x, y);
}

void text(bool atPosition) {
    int x = 0, y = 0;
    if (atPosition) {
        x = num2();
        y = num2();
        if (!complete()) return;
    }
    char* buffer = static_cast<char*>(pc::dos::heapAlloc(textBufferBytes));
    // Without room for the text it is passed over undrawn.
    if (!buffer) return;
    readText(buffer);
    if (atPosition) {
        ripCalls.outtextxy(x, y, buffer);
    } else {
        ripCalls.outtext(buffer);
    }
    pc::dos::heapFree(buffer);
}

void textHere() { text(false); }
void textAt() { text(true); }

void pixel() {
    const int x = num2(), y = num2();
    if (complete()) ripCalls.putpixel(x, y, pixelColour);
}

// The commands given two corners: line, rectangle, bar.
void corners(void (*call)(int, int, int, int)) {
    const int x0 = num2(), y0 = num2(), x1 = num2(), y1 = num2();
    if (complete()) call(x0, y0, x1, y1);
}

void circle() {
    const int x = num2(), y = num2(), radius = num2();
    if (complete()) ripCalls.circle(x, y, radius);
}

// A list of count points as 16-bit x, y pairs; extra pairs of room at the end. Null when
// the heap has no room; dosBytes is what the array takes in the 16-bit program.
int* readPoints(int count, int extraPairs, size_t dosBytes) {
    int* points = static_cast<int*>(pc::dos::heapAlloc(size_t(count + extraPairs) * 2 * sizeof(int), dosBytes));
    if (!points) return nullptr;
    for (int k = 0; k < 2 * count; ++k) points[k] = num2();
    return points;
}

void closedPolygon() {
    const int count = num2();
    // With no points there is no first point to close the outline with: nothing is drawn.
    if (!complete() || count == 0) return;
    int* points = readPoints(count, 1, size_t(count) * 16);
    if (!points) return;
    if (complete()) {
        points[2 * count] = points[0];
        points[2 * count + 1] = points[1];
        ripCalls.drawpoly(count + 1, points);
    }
    pc::dos::heapFree(points);
}

void filledPolygon() {
    const int count = num2();
    if (!complete() || count == 0) return;
    int* points = readPoints(count, 0, size_t(count) * 4);
    if (!points) return;
    if (complete()) ripCalls.fillpoly(count, points);
    pc::dos::heapFree(points);
}

void polyLine() {
    const int count = num2();
    if (!complete() || count == 0) return;
    int x = num2(), y = num2();
    if (!complete()) return;
    ripCalls.moveto(x, y);
    for (int k = 1; k < count; ++k) {
        x = num2();
        y = num2();
        // A line cut short ends at its last complete point.
        if (!complete()) return;
        ripCalls.lineto(x, y);
    }
}

// O and V: an elliptic arc; i: a filled sector of an ellipse.
void ellipseArc(void (*call)(int, int, int, int, int, int)) {
    const int x = num2(), y = num2(), start = num2(), end = num2(), xr = num2(), yr = num2();
    if (complete()) call(x, y, start, end, xr, yr);
}

void filledEllipse() {
    const int x = num2(), y = num2(), xr = num2(), yr = num2();
    if (complete()) ripCalls.fillellipse(x, y, xr, yr);
}

// A: a circular arc; I: a pie slice.
void circleArc(void (*call)(int, int, int, int, int)) {
    const int x = num2(), y = num2(), start = num2(), end = num2(), radius = num2();
    if (complete()) call(x, y, start, end, radius);
}

void lineStyle() {
    const int style = num2();
    const unsigned pattern = readMegaNum(4);
    const int thickness = num2();
    if (complete()) ripCalls.setlinestyle(style, pattern, thickness);
}

void fillStyle() {
    const int pattern = num2(), value = num2();
    if (complete()) ripCalls.setfillstyle(pattern, value);
}

void fillPattern() {
    char* pattern = static_cast<char*>(pc::dos::heapAlloc(8));
    if (!pattern) return;
    for (int k = 0; k < 8; ++k) pattern[k] = char(uint8_t(num2()));
    const int value = num2();
    if (complete()) ripCalls.setfillpattern(pattern, value);
    pc::dos::heapFree(pattern);
}

void fill() {
    const int x = num2(), y = num2(), border = num2();
    if (complete()) ripCalls.floodfill(x, y, border);
}

void fontStyle() {
    const int font = num2(), direction = num2(), size = num2();
    num2();  // reserved
    if (complete()) ripCalls.settextstyle(font, direction, size);
}

void bezier() {
    int16_t* c = static_cast<int16_t*>(pc::dos::heapAlloc(8 * sizeof(int16_t)));
    if (!c) return;
    for (int k = 0; k < 8; ++k) c[k] = int16_t(num2());
    const int count = num2();
    if (complete()) {
        if (count <= fineBezierAbove) {
            drawBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], count);
        } else {
            drawBezierFine(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        }
    }
    pc::dos::heapFree(c);
}

// 1C: the rectangle into the clipboard, in place of what it held.
void copyToClip() {
    releaseClip();
    const int x0 = num2(), y0 = num2(), x1 = num2(), y1 = num2();
    readMegaNum(1);
    if (!complete()) return;
    const unsigned size = ripCalls.imagesize(x0, y0, x1, y1);
    // imagesize gives 0xFFFF for an image of 64 KB or more, which no block could hold: nothing is copied.
    if (size == 0 || size >= 0xFFFF) return;
    uint16_t segment = 0, largest = 0;
    // Without DOS memory for the image the clipboard stays empty, and its pastes draw nothing.
    if (pc::dos::allocate(uint16_t((size + 15) / 16), segment, largest) != pc::dos::ok) return;
    clipSegment = segment;
    ripCalls.getimage(x0, y0, x1, y1, pc::FarPtr{clipSegment, 0});
}

// 1P: the clipboard at (x, y); it stays for more pastes.
void pasteClip() {
    const int x = num2(), y = num2(), mode = num2();
    readMegaNum(1);
    // Pasting an empty clipboard draws nothing.
    if (!complete() || !clipSegment) return;
    ripCalls.putimage(x, y, pc::FarPtr{clipSegment, 0}, mode);
}

struct Command {
    char letter;
    void (*run)();
};

const Command levelZero[] = {
    {'v', viewport},
    {'E', clearViewport},
    {'*', reset},
    {'c', colour},
    {'Q', palette},
    {'a', paletteEntry},
    {'W', writeMode},
    {'m', move},
    {'T', textHere},
    {'@', textAt},
    {'X', pixel},
    {'L', [] { corners(ripCalls.line); }},
    {'R', [] { corners(ripCalls.rectangle); }},
    {'B', [] { corners(ripCalls.bar); }},
    {'C', circle},
    {'P', closedPolygon},
    {'p', filledPolygon},
    {'l', polyLine},
    {'O', [] { ellipseArc(ripCalls.ellipse); }},
    {'V', [] { ellipseArc(ripCalls.ellipse); }},
    {'i', [] { ellipseArc(ripCalls.sector); }},
    {'o', filledEllipse},
    {'A', [] { circleArc(ripCalls.arc); }},
    {'I', [] { circleArc(ripCalls.pieslice); }},
    {'=', lineStyle},
    {'S', fillStyle},
    {'s', fillPattern},
    {'F', fill},
    {'Y', fontStyle},
    {'Z', bezier},
};

// Of the level-1 commands the view draws only the clipboard's; the others (buttons, mouse
// fields, text windows, icons) are other commands than their level-0 namesakes and draw nothing.
const Command levelOne[] = {
    {'C', copyToClip},
    {'P', pasteClip},
};

template <size_t n>
void runFrom(const Command (&table)[n], char letter) {
    for (const Command& command : table) {
        if (command.letter == letter) {
            command.run();
            return;
        }
    }
}

// Runs the command whose letter was just scanned; ripParsePos is on the byte after it.
// Letters not in the table are not drawing commands: the scan skips to the next |.
void runCommand(char letter, bool isLevelOne) {
    parametersCut = false;
    parameterMissing = false;
    if (isLevelOne) {
        runFrom(levelOne, letter);
    } else {
        runFrom(levelZero, letter);
    }
}

// Esc or Enter held down: a key waits in the BIOS buffer and the controller's last byte
// is its make code. The key stays in the buffer.
bool stopKeyHeld() {
    if (pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail)) {
        return false;
    }
    const uint8_t code = pc::inp(pc::scan::keyboardData);
    return code == pc::scan::esc || code == pc::scan::enter;
}

// Runs the command starting at text[j] (just after a |): its level digits, its letter and
// its parameters. Returns where the scan goes on, ripBlockBytes when it ran off the block.
int scanCommand(const char* text, int j) {
    int levelDigits = 0;
    char firstLevel = 0;
    while (j < ripBlockBytes && text[j] >= '1' && text[j] <= '8' && levelDigits < maxLevelDigits) {
        if (levelDigits++ == 0) firstLevel = text[j];
        ++j;
    }
    if (j >= ripBlockBytes) return ripBlockBytes;
    // Level digits at the very end of the text: the scan stays on the terminating zero.
    if (text[j] == 0) return j;
    ripParsePos = text + j + 1;
    runCommand(text[j], firstLevel == '1');
    return int(ripParsePos - text);
}

}  // namespace

void setRipBlock(const char* text) {
    blockStart = text;
    ripParsePos = text;
    parametersCut = false;
    parameterMissing = false;
}

bool ripParametersCut() { return parametersCut; }

void releaseRipClipboard() { releaseClip(); }

uint16_t readMegaNum(int digits) {
    uint16_t value = 0;
    int taken = 0;
    for (; taken < digits; ++taken) {
        while (skipContinuation()) {
        }
        // A |, a line end or the end of the text ends the parameter early: the value is the
        // digits it has, and the next command starts there.
        if (atTextEnd() || *ripParsePos == '|' || isLineEnd(*ripParsePos)) break;
        uint8_t b = 0;
        if (!takeCharacter(b)) break;
        const uint8_t digit = uint8_t(b >= 'A' ? b - 55 : b - 48);
        value = uint16_t(value * 36 + digit);
    }
    if (taken < digits) parametersCut = true;
    if (taken == 0) parameterMissing = true;
    return value;
}

int runRipBlock(const char* text) {
    setRipBlock(text);
    uint8_t scanState = 0;
    int j = 0;
    while (j < ripBlockBytes) {
        pc::charge(scanByteNs);
        pc::poll();
        if (text[j] == 0) return 0;
        if (stopKeyHeld()) return 1;
        if (text[j] == '|') {
            scanState = 2;
            ++j;
        } else if (scanState != 2) {
            // Between commands a backslash keeps the byte after it from starting one.
            j += text[j] == '\\' && j + 1 < ripBlockBytes && text[j + 1] != 0 ? 2 : 1;
        } else {
            scanState = 1;
            j = scanCommand(text, j);
        }
    }
    return 1;
}

}  // namespace rip
