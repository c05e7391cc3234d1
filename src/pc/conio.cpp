// Placeholder until the console runtime lands.
#include "pc/conio.h"

namespace pc {
void resetConio() {}
}  // namespace pc
