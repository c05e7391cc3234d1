// memberlist in a web page.
#include "host/web/web.h"
#include "memberlist/memberlist.h"

int main(int argc, char** argv) {
    return front::runWeb(intro::memberlistMain, front::webOptionsFromArguments("memberlist", argc, argv));
}
