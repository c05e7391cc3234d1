// Listing host folders under DOS names. Links are resolved and kept only when they
// stay inside the drive's root; devices, pipes and sockets never appear, so nothing a
// program opens can block or reach outside.
#include "pc/dos/dos_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "pc/dos/dos.h"
#include "pc/dos/dos_names.h"

namespace pc::dos {
namespace {

// A directory search counts entries in 16 bits.
constexpr size_t maxEntries = 0xFFFF;

struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
};

// The canonical path of what a descriptor names, as /proc gives it; empty without /proc.
std::string descriptorPath(int fd) {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char resolved[PATH_MAX];
    ssize_t length = ::readlink(link, resolved, sizeof resolved);
    if (length > 0 && size_t(length) < sizeof resolved && resolved[0] == '/') return std::string(resolved, size_t(length));
    return std::string();
}

// Whether an entry of an open folder appears to DOS, with its stat. Names are looked up
// from the folder's descriptor, so no path is walked from the root again. A link is
// followed in one walk and kept only when where it ends lies inside `root`; `info` is
// then the stat of that end.
bool statEntry(int folder, const std::string& folderPath, const char* name, unsigned char type,
               const std::string& root, struct stat& info) {
    if (type != DT_LNK && fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (type == DT_LNK || S_ISLNK(info.st_mode)) {
        int fd = ::openat(folder, name, O_PATH | O_CLOEXEC);
        if (fd < 0) return false;
        std::string target = descriptorPath(fd);
        if (target.empty()) target = canonicalPath(folderPath + "/" + name);
        bool inside = !target.empty() && insideRoot(target, root) && fstat(fd, &info) == 0;
        ::close(fd);
        if (!inside) return false;
    }
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

}  // namespace

std::string canonicalPath(const std::string& hostPath) {
    // realpath(), not the name /proc gives a descriptor: the first look into /proc costs a
    // process about 0.1 ms (the kernel makes its entries then), more than a whole render's
    // walks of its paths; later walks cost about the same either way.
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

namespace {

// Opens a host folder for listing (read access, as listing needs); -1 when it cannot be.
int openFolder(const std::string& hostFolder) {
    return ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

// listFolder() of a folder opened with openFolder(); takes the descriptor.
bool listOpenFolder(int folder, const std::string& hostFolder, const std::string& root,
                    std::vector<FolderEntry>& entries, Listing listing) {
    entries.clear();
    std::unique_ptr<DIR, CloseDir> dir(fdopendir(folder));
    if (!dir) {
        ::close(folder);
        return false;
    }

    // A plain file or folder needs no stat for its name; links and entries whose type
    // the host does not tell always get one, so both listings keep the same entries.
    std::vector<std::string> hostNames;
    while (dirent* d = readdir(dir.get())) {
        const char* name = d->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat info{};
        bool plain = d->d_type == DT_REG || d->d_type == DT_DIR;
        if (plain && listing == Listing::names)
            info.st_mode = d->d_type == DT_DIR ? S_IFDIR : S_IFREG;
        else if (!statEntry(folder, hostFolder, name, d->d_type, root, info))
            continue;

        FolderEntry& entry = entries.emplace_back();
        entry.hostName = name;
        if (name[0] == '.') entry.attribute |= attrHidden;
        if (S_ISDIR(info.st_mode)) entry.attribute |= attrDirectory;
        if (listing == Listing::details) {
            if (!S_ISDIR(info.st_mode)) {
                entry.size = uint32_t(std::min<uint64_t>(uint64_t(info.st_size), UINT32_MAX));
                if (!(info.st_mode & S_IWUSR)) entry.attribute |= attrReadOnly;
            }
            dosTimeOf(int64_t(info.st_mtime), entry.time, entry.date);
        }
        hostNames.push_back(entry.hostName);
    }

    std::vector<std::string> dosNames = dosNamesFor(hostNames);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].dosName = std::move(dosNames[i]);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.dosName < b.dosName; });
    if (entries.size() > maxEntries) entries.resize(maxEntries);
    return true;
}

}  // namespace

bool listFolder(const std::string& hostFolder, const std::string& root, std::vector<FolderEntry>& entries,
                Listing listing) {
    int fd = openFolder(hostFolder);
    if (fd < 0) {
        entries.clear();
        return false;
    }
    return listOpenFolder(fd, hostFolder, root, entries, listing);
}

Lookup lookupEntry(const std::string& hostFolder, const std::string& root, const std::string& dosName,
                   FolderEntry& entry) {
    int fd = openFolder(hostFolder);
    if (fd < 0) return Lookup::unreadable;
    // A host entry of that very name keeps it, found without listing the folder: no other
    // spelling of an upper-case 8.3 name sorts before it. If it does not appear to DOS
    // (a link leading out), another spelling may hold the name, so the listing decides.
    struct stat info{};
    if (fitsDosName(dosName) && statEntry(fd, hostFolder, dosName.c_str(), DT_UNKNOWN, root, info)) {
        ::close(fd);
        entry = FolderEntry{};
        entry.dosName = dosName;
        entry.hostName = dosName;
        if (S_ISDIR(info.st_mode)) entry.attribute = attrDirectory;
        return Lookup::found;
    }
    std::vector<FolderEntry> entries;
    if (!listOpenFolder(fd, hostFolder, root, entries, Listing::names)) return Lookup::unreadable;
    const FolderEntry* found = findEntry(entries, dosName);
    if (!found) return Lookup::missing;
    entry = *found;
    return Lookup::found;
}

const FolderEntry* findEntry(const std::vector<FolderEntry>& entries, const std::string& dosName) {
    auto it = std::lower_bound(entries.begin(), entries.end(), dosName,
                               [](const FolderEntry& e, const std::string& n) { return e.dosName < n; });
    return (it != entries.end() && it->dosName == dosName) ? &*it : nullptr;
}

void dosTimeOfFields(const std::tm* tm, uint16_t& time, uint16_t& date) {
    if (!tm || tm->tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;  // 1 January 1980, the earliest DOS date
        return;
    }
    if (tm->tm_year > 80 + 127) {
        time = uint16_t((23 << 11) | (59 << 5) | 29);
        date = uint16_t((127 << 9) | (12 << 5) | 31);
        return;
    }
    time = uint16_t((tm->tm_hour << 11) | (tm->tm_min << 5) | (tm->tm_sec / 2));
    date = uint16_t(((tm->tm_year - 80) << 9) | ((tm->tm_mon + 1) << 5) | tm->tm_mday);
}

void dosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date) {
    // Universal time rather than the host's zone, so every host lists the same values.
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    dosTimeOfFields(gmtime_r(&t, &tm), time, date);
}

}  // namespace pc::dos
