// vornview on the host: options, drives and the window or headless run.
#include "front/runner.h"
#include "shell/vornview.h"

int main(int argc, char** argv) { return front::runProgram("vornview", shell::vornviewMain, argc, argv); }
