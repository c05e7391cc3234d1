// Placeholder until the browser's start-up and main loop land.
#include "shell/vornview.h"

namespace shell {
int vornviewMain(int, char**) { return 0; }
}  // namespace shell
