// The browser's start-up and exit: EGA/VGA test, BGI registration, settings and
// configuration, the command-line mask, the first list, and the palette fade at the end.
#include "vornview/shell/vornview.h"

#include <cstring>

#include "bgi/graphics.h"
#include "pc/core/machine.h"
#include "pc/core/ports.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga_ports.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/rip/view_rip.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/idle_animation.h"
#include "vornview/shell/main_loop.h"

namespace shell {
namespace {

void resetLoopState() {
    listHead = listTail = currentEntry = nullptr;
    highlightRow = windowTop;
    listCacheValid = 0;
    lastTick = 0;
    idleTicks = 0;
    spriteIndex = 0;
    animationDrawn = 0;
}

// Video BIOS 12h/10h (EGA information): a BIOS without EGA or VGA leaves BL at 10h.
void testEgaVga() {
    pc::Regs regs;
    regs.setAh(0x12);
    regs.bx = 0x0010;
    pc::intr(0x10, regs);
    noEgaVga = regs.bl() == 0x10 ? 1 : 0;
}

void takeCurrentPath() {
    getCurrentPath();
    size_t length = std::strlen(settings.directory);
    if (length == 0 || settings.directory[length - 1] != '\\') {
        settings.directory[length] = '\\';
        settings.directory[length + 1] = 0;
    }
}

// Start and end of a vertical retrace (bit 3 of Input Status 1).
void waitRetrace() {
    while (!(pc::inp(pc::vgaport::inputStatus1) & pc::vgaport::verticalRetrace)) {
    }
    while (pc::inp(pc::vgaport::inputStatus1) & pc::vgaport::verticalRetrace) {
    }
}

// Fades the 256 DAC colours to black in 63 steps, one per vertical retrace.
void fadeToBlack() {
    uint8_t palette[768];
    waitRetrace();
    pc::outp(pc::vgaport::dacReadIndex, 0);
    for (auto& component : palette) component = pc::inp(pc::vgaport::dacData);
    for (int step = 0; step < 63; ++step) {
        for (auto& component : palette)
            if (component) --component;
        waitRetrace();
        pc::outp(pc::vgaport::dacWriteIndex, 0);
        for (uint8_t component : palette) pc::outp(pc::vgaport::dacData, component);
    }
}

[[noreturn]] void exitSequence() {
    pc::Regs regs;
    regs.ax = 0x1201;  // alternate select 34h, AL = 01h: cursor emulation off
    regs.bx = 0x0034;
    pc::intr(0x10, regs);
    if (regs.al() == 0x12) fadeToBlack();
    regs = pc::Regs{};
    regs.ax = 0x0003;
    pc::intr(0x10, regs);
    pc::dos::terminate(0);
}

}  // namespace

int vornviewMain(int argc, char** argv) {
    resetLoopState();
    resetSettings();
    testEgaVga();
    rip::registerGraphics();
    loadConfig();
    if (argc > 1 && argv[1]) {
        std::strncpy(settings.masks[3], argv[1], 12);
        settings.masks[3][12] = 0;
    }
    takeCurrentPath();
    scanList();
    currentEntry = listHead;
    drawListScreen(currentEntry);
    mainLoop();
    exitSequence();
}

}  // namespace shell
