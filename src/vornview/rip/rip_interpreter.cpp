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
// The clipboard image of 1C: a DOS memory block, 0 when empty; it lives for one block.
uint16_t clipSegment = 0;

bool atTextEnd() {
    return ripParsePos - blockStart >= ripBlockBytes || *ripParsePos == 0;
}

// A backslash and the two bytes after it, stopping at the end of the text.
void skipEscape() {
    for (int k = 0; k < 3 && !atTextEnd(); ++k) ++ripParsePos;
}

int num2() { return readMegaNum(2); }

// Copies a text parameter into buffer (textBufferBytes) and leaves ripParsePos on the
// byte that ended it.
void readText(char* buffer) {
    int length = 0;
    while (!atTextEnd()) {
        const uint8_t b = uint8_t(*ripParsePos);
        if (b == '|' || int8_t(b) < 0x20) break;
        if (b == '\\') {
            skipEscape();
            continue;
        }
        // Texts longer than the buffer are cut at 79 characters; the rest of the text is passed over.
        if (length < textBufferBytes - 1) buffer[length++] = char(b);
        ++ripParsePos;
    }
    buffer[length] = 0;
}

void releaseClip() {
    if (clipSegment) pc::dos::free(clipSegment);
    clipSegment = 0;
}

void copyToClip() {
    releaseClip();
    const int x0 = num2(), y0 = num2(), x1 = num2(), y1 = num2();
    readMegaNum(1);
    if (parametersCut) return;
    const unsigned size = ripCalls.imagesize(x0, y0, x1, y1);
    // imagesize gives 0xFFFF for an image of 64 KB or more, which no block could hold: nothing is copied.
    if (size == 0 || size >= 0xFFFF) return;
    uint16_t segment = 0, largest = 0;
    // Without DOS memory for the image the clipboard stays empty.
    if (pc::dos::allocate(uint16_t((size + 15) / 16), segment, largest) != pc::dos::ok) return;
    clipSegment = segment;
    ripCalls.getimage(x0, y0, x1, y1, pc::FarPtr{clipSegment, 0});
}

void pasteClip() {
    const int x = num2(), y = num2(), mode = num2();
    readMegaNum(1);
    // Pasting an empty clipboard draws nothing.
    if (parametersCut || !clipSegment) return;
    ripCalls.putimage(x, y, pc::FarPtr{clipSegment, 0}, mode);
    releaseClip();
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
    if (parametersCut || count == 0) return;
    int* points = readPoints(count, 1, size_t(count) * 16);
    if (!points) return;
    if (!parametersCut) {
        points[2 * count] = points[0];
        points[2 * count + 1] = points[1];
        ripCalls.drawpoly(count + 1, points);
    }
    pc::dos::heapFree(points);
}

void filledPolygon() {
    const int count = num2();
    if (parametersCut || count == 0) return;
    int* points = readPoints(count, 0, size_t(count) * 4);
    if (!points) return;
    if (!parametersCut) ripCalls.fillpoly(count, points);
    pc::dos::heapFree(points);
}

void polyLine() {
    const int count = num2();
    if (parametersCut || count == 0) return;
    int x = num2(), y = num2();
    if (parametersCut) return;
    ripCalls.moveto(x, y);
    for (int k = 1; k < count; ++k) {
        x = num2();
        y = num2();
        // A line cut off by the end of the text ends at its last complete point.
        if (parametersCut) return;
        ripCalls.lineto(x, y);
    }
}

void text(bool atPosition) {
    int x = 0, y = 0;
    if (atPosition) {
        x = num2();
        y = num2();
        if (parametersCut) return;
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

void palette() {
    bgi::palettetype record{};
    record.size = 16;
    for (int k = 0; k < 16; ++k) record.colors[k] = int8_t(uint8_t(num2()));
    if (!parametersCut) ripCalls.setallpalette(&record);
}

void fillPattern() {
    char* pattern = static_cast<char*>(pc::dos::heapAlloc(8));
    if (!pattern) return;
    for (int k = 0; k < 8; ++k) pattern[k] = char(uint8_t(num2()));
    const int colour = num2();
    if (!parametersCut) ripCalls.setfillpattern(pattern, colour);
    pc::dos::heapFree(pattern);
}

void bezier() {
    int16_t* c = static_cast<int16_t*>(pc::dos::heapAlloc(8 * sizeof(int16_t)));
    if (!c) return;
    for (int k = 0; k < 8; ++k) c[k] = int16_t(num2());
    const int count = num2();
    if (!parametersCut) {
        if (count <= fineBezierAbove) {
            drawBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], count);
        } else {
            drawBezierFine(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        }
    }
    pc::dos::heapFree(c);
}

// Runs the command whose letter was just scanned; ripParsePos is on the byte after it.
// A command whose parameters run into the end of the text is not drawn.
void runCommand(char letter, bool levelOne) {
    parametersCut = false;
    switch (letter) {
        case 'v': {
            const int x0 = num2(), y0 = num2(), x1 = num2(), y1 = num2();
            if (!parametersCut) ripCalls.setviewport(x0, y0, x1, y1, 1);
            break;
        }
        case 'E':
            ripCalls.clearviewport();
            break;
        case '*':
            break;
        case 'c': {
            const uint16_t colour = readMegaNum(2);
            if (parametersCut) break;
            pixelColour = colour;
            ripCalls.setcolor(colour);
            break;
        }
        case 'Q':
            palette();
            break;
        case 'a': {
            const int index = num2(), colour = num2();
            if (!parametersCut) ripCalls.setpalette(index, colour);
            break;
        }
        case 'W': {
            const int mode = num2();
            if (!parametersCut) ripCalls.setwritemode(mode);
            break;
        }
        case 'm': {
            const int x = num2(), y = num2();
            if (!parametersCut) ripCalls.moveto(x, y);
            break;
        }
        case 'T':
            text(false);
            break;
        case '@':
            text(true);
            break;
        case 'X': {
            const int x = num2(), y = num2();
            if (!parametersCut) ripCalls.putpixel(x, y, pixelColour);
            break;
        }
        case 'L':
        case 'R':
        case 'B': {
            const int x0 = num2(), y0 = num2(), x1 = num2(), y1 = num2();
            if (parametersCut) break;
            if (letter == 'L') ripCalls.line(x0, y0, x1, y1);
            if (letter == 'R') ripCalls.rectangle(x0, y0, x1, y1);
            if (letter == 'B') ripCalls.bar(x0, y0, x1, y1);
            break;
        }
        case 'C':
            if (levelOne) {
                copyToClip();
            } else {
                const int x = num2(), y = num2(), radius = num2();
                if (!parametersCut) ripCalls.circle(x, y, radius);
            }
            break;
        case 'P':
            if (levelOne) {
                pasteClip();
            } else {
                closedPolygon();
            }
            break;
        case 'p':
            filledPolygon();
            break;
        case 'l':
            polyLine();
            break;
        case 'O':
        case 'V':
        case 'i': {
            const int x = num2(), y = num2(), start = num2(), end = num2(), xr = num2(), yr = num2();
            if (parametersCut) break;
            if (letter == 'i') {
                ripCalls.sector(x, y, start, end, xr, yr);
            } else {
                ripCalls.ellipse(x, y, start, end, xr, yr);
            }
            break;
        }
        case 'o': {
            const int x = num2(), y = num2(), xr = num2(), yr = num2();
            if (!parametersCut) ripCalls.fillellipse(x, y, xr, yr);
            break;
        }
        case 'A':
        case 'I': {
            const int x = num2(), y = num2(), start = num2(), end = num2(), radius = num2();
            if (parametersCut) break;
            if (letter == 'A') {
                ripCalls.arc(x, y, start, end, radius);
            } else {
                ripCalls.pieslice(x, y, start, end, radius);
            }
            break;
        }
        case '=': {
            const int style = num2();
            const unsigned pattern = readMegaNum(4);
            const int thickness = num2();
            if (!parametersCut) ripCalls.setlinestyle(style, pattern, thickness);
            break;
        }
        case 'S': {
            const int pattern = num2(), colour = num2();
            if (!parametersCut) ripCalls.setfillstyle(pattern, colour);
            break;
        }
        case 's':
            fillPattern();
            break;
        case 'F': {
            const int x = num2(), y = num2(), border = num2();
            if (!parametersCut) ripCalls.floodfill(x, y, border);
            break;
        }
        case 'Y': {
            const int font = num2(), direction = num2(), size = num2();
            num2();
            if (!parametersCut) ripCalls.settextstyle(font, direction, size);
            break;
        }
        case 'Z':
            bezier();
            break;
        default:
            break;  // not a drawing command: the scan skips to the next |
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

}  // namespace

void setRipBlock(const char* text) {
    blockStart = text;
    ripParsePos = text;
    parametersCut = false;
}

bool ripParametersCut() { return parametersCut; }

uint16_t readMegaNum(int digits) {
    uint16_t value = 0;
    for (int i = 0; i < digits; ++i) {
        while (!atTextEnd() && *ripParsePos == '\\') skipEscape();
        // The readers never go past the end of the block's text: missing digits count as 0.
        if (atTextEnd()) {
            parametersCut = true;
            value = uint16_t(value * 36);
            continue;
        }
        const uint8_t b = uint8_t(*ripParsePos++);
        const uint8_t digit = uint8_t(b >= 'A' ? b - 55 : b - 48);
        value = uint16_t(value * 36 + digit);
    }
    return value;
}

int runRipBlock(const char* text) {
    setRipBlock(text);
    uint8_t scanState = 0;
    int result = 1;
    int j = 0;
    while (j < ripBlockBytes) {
        pc::charge(scanByteNs);
        pc::poll();
        if (text[j] == 0) {
            result = 0;
            break;
        }
        if (stopKeyHeld()) break;
        if (text[j] == '|') {
            scanState = 2;
            ++j;
            continue;
        }
        if (scanState != 2) {
            ++j;
            continue;
        }
        int levelDigits = 0;
        char firstLevel = 0;
        while (j < ripBlockBytes && text[j] >= '1' && text[j] <= '8' && levelDigits < maxLevelDigits) {
            if (levelDigits++ == 0) firstLevel = text[j];
            ++j;
        }
        if (j >= ripBlockBytes) break;
        scanState = 1;
        // Level digits at the very end of the text: the scan stays on the terminating zero.
        if (text[j] == 0) continue;
        ripParsePos = text + j + 1;
        runCommand(text[j], firstLevel == '1');
        j = int(ripParsePos - text);
    }
    // An image copied and never pasted goes with its block rather than staying taken.
    releaseClip();
    return result;
}

}  // namespace rip
