// The intro as a DOS program: load its data, then run its main.
#include "intro/memberlist.h"

#include "intro/int10tst.h"
#include "intro/loader.h"

namespace intro {

int memberlistMain(int, char**) {
    resetProgramState();
    // DOS refuses to start a program whose image does not fit.
    if (!loadImage()) return 1;
    return main();
}

}  // namespace intro
