// The status panel of the list screen, printed in light blue unless said otherwise.
#include "vornview/shell/status_panel.h"

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "vornview/kit/settings.h"

namespace shell {
namespace {

// Values are right-aligned in seven columns from column 72, beside the labels.
constexpr int panelColumn = 72;
constexpr int checkColumn = 77;
constexpr uint8_t checkMark = 0xFB;

// nameTable holds every name list; the caller passes a list's base plus the setting's index.
void printName(int row, int index) {
    pc::textcolor(9);
    pc::gotoxy(panelColumn, row);
    pc::cprintf("%*s", 7, nameTable[index]);
}

}  // namespace

// The modulo keeps the index inside its own list: a speed of 7 prints the third speed name rather
// than a neighbouring list's.
void printSpeedName() { printName(7, speedNames + (settings.speed % 5)); }
void printResolutionName() { printName(8, resolutionNames + (settings.resolution % 6)); }
void printColourName() { printName(9, colourNames + (settings.colourOption % 4)); }

void drawScrollbackBox() {
    pc::textcolor(9);
    pc::gotoxy(checkColumn, 10);
    pc::putch(settings.displayMode == Scrollback ? checkMark : ' ');
}

void drawAutoscrollBox() {
    // Attribute 1 dims the autoscroll box while Ansimation is on; otherwise it takes the panel's
    // light blue 9.
    pc::textcolor(settings.displayMode == Ansimation ? 1 : 9);
    pc::gotoxy(checkColumn, 11);
    pc::putch(settings.autoscroll ? checkMark : ' ');
}

void drawCheckBoxes() {
    drawScrollbackBox();
    if (settings.displayMode == Ansimation || settings.autoscroll) drawAutoscrollBox();
}

void printPath() {
    pc::textcolor(9);
    pc::gotoxy(9, 25);
    // Blanking all 45 cells first clears any tail left by a longer previous path.
    pc::cprintf("%*s", 45, "");
    pc::gotoxy(9, 25);
    pc::cprintf("%s%.*s", settings.drive, 43, settings.directory);
}

void hideCursor() {
    pc::Regs regs;
    regs.setAh(0x01);
    regs.cx = 0x2020;
    pc::intr(0x10, regs);
}

}  // namespace shell
