// Stand-in for the binary-text viewer: it closes the handle and returns.
#include "bin/view_bin.h"

#include "pc/dos.h"

namespace bin {

void viewBinFile(uint16_t handle) { pc::dos::close(handle); }

}  // namespace bin
