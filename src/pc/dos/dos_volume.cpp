// A host folder as a drive: folders are named by their canonical host paths, every way
// from the root is checked to stay inside it, and files are host descriptors read with
// pread at the handle's position.
#include "pc/dos/dos_volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos/dos.h"

namespace pc::dos {
namespace {

// The object owns the descriptor and closes it once on destruction; copying is deleted so no
// second close can happen.
class HostFileBytes final : public FileBytes {
public:
    explicit HostFileBytes(int fd) : fd_(fd) {}
    ~HostFileBytes() override { ::close(fd_); }
    HostFileBytes(const HostFileBytes&) = delete;
    HostFileBytes& operator=(const HostFileBytes&) = delete;

    // pread reads at an explicit offset and is repeated until `count` bytes arrive or it returns 0
    // at the end of the file; EINTR is retried. For example, asking 100 bytes at offset 0 of a
    // 60-byte file reads 60, then 0, and returns 60.
    int64_t readAt(uint8_t* buffer, size_t count, uint64_t offset) override {
        size_t done = 0;
        while (done < count) {
            ssize_t n = pread(fd_, buffer + done, count - done, off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            done += size_t(n);
        }
        return int64_t(done);
    }

    int64_t size() override {
        struct stat info;
        return fstat(fd_, &info) == 0 ? int64_t(info.st_size) : -1;
    }

private:
    int fd_;
};

class FolderVolume final : public Volume {
public:
    explicit FolderVolume(std::string root) : root_(std::move(root)) {}

    // Each name is matched in the listing of the folder before it, and the path grows by the host
    // name that listing gave, so typed text never forms the path. Every step must be a directory.
    uint16_t resolve(const std::vector<std::string>& directories, std::string& folder) override {
        if (root_.empty()) return pathNotFound;
        std::string path = root_;
        FolderEntry entry;
        for (const std::string& name : directories) {
            if (lookupEntry(path, root_, name, entry) != Lookup::found || !(entry.attribute & attrDirectory))
                return pathNotFound;
            path += "/" + entry.hostName;
        }
        // Checked again as a whole: the folder may have changed since it was listed.
        folder = canonicalPath(path);
        return insideRoot(folder, root_) ? uint16_t(ok) : uint16_t(pathNotFound);
    }

    bool list(const std::string& folder, std::vector<FolderEntry>& entries, Listing listing) override {
        return listFolder(folder, root_, entries, listing);
    }

    Lookup lookup(const std::string& folder, const std::string& dosName, FolderEntry& entry) override {
        return lookupEntry(folder, root_, dosName, entry);
    }

    uint16_t open(const std::string& folder, const FolderEntry& entry, std::shared_ptr<FileBytes>& bytes) override {
        std::string host = canonicalPath(folder + "/" + entry.hostName);
        if (!insideRoot(host, root_)) return fileNotFound;
        // O_NOFOLLOW makes open fail when the last component is now a link, reported as
        // accessDenied. O_NONBLOCK keeps a FIFO from stalling the open, and fstat then refuses
        // anything but a regular file.
        int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? fileNotFound : accessDenied;
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return accessDenied;
        }
        bytes = std::make_shared<HostFileBytes>(fd);
        return ok;
    }

    // When stat fails, time and date keep whatever the caller put in them.
    void folderTime(const std::string& folder, uint16_t& time, uint16_t& date) override {
        struct stat info;
        if (stat(folder.c_str(), &info) == 0) dosTimeOf(int64_t(info.st_mtime), time, date);
    }

    std::string hostPath(const std::string& folder, const FolderEntry* entry) override {
        // For this volume the folder key is already a canonical host path.
        if (!entry) return folder;
        std::string host = canonicalPath(folder + "/" + entry->hostName);
        return insideRoot(host, root_) ? host : std::string();
    }

private:
    std::string root_;  // canonical; empty when the folder did not exist
};

}  // namespace

std::shared_ptr<Volume> folderVolume(const std::string& hostPath) {
    // canonicalPath gives empty for a missing path, so an empty or nonexistent host path leaves
    // root_ empty and every resolve fails.
    return std::make_shared<FolderVolume>(hostPath.empty() ? std::string() : canonicalPath(hostPath));
}

}  // namespace pc::dos
