// memberlist on the host: options, drives and the window or headless run.
#include "host/cli/host_cli.h"
#include "host/window/window.h"
#include "memberlist/memberlist.h"

int main(int argc, char** argv) {
    app::ProgramInfo program{"memberlist", "memberlist: the art pack's VGA intro on an emulated PC, in a window or headless",
                          intro::memberlistMain, nullptr, nullptr, nullptr};
    // The closing screen, the pack's member list, stays in the window until a key.
    program.runWindow = front::runWindowKeepingLastScreen;
    return app::runCommandLine(program, argc, argv);
}
