// The intro's DOS entry point (the program's main, under the name the runner calls).
#pragma once

namespace intro {

int memberlistMain(int argc, char** argv);

}  // namespace intro
