// File handles (3Dh, 3Eh, 3Fh, 42h): the process's table of 20 handles, 0-4 being the
// standard devices, each file the bytes its drive's volume opened for reading, with its
// DOS position and the bytes read ahead of it.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/dos_names.h"
#include "pc/dos/dos_paths.h"

namespace pc::dos {
namespace {

constexpr uint16_t handleCount = 20;
constexpr uint16_t firstFileHandle = 5;

// Reads shorter than this are served from one host read of this many bytes ahead: the
// viewers read row by row, and a host call a row cost more than the row.
constexpr uint32_t readAheadBytes = 16 * 1024;

struct OpenFile {
    std::shared_ptr<FileBytes> bytes;  // none: the handle is free
    uint32_t position = 0;
    // The bytes from aheadStart last read ahead; aheadAtEnd when that read met the end.
    std::vector<uint8_t> ahead;
    uint32_t aheadStart = 0;
    bool aheadAtEnd = false;
};

std::array<OpenFile, handleCount> handles;

bool isDevice(uint16_t handle) { return handle < firstFileHandle; }

OpenFile* fileFor(uint16_t handle) {
    if (handle >= handleCount || isDevice(handle) || !handles[handle].bytes) return nullptr;
    return &handles[handle];
}

// Gives a handle a new file (or none), keeping the read-ahead buffer's storage: a new
// allocation for every file opened cost page faults in each one's first read.
void resetHandle(OpenFile& file, std::shared_ptr<FileBytes> bytes) {
    file.bytes = std::move(bytes);
    file.position = 0;
    file.ahead.clear();
    file.aheadStart = 0;
    file.aheadAtEnd = false;
}

int freeHandle() {
    for (uint16_t h = firstFileHandle; h < handleCount; ++h)
        if (!handles[h].bytes) return h;
    return -1;
}

// Whether the read-ahead bytes hold what a read of count at the position returns.
bool aheadHolds(const OpenFile& file, uint16_t count) {
    if (file.position < file.aheadStart) return false;
    const uint32_t skip = file.position - file.aheadStart;
    return skip <= file.ahead.size() && (file.aheadAtEnd || file.ahead.size() - skip >= count);
}

// Reads at the file's position until the count is met or the file ends.
uint16_t readHost(OpenFile& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    // Positions are 32 bits: nothing is read beyond 4 GiB.
    uint32_t room = UINT32_MAX - file.position;
    if (count > room) count = uint16_t(room);
    if (count >= readAheadBytes) {
        int64_t n = file.bytes->readAt(buffer, count, file.position);
        if (n < 0) return accessDenied;
        bytesRead = uint16_t(n);
    } else {
        if (!aheadHolds(file, count)) {
            file.ahead.resize(readAheadBytes);
            int64_t n = file.bytes->readAt(file.ahead.data(), readAheadBytes, file.position);
            if (n < 0) {
                file.ahead.clear();
                return accessDenied;
            }
            file.ahead.resize(size_t(n));
            file.aheadStart = file.position;
            file.aheadAtEnd = size_t(n) < readAheadBytes;
        }
        const uint32_t skip = file.position - file.aheadStart;
        bytesRead = uint16_t(std::min<size_t>(count, file.ahead.size() - skip));
        std::copy_n(file.ahead.begin() + skip, bytesRead, buffer);
    }
    file.position += bytesRead;
    return ok;
}

}  // namespace

namespace detail {

void resetFiles() {
    for (OpenFile& f : handles) f = OpenFile{};
}

int openFileCount() {
    int count = 0;
    for (const OpenFile& f : handles) count += f.bytes != nullptr;
    return count;
}

}  // namespace detail

uint16_t open(const char* path, uint8_t accessMode, uint16_t& handle) {
    detail::enterService();
    uint8_t access = accessMode & 0x07;
    if (access > 2) return invalidAccess;
    int slot = freeHandle();
    if (slot < 0) return tooManyOpenFiles;

    DosPath parsed;
    std::string folder;
    if (parsePath(path, parsed) != ok) return pathNotFound;
    if (resolveFolder(parsed.drive, parsed.directories, folder) != ok) return pathNotFound;
    FcbName fcb;
    if (parsed.last == "." || parsed.last == ".." || !parseName(parsed.last, false, fcb)) return fileNotFound;
    Volume& volume = *driveVolume(parsed.drive);
    FolderEntry entry;
    Lookup lookup = volume.lookup(folder, fcbToName(fcb), entry);
    if (lookup == Lookup::unreadable) return pathNotFound;
    if (lookup == Lookup::missing) return fileNotFound;
    // The programs only read: every write access is refused, on a folder as on an archive.
    if ((entry.attribute & attrDirectory) || access != 0) return accessDenied;

    std::shared_ptr<FileBytes> bytes;
    if (uint16_t error = volume.open(folder, entry, bytes); error != ok) return error;
    resetHandle(handles[slot], std::move(bytes));
    handle = uint16_t(slot);
    return ok;
}

uint16_t read(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
    detail::enterService();
    bytesRead = 0;
    if (handle < handleCount && isDevice(handle)) return ok;  // no console input is redirected
    OpenFile* file = fileFor(handle);
    if (!file) return invalidHandle;
    if (count == 0) return ok;
    if (!buffer) return invalidFunction;
    return readHost(*file, static_cast<uint8_t*>(buffer), count, bytesRead);
}

uint16_t readFar(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t& bytesRead) {
    detail::enterService();
    bytesRead = 0;
    if (handle < handleCount && isDevice(handle)) return ok;
    OpenFile* file = fileFor(handle);
    if (!file) return invalidHandle;
    // The host buffer is kept between reads (taken out of its slot while in use, so a read
    // from an interrupt during the copy would get one of its own).
    static std::vector<uint8_t> kept;
    std::vector<uint8_t> bytes = std::move(kept);
    if (bytes.size() < count) bytes.resize(count);
    uint16_t error = readHost(*file, bytes.data(), count, bytesRead);
    // Wraps within the buffer's segment as a 16-bit transfer would.
    if (error == ok) copyFromHost(buffer, bytes.data(), bytesRead);
    kept = std::move(bytes);
    return error;
}

uint16_t seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position) {
    detail::enterService();
    if (handle < handleCount && isDevice(handle)) {
        position = 0;
        return ok;
    }
    OpenFile* file = fileFor(handle);
    if (!file) return invalidHandle;
    int64_t base = 0;
    switch (origin) {
        case seekStart: base = 0; break;
        case seekCurrent: base = file->position; break;
        case seekEnd: {
            int64_t size = file->bytes->size();
            if (size < 0) return accessDenied;
            base = size;
            break;
        }
        default: return invalidFunction;
    }
    // DOS would take a position before the start and fail the next read; we refuse it
    // here. Past the end is allowed: reads there return nothing.
    int64_t target = base + offset;
    if (target < 0) return negativeSeek;
    if (target > int64_t(UINT32_MAX)) return invalidFunction;
    file->position = uint32_t(target);
    position = file->position;
    return ok;
}

uint16_t close(uint16_t handle) {
    detail::enterService();
    if (handle < handleCount && isDevice(handle)) return ok;  // the standard devices stay open
    OpenFile* file = fileFor(handle);
    if (!file) return invalidHandle;
    resetHandle(*file, nullptr);
    return ok;
}

namespace {
// The open files of a snapshot: each handle's bytes (shared with the handle: reads take
// their position from the handle) and its position.
using SavedFiles = std::array<std::pair<std::shared_ptr<FileBytes>, uint32_t>, handleCount>;
}  // namespace

std::any saveFiles() {
    auto saved = std::make_shared<SavedFiles>();
    for (uint16_t h = 0; h < handleCount; ++h) (*saved)[h] = {handles[h].bytes, handles[h].position};
    return std::shared_ptr<const SavedFiles>(saved);
}

void restoreFiles(const std::any& saved) {
    const SavedFiles& files = *std::any_cast<const std::shared_ptr<const SavedFiles>&>(saved);
    detail::resetFiles();
    for (uint16_t h = 0; h < handleCount; ++h) {
        handles[h].bytes = files[h].first;
        handles[h].position = files[h].second;
    }
}

}  // namespace pc::dos
