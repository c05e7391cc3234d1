// Placeholder until the intro lands.
#include "intro/memberlist.h"

namespace intro {
int memberlistMain(int, char**) { return 0; }
}  // namespace intro
