// The ring of the six pop-up menus: Left opens the neighbour on the left, Right the one
// on the right, wrapping from the resolution menu to the colour-option menu and back.
#include <cstdint>

#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/main_loop.h"
#include "vornview/shell/status_panel.h"

namespace shell {
namespace {

// The ring in the order of the function keys F2 to F7.
const MenuGeometry* const ring[ringSize] = {&resolutionMenu, &pathDialog, &autoscrollMenu,
                                            &displayModeMenu, &speedMenu, &colourMenu};

int currentItem(RingMenu menu) {
    switch (menu) {
    case MenuResolution: return settings.resolution;
    case MenuAutoscroll: return settings.autoscroll ? 0 : 1;
    case MenuDisplayMode: return settings.displayMode;
    case MenuSpeed: return settings.speed;
    case MenuColour: return settings.colourOption;
    default: return 0;
    }
}

// Stores a menu's choice and prints it as the direct keys do.
void applyChoice(RingMenu menu, int item) {
    switch (menu) {
    case MenuResolution:
        settings.resolution = uint8_t(item);
        printResolutionName();
        break;
    case MenuAutoscroll:
        settings.autoscroll = item == 0 ? 1 : 0;
        drawAutoscrollBox();
        break;
    case MenuDisplayMode:
        settings.displayMode = item == 0 ? Scrollback : Ansimation;
        drawCheckBoxes();
        break;
    case MenuSpeed:
        settings.speed = uint8_t(item);
        settings.scrollDelay = speedToDelay(settings.speed);
        printSpeedName();
        break;
    case MenuColour:
        settings.colourOption = uint8_t(item);
        printColourName();
        break;
    default: break;
    }
}

// An option menu; returns the choice (already applied), -2 or -3.
int optionMenu(RingMenu menu) {
    const MenuGeometry& g = *ring[menu];
    int result = openMenu(g, currentItem(menu));
    // -1 (no memory for the box) counts as Esc: the value stays.
    if (result == -1) result = currentItem(menu);
    if (result > g.lastItem) result = currentItem(menu);
    if (result >= 0) applyChoice(menu, result);
    return result;
}

}  // namespace

void runMenuRing(RingMenu first) {
    int menu = first;
    for (;;) {
        int result = menu == MenuPath ? runPathDialog() : optionMenu(RingMenu(menu));
        if (result >= 0 || result == -1) return;
        menu = result == -2 ? (menu + ringSize - 1) % ringSize : (menu + 1) % ringSize;
    }
}

}  // namespace shell
