// The browser's DOS entry point.
#pragma once

namespace shell {

int vornviewMain(int argc, char** argv);

}  // namespace shell
