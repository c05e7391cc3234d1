// The list is previewed on a PC booted for the purpose, with the program's own settings
// code, so the hint sees the masks and DOS names exactly as the list will.
#include "host/vornview_cli/demo_hint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pc/boot/boot.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_names.h"
#include "vornview/kit/settings.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The art the viewer itself shows as art: its text art, RIP and BIN pictures. Plain .TXT
// files and the other editors' formats are the render's, not worth a hint here.
const std::vector<std::string> viewerArtMasks = {"*.ANS", "*.ICE", "*.CIA", "*.ASC", "*.NFO",
                                                 "*.DIZ", "*.VOR", "*.RIP", "*.BIN"};

std::string extensionOf(const std::string& dosName) {
    size_t dot = dosName.rfind('.');
    return dot == std::string::npos ? std::string() : dosName.substr(dot + 1);
}

bool matchesAny(const std::vector<std::string>& masks, const char* dosName) {
    pc::dos::FcbName name = pc::dos::nameToFcb(dosName);
    for (const std::string& mask : masks) {
        pc::dos::FcbName pattern;
        if (pc::dos::parseName(mask, true, pattern) && pc::dos::fcbMatches(pattern, name)) return true;
    }
    return false;
}

}  // namespace

std::string findDemoPack() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    fs::path beside = (self.parent_path() / VV_DEMO_DIR_FROM_BIN).lexically_normal();
    return fs::is_directory(beside, ec) ? beside.string() : "";
}

ListPreview previewList(const front::HostOptions& options) {
    pc::boot(front::bootConfigFor(options));
    shell::resetSettings();
    shell::loadConfig();
    // As vornview takes its one argument: at most 12 characters, in place of the fourth mask.
    if (!options.programArgs.empty()) {
        std::string mask = options.programArgs.front().substr(0, 12);
        std::memset(shell::settings.masks[3], 0, sizeof shell::settings.masks[3]);
        std::memcpy(shell::settings.masks[3], mask.data(), mask.size());
    }
    ListPreview list;
    for (const auto& mask : shell::settings.masks)
        if (mask[0]) list.masks.emplace_back(mask, strnlen(mask, 12));
    pc::dos::FindData found{};
    for (uint16_t error = pc::dos::findFirst("*.*", 0, found); error == pc::dos::ok; error = pc::dos::findNext(found)) {
        found.name[12] = 0;
        if (matchesAny(list.masks, found.name))
            ++list.shown;
        else if (matchesAny(viewerArtMasks, found.name))
            ++list.unshown[extensionOf(found.name)];
    }
    return list;
}

std::string startHint(const ListPreview& list, const std::string& demoPack) {
    if (!list.unshown.empty()) {
        std::string masks, files, commonest;
        for (const std::string& mask : list.masks) masks += (masks.empty() ? "" : " ") + mask;
        int most = 0, count = 0;
        for (const auto& [extension, n] : list.unshown) {
            files += std::string(files.empty() ? "" : ", ") + std::to_string(n) + " ." + extension;
            count += n;
            if (n > most) most = n, commonest = extension;
        }
        return "vornview: the list shows " + (masks.empty() ? std::string("no files") : masks) +
               "; to see the " + files + (count == 1 ? " file" : " files") + " here too: vornview '*." +
               commonest + "', or masks in VORNVIEW.CFG";
    }
    if (list.shown == 0 && !demoPack.empty()) return "vornview: no art in this folder; the demo pack is in " + demoPack;
    return "";
}

void hintAtStart(const front::HostOptions& options) {
    for (const front::HostOptions::Drive& drive : options.drives) {
        std::error_code ec;
        if (drive.letter == 'C' && !fs::is_directory(drive.hostPath, ec)) return;  // an archive: the pack was chosen
    }
    ListPreview list = previewList(options);
    std::string line = startHint(list, list.shown == 0 ? findDemoPack() : std::string());
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace app
