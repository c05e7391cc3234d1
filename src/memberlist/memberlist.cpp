// The intro as a DOS program: load its data, then run its main.
#include "memberlist/memberlist.h"

#include "memberlist/int10tst.h"
#include "memberlist/loader.h"

namespace intro {

int memberlistMain(int, char**) {
    resetProgramState();
    // DOS refuses to start a program whose image does not fit.
    if (!loadImage()) return 1;
    return main();
}

}  // namespace intro
