// The screen kit's drawing: the CrunchedScreen decoder, the shell's text mode and font,
// the stored screens, and boxes that save the screen rows they cover.
#include "vornview/kit/screen_kit.h"

#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "vornview/kit/shell_font.h"
#include "vornview/kit/shell_state.h"

namespace shell {

namespace {

using pc::textSegment;
constexpr uint16_t rowBytes = 160;

// DOS memory blocks through interrupt 21h (48h allocate, 49h free); 0 when none is free.
uint16_t allocateParagraphs(uint16_t paragraphs) {
    pc::Regs r;
    r.setAh(0x48);
    r.bx = paragraphs;
    pc::intr(0x21, r);
    return r.carry ? 0 : r.ax;
}

void freeBlock(uint16_t segment) {
    pc::Regs r;
    r.setAh(0x49);
    r.es = segment;
    pc::intr(0x21, r);
}

}  // namespace

void drawCrunched(const uint8_t* stream, uint16_t units, uint16_t startCell) {
    uint8_t attribute = 0x00;
    uint16_t lineStart = uint16_t(startCell * 2);
    uint16_t offset = lineStart;
    int remaining = units;
    auto put = [&](uint8_t ch) {
        pc::pokeb(textSegment, offset, ch);
        pc::pokeb(textSegment, uint16_t(offset + 1), attribute);
        offset = uint16_t(offset + 2);
    };
    while (remaining > 0) {
        uint8_t code = *stream++;
        --remaining;
        if (code < 0x10) {
            attribute = uint8_t((attribute & 0xF0) | code);
        } else if (code < 0x18) {
            attribute = uint8_t((attribute & 0x8F) | ((code - 0x10) << 4));
        } else if (code == 0x18) {
            lineStart = uint16_t(lineStart + rowBytes);
            offset = lineStart;
        } else if (code == 0x19) {
            int n = *stream++ + 1;
            --remaining;
            while (n--) put(0x20);
        } else if (code == 0x1A) {
            int n = *stream++ + 1;
            uint8_t ch = *stream++;
            remaining -= 2;
            while (n--) put(ch);
        } else if (code < 0x20) {
            // A skip: its count byte is not counted as a unit.
            offset = uint16_t(offset + (*stream++ + 1) * 2);
        } else {
            put(code);
        }
    }
}

// The font table goes to the BIOS through ES:BP, so it is copied into a DOS block for
// the call and the block is freed again (no block stays taken across runs or reboots).
void setShellTextMode() {
    pc::Regs r;
    r.ax = 0x0003;
    pc::intr(0x10, r);
    if (noEgaVga != 0) return;
    uint16_t fontSegment = allocateParagraphs(sizeof shellFont / 16);
    if (fontSegment == 0) return;
    pc::copyFromHost({fontSegment, 0}, shellFont, sizeof shellFont);
    pc::Regs f;
    f.ax = 0x1110;
    f.bx = 0x1000;  // BH 16 bytes per glyph, BL block 0
    f.cx = 256;
    f.dx = 0;
    f.es = fontSegment;
    f.bp = 0;
    pc::intr(0x10, f);
    freeBlock(fontSegment);
}

void drawHelpScreen() { drawCrunched(helpScreen.stream, helpScreen.units, cellAt(1, 1)); }

void drawListScreenArt() { drawCrunched(listScreen.stream, listScreen.units, cellAt(1, 1)); }

uint16_t saveAndDrawBox(uint16_t startCell, const uint8_t* stream, uint16_t units, int rows) {
    if (rows < 1 || rows > 24) return 0;
    // No memory for the saved rows: draw nothing, so nothing needs restoring.
    uint16_t segment = allocateParagraphs(uint16_t(rows * rowBytes / 16 + 1));
    if (segment == 0) return 0;
    pc::copyFar({segment, 0}, {textSegment, rowBytes}, uint32_t(rows * rowBytes));
    drawCrunched(stream, units, startCell);
    return segment;
}

void restoreBox(uint16_t segment, int rows) {
    if (segment == 0) return;
    if (rows >= 1 && rows <= 24) pc::copyFar({textSegment, rowBytes}, {segment, 0}, uint32_t(rows * rowBytes));
    freeBlock(segment);
}

}  // namespace shell
