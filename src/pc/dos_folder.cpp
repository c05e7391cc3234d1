// Listing host folders under DOS names. Links are resolved and kept only when they
// stay inside the drive's root; devices, pipes and sockets never appear, so nothing a
// program opens can block or reach outside.
#include "pc/dos_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "pc/dos.h"
#include "pc/dos_names.h"

namespace pc::dos {
namespace {

// A directory search counts entries in 16 bits.
constexpr size_t maxEntries = 0xFFFF;

struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
};

struct HostEntry {
    std::string name;
    struct stat info;
};

// The stat of an entry as DOS would see it; false when it must not appear.
bool statEntry(const std::string& full, const std::string& root, struct stat& info) {
    if (lstat(full.c_str(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) {
        std::string target = canonicalPath(full);
        if (target.empty() || !insideRoot(target, root)) return false;
        if (stat(target.c_str(), &info) != 0) return false;
    }
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

}  // namespace

std::string canonicalPath(const std::string& hostPath) {
    // The kernel names what an O_PATH descriptor reached in one walk of the path, where
    // realpath() reads every component as a possible link. realpath() only where the
    // descriptor or its name cannot be had (no /proc, no descriptor left).
    int fd = ::open(hostPath.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == EACCES || errno == ENAMETOOLONG))
        return std::string();
    if (fd >= 0) {
        char resolved[PATH_MAX];
        ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), resolved, sizeof resolved);
        ::close(fd);
        if (length > 0 && size_t(length) < sizeof resolved && resolved[0] == '/')
            return std::string(resolved, size_t(length));
    }
    std::unique_ptr<char, decltype(&std::free)> real(realpath(hostPath.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool insideRoot(const std::string& canonical, const std::string& root) {
    if (root.empty() || canonical.empty()) return false;
    if (canonical == root) return true;
    if (root == "/") return canonical[0] == '/';
    return canonical.size() > root.size() && canonical.compare(0, root.size(), root) == 0 &&
           canonical[root.size()] == '/';
}

bool listFolder(const std::string& hostFolder, const std::string& root, std::vector<FolderEntry>& entries,
                Listing listing) {
    entries.clear();
    std::unique_ptr<DIR, CloseDir> dir(opendir(hostFolder.c_str()));
    if (!dir) return false;

    // A plain file or folder needs no stat for its name; links and entries whose type
    // the host does not tell always get one, so both listings keep the same entries.
    std::vector<HostEntry> found;
    while (dirent* d = readdir(dir.get())) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        HostEntry e{name, {}};
        bool plain = d->d_type == DT_REG || d->d_type == DT_DIR;
        if (plain && listing == Listing::names) {
            e.info.st_mode = d->d_type == DT_DIR ? S_IFDIR : S_IFREG;
            found.push_back(std::move(e));
        } else if (statEntry(hostFolder + "/" + name, root, e.info)) {
            found.push_back(std::move(e));
        }
    }

    std::vector<std::string> hostNames;
    for (const HostEntry& e : found) hostNames.push_back(e.name);
    std::vector<std::string> dosNames = dosNamesFor(hostNames);

    for (size_t i = 0; i < found.size(); ++i) {
        const struct stat& info = found[i].info;
        FolderEntry entry;
        entry.dosName = dosNames[i];
        entry.hostName = found[i].name;
        if (found[i].name[0] == '.') entry.attribute |= attrHidden;
        if (S_ISDIR(info.st_mode)) entry.attribute |= attrDirectory;
        if (listing == Listing::details) {
            if (!S_ISDIR(info.st_mode)) {
                entry.size = uint32_t(std::min<uint64_t>(uint64_t(info.st_size), UINT32_MAX));
                if (!(info.st_mode & S_IWUSR)) entry.attribute |= attrReadOnly;
            }
            dosTimeOf(int64_t(info.st_mtime), entry.time, entry.date);
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.dosName < b.dosName; });
    if (entries.size() > maxEntries) entries.resize(maxEntries);
    return true;
}

const FolderEntry* findEntry(const std::vector<FolderEntry>& entries, const std::string& dosName) {
    auto it = std::lower_bound(entries.begin(), entries.end(), dosName,
                               [](const FolderEntry& e, const std::string& n) { return e.dosName < n; });
    return (it != entries.end() && it->dosName == dosName) ? &*it : nullptr;
}

void dosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date) {
    // Universal time rather than the host's zone, so every host lists the same values.
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm) || tm.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;  // 1 January 1980, the earliest DOS date
        return;
    }
    if (tm.tm_year > 80 + 127) {
        time = uint16_t((23 << 11) | (59 << 5) | 29);
        date = uint16_t((127 << 9) | (12 << 5) | 31);
        return;
    }
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

}  // namespace pc::dos
