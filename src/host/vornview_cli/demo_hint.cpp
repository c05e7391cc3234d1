#include "host/vornview_cli/demo_hint.h"

#include <fnmatch.h>

#include <cstdio>
#include <filesystem>

namespace app {
namespace {

namespace fs = std::filesystem;

// The list's masks when no VORNVIEW.CFG changes them, as the demo pack's has them.
const char* const defaultMasks[] = {"*.VOR", "*.RIP", "*.ANS", "*.BIN"};

}  // namespace

std::string findDemoPack() {
    std::error_code ec;
    if (fs::is_directory(VV_DEMO_DIR, ec)) return VV_DEMO_DIR;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    fs::path beside = (self.parent_path() / VV_DEMO_DIR_FROM_BIN).lexically_normal();
    return fs::is_directory(beside, ec) ? beside.string() : "";
}

bool folderHasArt(const std::string& folder, const std::vector<std::string>& masks) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        for (const std::string& mask : masks)
            if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

void pointAtDemoPack(const front::HostOptions& options) {
    std::string folder = ".";
    for (const front::HostOptions::Drive& drive : options.drives)
        if (drive.letter == 'C') folder = drive.hostPath;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;  // an archive: the pack was chosen
    std::vector<std::string> masks(std::begin(defaultMasks), std::end(defaultMasks));
    masks.insert(masks.end(), options.programArgs.begin(), options.programArgs.end());
    if (folderHasArt(folder, masks)) return;
    std::string demo = findDemoPack();
    if (!demo.empty()) std::fprintf(stderr, "vornview: no art in this folder; the demo pack is in %s\n", demo.c_str());
}

}  // namespace app
