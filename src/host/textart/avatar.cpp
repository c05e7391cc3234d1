// Avatar/0 (FSC-0025): text with ^L (clear the screen, attribute 3), ^Y c n (c repeated n
// times) and ^V sequences: ^A a (attribute), ^B (blink on), ^C-^F (cursor up, down, left,
// right), ^G (clear to the end of the row), ^H r c (cursor to row r, column c, from 1). The
// codes of the later levels are skipped by their length, so what follows them stays text.
#include "host/textart/terminal_canvas.h"

namespace textart {
namespace {

constexpr uint8_t ctrlL = 0x0C, ctrlV = 0x16, ctrlY = 0x19;

// Bytes of parameters after ^V and the code; -1 for ^V ^Y, whose length is in its first byte.
int parameterBytes(uint8_t code) {
    switch (code) {
    case 0x01: return 1;
    case 0x08: return 2;
    case 0x0A:
    case 0x0B: return 5;
    case 0x0C: return 3;
    case 0x0D: return 4;
    case 0x19: return -1;
    default: return 0;
    }
}

}  // namespace

TextScreen readAvatar(const uint8_t* data, size_t size) {
    TerminalCanvas canvas(0x07);
    for (size_t at = 0; at < size; ++at) {
        const uint8_t c = data[at];
        const size_t left = size - at - 1;  // bytes after this one
        if (c == 0x1A) break;
        switch (c) {
        case '\r': canvas.carriageReturn(); continue;
        case '\n': canvas.lineFeed(); continue;
        case '\t': canvas.moveTo(canvas.row(), (canvas.column() / 8 + 1) * 8); continue;
        case ctrlL:
            canvas.clearScreen();
            canvas.setAttribute(0x03);
            continue;
        case ctrlY:
            if (left < 2) return canvas.finish();
            for (int i = 0; i < data[at + 2]; ++i) canvas.put(data[at + 1]);
            at += 2;
            continue;
        case ctrlV: {
            if (left < 1) return canvas.finish();
            const uint8_t code = data[at + 1];
            int length = parameterBytes(code);
            if (length < 0) length = left >= 2 ? 2 + data[at + 2] : 1;  // n, n bytes, count
            if (left < size_t(1 + length)) return canvas.finish();
            const uint8_t* p = data + at + 2;
            switch (code) {
            case 0x01: canvas.setAttribute(uint8_t(p[0] & 0x7F)); break;
            case 0x02: canvas.setAttribute(uint8_t(canvas.currentAttribute() | 0x80)); break;
            case 0x03: canvas.moveBy(-1, 0); break;
            case 0x04: canvas.moveBy(1, 0); break;
            case 0x05: canvas.moveBy(0, -1); break;
            case 0x06: canvas.moveBy(0, 1); break;
            case 0x07: canvas.clearToEndOfLine(); break;
            case 0x08: canvas.moveTo(p[0] - 1, p[1] - 1); break;
            default: break;
            }
            at += size_t(1 + length);
            continue;
        }
        default: canvas.put(c);
        }
    }
    return canvas.finish();
}

}  // namespace textart
