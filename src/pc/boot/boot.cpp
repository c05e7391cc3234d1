// The order of power-on: machine and memory, devices, firmware, DOS, runtime.
#include "pc/boot.h"

#include "pc/bios_timer.h"
#include "pc/bios_video.h"
#include "pc/conio.h"
#include "pc/keyboard.h"
#include "pc/pit.h"
#include "pc/vga.h"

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
