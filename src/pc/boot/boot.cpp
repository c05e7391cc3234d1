// The order of power-on: machine and memory, devices, firmware, DOS, runtime.
#include "pc/boot/boot.h"

#include "pc/conio/conio.h"
#include "pc/keyboard/keyboard.h"
#include "pc/timer/bios_timer.h"
#include "pc/timer/pit.h"
#include "pc/vga/vga.h"
#include "pc/video/bios_video.h"

namespace pc {

void boot(const BootConfig& config) {
    resetMachine();
    resetMemory();
    vga::reset();
    pit::reset();
    keyboard::reset();
    bios::installTimer();
    keyboard::installBios();
    bios::installVideo();
    dos::reset(config.dos);
    bios::setVideoMode(config.videoMode);
    resetConio();
}

}  // namespace pc
