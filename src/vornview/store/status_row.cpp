// The loading status row: written straight into text memory, as the shell's screens are.
#include "vornview/store/status_row.h"

#include "pc/conio/conio.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"

namespace reader {
namespace {

constexpr uint16_t statusRowOffset = 0x0F00;            // row 25
constexpr uint16_t barOffset = statusRowOffset + 9 * 2;  // column 10
constexpr uint8_t barAttribute = 0x19;                   // light blue on blue

}  // namespace

void clearStatusRow(uint8_t keep) {
    if (keep == 1) return;
    for (uint16_t i = 0; i < 80; ++i) pc::pokew(pc::textSegment, uint16_t(statusRowOffset + i * 2), 0x0000);
}

void printWorkingLine() {
    pc::gotoxy(1, 25);
    pc::cprintf("Working [%*s]", 14, "");
    pc::gotoxy(10, 25);
    pc::textbackground(1);
    pc::cprintf("%*s", 14, "");
    pc::textbackground(0);
}

void drawWorkingBar(uint16_t eighths) {
    if (eighths > fullBar) eighths = fullBar;
    uint16_t offset = barOffset;
    for (uint16_t i = 0; i < eighths / 8; ++i, offset = uint16_t(offset + 2)) {
        pc::pokeb(pc::textSegment, offset, 0xDB);
        pc::pokeb(pc::textSegment, uint16_t(offset + 1), barAttribute);
    }
    if (uint16_t rest = eighths % 8) {
        pc::pokeb(pc::textSegment, offset, uint8_t(0xDF + rest));  // bars 1 to 7 pixels wide
        pc::pokeb(pc::textSegment, uint16_t(offset + 1), barAttribute);
    }
}

}  // namespace reader
