// memberlist in a web page.
#include "front/web.h"
#include "intro/memberlist.h"

int main(int argc, char** argv) {
    return front::runWeb(intro::memberlistMain, front::webOptionsFromArguments("memberlist", argc, argv));
}
