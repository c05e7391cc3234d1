// vornview on the host: options, drives and the window, headless or render run.
#include "common/host_cli.h"
#include "shell/vornview.h"
#include "vornview/demo_hint.h"
#include "vornview/render_cli.h"

int main(int argc, char** argv) {
    app::ProgramInfo program{"vornview",
                          "vornview: the art viewer on an emulated PC, in a window, headless, or rendering art to PNG",
                          shell::vornviewMain, "MASK",
                          "a file mask of up to 12 characters that replaces the list's fourth mask (e.g. *.ANS)",
                          app::renderMode()};
#ifndef VV_WINDOW_FRONT_END
    // vornview-window runs with the same arguments after this program: one hint is enough.
    program.beforeRun = app::pointAtDemoPack;
#endif
    return app::runCommandLine(program, argc, argv);
}
