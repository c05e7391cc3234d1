// vornview in a web page: the demo pack is drive C:, dropped files go to C:\YOURS\.
#include "host/web/web.h"
#include "vornview/shell/vornview.h"

int main(int argc, char** argv) {
    return front::runWeb(shell::vornviewMain, front::webOptionsFromArguments("vornview", argc, argv));
}
