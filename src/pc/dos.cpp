// Placeholder until the DOS services land.
#include "pc/dos.h"

namespace pc::dos {
void reset(const Config&) {}
}  // namespace pc::dos
