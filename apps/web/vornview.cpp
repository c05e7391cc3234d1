// vornview in a web page: the demo pack is drive C:, dropped files go to C:\YOURS\.
#include <cstring>

#include "host/web/web.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/vornview.h"

int main(int argc, char** argv) {
    front::WebOptions options = front::webOptionsFromArguments("vornview", argc, argv);
    // The list's masks as the program has them now (from VORNVIEW.CFG, the path dialog or
    // the argument); none before it has read its settings.
    options.listMasks = [] {
        std::vector<std::string> masks;
        for (const auto& mask : shell::settings.masks)
            if (mask[0]) masks.emplace_back(mask, strnlen(mask, sizeof mask - 1));
        return masks;
    };
    return front::runWeb(shell::vornviewMain, options);
}
