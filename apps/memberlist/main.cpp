// memberlist on the host: options, drives and the window or headless run.
#include "front/runner.h"
#include "intro/memberlist.h"

int main(int argc, char** argv) { return front::runProgram("memberlist", intro::memberlistMain, argc, argv); }
