// Host options turned into the PC's configuration.
#include "host/program/host_options.h"

#include <filesystem>

namespace front {

namespace fs = std::filesystem;

pc::BootConfig bootConfigFor(const HostOptions& options) {
    pc::BootConfig boot;
    bool haveC = false;
    for (const auto& d : options.drives) {
        std::error_code ec;
        fs::path absolute = fs::absolute(d.hostPath, ec);
        // A path that cannot be made absolute is kept as given; otherwise it is normalized
        // lexically, so "games/../data" becomes "data" under the current folder without the disk
        // being consulted.
        boot.dos.drives.push_back({d.letter, ec ? d.hostPath : absolute.lexically_normal().string(), d.volume});
        haveC = haveC || d.letter == 'C';
    }
    // Without a given C:, the current folder becomes C:, or "." when the current folder cannot be
    // read; C: is then the current drive in every case.
    if (!haveC) {
        std::error_code ec;
        fs::path here = fs::current_path(ec);
        boot.dos.drives.push_back({'C', ec ? std::string(".") : here.string()});
    }
    boot.dos.currentDrive = 'C';
    return boot;
}

}  // namespace front
