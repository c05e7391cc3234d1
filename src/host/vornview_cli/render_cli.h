// vornview's rendering options for the host command line.
#pragma once
#include "host/cli/host_cli.h"

namespace app {

ExtraMode* renderMode();

}  // namespace app
