// The main loop: the idle wait with the animation's trigger, the key table and the
// help screen.
#include "shell/main_loop.h"

#include "pc/bios_data.h"
#include "pc/conio.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "shell/file_list.h"
#include "shell/idle_animation.h"
#include "shell/screen_kit.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "shell/status_panel.h"

namespace shell {
namespace {

constexpr uint16_t keyEsc = 0x011B;

bool keyboardEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

// Counts tick changes and runs the animation's trigger until a key waits. The trigger
// sees only freshly incremented counts, so an idleDelay of 0 waits for the count to wrap.
void idleWait() {
    while (keyboardEmpty()) {
        uint16_t tick = pc::peekw(pc::bda::segment, pc::bda::tickCount);
        if (tick != lastTick) {
            lastTick = tick;
            ++idleTicks;
            if (idleAnimationTrigger()) break;
        }
        pc::idle();
    }
}

void setResolution(uint8_t resolution) {
    settings.resolution = resolution;
    printResolutionName();
}

void setSpeed(uint8_t speed) {
    settings.speed = speed;
    settings.scrollDelay = speedToDelay(speed);
    printSpeedName();
}

}  // namespace

void mainLoop() {
    for (;;) {
        pc::textcolor(9);
        if (settings.idleAnimation == 1) idleWait();
        idleTicks = 0;
        if (animationDrawn) {
            // The redraw drops the key that stopped the animation.
            animationDrawn = 0;
            drawListScreen(currentEntry);
            continue;
        }
        uint16_t key = readKey();
        if (key == keyEsc) return;
        dispatchKey(key);
    }
}

bool dispatchKey(uint16_t key) {
    switch (key) {
    case keyEsc: return false;
    case 0x3B00: case 0x2300: showHelp(); break;                          // F1, Alt+H
    case 0x3C00: case 0x1300: runMenuRing(MenuResolution); break;         // F2, Alt+R
    case 0x3D00: case 0x1900: runMenuRing(MenuPath); break;               // F3, Alt+P
    case 0x3E00: case 0x1E00: runMenuRing(MenuAutoscroll); break;         // F4, Alt+A
    case 0x3F00: case 0x3000: runMenuRing(MenuDisplayMode); break;        // F5, Alt+B
    case 0x4000: case 0x1F00: runMenuRing(MenuSpeed); break;              // F6, Alt+S
    case 0x4100: case 0x2E00: runMenuRing(MenuColour); break;             // F7, Alt+C
    case 0x4800: moveUp(); break;                                         // Up, keypad 8
    case 0x5000: moveDown(); break;                                       // Down, keypad 2
    case 0x4900: pageUp(); break;                                         // PgUp, keypad 9
    case 0x5100: pageDown(); break;                                       // PgDn, keypad 3
    case 0x1C0D: openEntry(); break;                                      // Enter
    case 0x4F31: setResolution(Res80x25); break;                          // keypad 1..6, NumLock on
    case 0x5032: setResolution(Res80x50); break;
    case 0x5133: setResolution(Res320x200); break;
    case 0x4B34: setResolution(Res320Wide); break;
    case 0x4C35: setResolution(Res640x480); break;
    case 0x4D36: setResolution(Res640Wide); break;
    case 0x4737:                                                          // keypad 7
        settings.displayMode = settings.displayMode == Scrollback ? Ansimation : Scrollback;
        drawCheckBoxes();
        break;
    case 0x4939:                                                          // keypad 9
        settings.autoscroll = settings.autoscroll ? 0 : 1;
        drawAutoscrollBox();
        break;
    case 0x4E2B: setSpeed(uint8_t(settings.speed >= Largo ? Presto : settings.speed + 1)); break;  // keypad +
    case 0x4A2D: setSpeed(uint8_t(settings.speed == Presto || settings.speed > Largo ? Largo : settings.speed - 1)); break;  // keypad -
    case 0x372A:                                                          // keypad *
        settings.colourOption = uint8_t(settings.colourOption >= ColourGray ? ColourNormal : settings.colourOption + 1);
        printColourName();
        break;
    default: break;
    }
    return true;
}

void showHelp() {
    setShellTextMode();
    hideCursor();
    drawHelpScreen();
    readKey();
    drawListScreen(currentEntry);
}

}  // namespace shell
