// The main loop: the idle wait with the animation's trigger, the key table and the
// help screen.
#include "vornview/shell/main_loop.h"

#include "pc/conio/conio.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/keyboard/scan_codes.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/idle_animation.h"
#include "vornview/shell/status_panel.h"

namespace shell {
namespace {

namespace scan = pc::scan;
using scan::keyWordOf;

constexpr uint16_t keyEsc = keyWordOf(scan::esc, 0x1B);

// Counts tick changes and runs the animation's trigger until a key waits. The trigger
// sees only freshly incremented counts, so an idleDelay of 0 waits for the count to wrap.
void idleWait() {
    while (keyboardBufferEmpty()) {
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
    case keyWordOf(scan::f1): case keyWordOf(scan::h): showHelp(); break;  // F1, Alt+H
    case keyWordOf(scan::f2): case keyWordOf(scan::r): runMenuRing(MenuResolution); break;  // F2, Alt+R
    case keyWordOf(scan::f3): case keyWordOf(scan::p): runMenuRing(MenuPath); break;  // F3, Alt+P
    case keyWordOf(scan::f4): case keyWordOf(scan::a): runMenuRing(MenuAutoscroll); break;  // F4, Alt+A
    case keyWordOf(scan::f5): case keyWordOf(scan::b): runMenuRing(MenuDisplayMode); break;  // F5, Alt+B
    case keyWordOf(scan::f6): case keyWordOf(scan::s): runMenuRing(MenuSpeed); break;  // F6, Alt+S
    case keyWordOf(scan::f7): case keyWordOf(scan::c): runMenuRing(MenuColour); break;  // F7, Alt+C
    case keyWordOf(scan::up): moveUp(); break;                             // Up, keypad 8
    case keyWordOf(scan::down): moveDown(); break;                         // Down, keypad 2
    case keyWordOf(scan::pageUp): pageUp(); break;                         // PgUp, keypad 9
    case keyWordOf(scan::pageDown): pageDown(); break;                     // PgDn, keypad 3
    case keyWordOf(scan::enter, '\r'): openEntry(); break;                 // Enter
    case keyWordOf(scan::end, '1'): setResolution(Res80x25); break;        // keypad 1..6, NumLock on
    case keyWordOf(scan::down, '2'): setResolution(Res80x50); break;
    case keyWordOf(scan::pageDown, '3'): setResolution(Res320x200); break;
    case keyWordOf(scan::left, '4'): setResolution(Res320Wide); break;
    case keyWordOf(scan::keypad5, '5'): setResolution(Res640x480); break;
    case keyWordOf(scan::right, '6'): setResolution(Res640Wide); break;
    case keyWordOf(scan::home, '7'):                                       // keypad 7
        settings.displayMode = settings.displayMode == Scrollback ? Ansimation : Scrollback;
        drawCheckBoxes();
        break;
    case keyWordOf(scan::pageUp, '9'):                                     // keypad 9
        settings.autoscroll = settings.autoscroll ? 0 : 1;
        drawAutoscrollBox();
        break;
    case keyWordOf(scan::keypadPlus, '+'): setSpeed(uint8_t(settings.speed >= Largo ? Presto : settings.speed + 1)); break;  // keypad +
    case keyWordOf(scan::keypadMinus, '-'): setSpeed(uint8_t(settings.speed == Presto || settings.speed > Largo ? Largo : settings.speed - 1)); break;  // keypad -
    case keyWordOf(scan::keypadStar, '*'):                                 // keypad *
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
