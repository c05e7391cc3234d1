// The BIOS timer interrupt (08h): counts ticks at 0040:006C and acknowledges the PIC.
#pragma once

namespace pc::bios {

void installTimer();

}  // namespace pc::bios
