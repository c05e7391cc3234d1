// vornview on the host: options, drives and the window, headless or render run.
#include "host/cli/host_cli.h"
#include "host/vornview_cli/demo_hint.h"
#include "host/vornview_cli/render_cli.h"
#include "vornview/shell/vornview.h"
#ifdef VV_WINDOW_FRONT_END
#include "host/window/window.h"
#endif

int main(int argc, char** argv) {
    app::ProgramInfo program{"vornview",
                          "vornview: the art viewer on an emulated PC, in a window, headless, or rendering art to PNG",
                          shell::vornviewMain, "MASK",
                          "a file mask of up to 12 characters that replaces the list's fourth mask (e.g. *.ANS)",
                          app::renderMode()};
#ifdef VV_WINDOW_FRONT_END
    program.runWindow = front::runWindowFromOptions;
#else
    // vornview-window runs with the same arguments after this program: one hint is enough.
    program.beforeRun = app::hintAtStart;
#endif
    return app::runCommandLine(program, argc, argv);
}
