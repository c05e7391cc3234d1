// Real-mode memory: a flat 1 MiB array with the video window handed to the VGA.
#include "pc/core/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pc/core/machine.h"
#include "pc/core/snapshot_parts.h"

namespace pc {
namespace {

// Mapped rather than a zero-filled vector: the pages cost nothing until touched, and a
// reset hands them back to the host (which gives zeros on the next touch) instead of
// writing a whole mebibyte, most of which a run never uses.
bool ramMapped = false;

uint8_t* mapRam() {
    void* p = mmap(nullptr, memorySize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return new uint8_t[memorySize]();
    ramMapped = true;
    return static_cast<uint8_t*>(p);
}

uint8_t* const ram = mapRam();

uint8_t plainVideoRead(uint32_t linear) { return ram[linear]; }
void plainVideoWrite(uint32_t linear, uint8_t value) { ram[linear] = value; }

VideoRead videoRead = plainVideoRead;
VideoWrite videoWrite = plainVideoWrite;
VideoRead videoInspect = plainVideoRead;
VideoWriteRun videoWriteRun = nullptr;
VideoReadRun videoReadRun = nullptr;
VideoCopyRun videoCopyRun = nullptr;

bool isVideo(uint32_t linear) { return linear >= videoFirst && linear <= videoLast; }

// Whether [p, p+count) stays inside its segment and outside the video window, so a
// plain memcpy on the array does what byte-by-byte access would.
bool plainRun(FarPtr p, uint32_t count) {
    if (uint32_t(p.offset) + count > 0x10000) return false;
    uint32_t first = p.linear();
    uint32_t last = first + count - 1;
    if (last >= memorySize) return false;
    return last < videoFirst || first > videoLast;
}

// Whether [p, p+count) lies inside the video window and inside its segment.
bool videoSpan(FarPtr p, uint32_t count) {
    if (uint32_t(p.offset) + count > 0x10000) return false;
    uint32_t first = p.linear();
    return first >= videoFirst && first + count - 1 <= videoLast;
}

// Goes through count video bytes as byte-by-byte accesses would: the bytes between events
// go to `run` in one call with their time charged together, and each byte whose charge
// brings an event due goes to `single` on its own (which charges it, running the event first).
// Each byte costs `accesses` video accesses.
template <typename Run, typename Single>
void splitAtEvents(uint32_t count, Run run, Single single, uint32_t accesses = 1) {
    const Nanos byteNs = Nanos(accesses) * videoByteNs;
    uint32_t done = 0;
    while (done < count) {
        Nanos clock = now();
        Nanos due = nextEventTime();
        // Bytes whose charge leaves the clock short of the next event.
        uint64_t quiet = due > clock ? (due - clock - 1) / byteNs : 0;
        uint32_t n = uint32_t(std::min<uint64_t>(quiet, count - done));
        if (n) {
            charge(Nanos(n) * byteNs);
            run(done, n);
            done += n;
        }
        if (done < count) {
            single(done);
            ++done;
        }
    }
}

// Stores bytes[i * stride] at dst + i for a run inside the video window, as pokeb would
// one by one. False when the run leaves the window or there is no run handler.
bool videoRun(FarPtr dst, const uint8_t* bytes, uint32_t stride, uint32_t count) {
    if (!videoWriteRun || !videoSpan(dst, count)) return false;
    const uint32_t first = dst.linear();
    splitAtEvents(
        count, [&](uint32_t at, uint32_t n) { videoWriteRun(first + at, bytes + size_t(at) * stride, stride, n); },
        [&](uint32_t at) { writeLinear(first + at, bytes[size_t(at) * stride]); });
    return true;
}

// Reads a run inside the video window into out, as peekb would one by one.
bool videoReadRunInto(uint8_t* out, FarPtr src, uint32_t count) {
    if (!videoReadRun || !videoSpan(src, count)) return false;
    const uint32_t first = src.linear();
    splitAtEvents(
        count, [&](uint32_t at, uint32_t n) { videoReadRun(first + at, out + at, n); },
        [&](uint32_t at) { out[at] = readLinear(first + at); });
    return true;
}

// Copies a run inside the video window to another, as peekb and pokeb would byte by byte.
bool videoCopyRunFrom(FarPtr dst, FarPtr src, uint32_t count) {
    if (!videoCopyRun || !videoSpan(dst, count) || !videoSpan(src, count)) return false;
    const uint32_t to = dst.linear(), from = src.linear();
    splitAtEvents(
        count, [&](uint32_t at, uint32_t n) { videoCopyRun(to + at, from + at, n); },
        [&](uint32_t at) { writeLinear(to + at, readLinear(from + at)); }, 2);
    return true;
}

}  // namespace

void setVideoWriteRun(VideoWriteRun run) { videoWriteRun = run; }
void setVideoReadRun(VideoReadRun run) { videoReadRun = run; }
void setVideoCopyRun(VideoCopyRun run) { videoCopyRun = run; }

void setVideoMemoryHandler(VideoRead read, VideoWrite write, VideoRead inspect) {
    videoRead = read ? read : plainVideoRead;
    videoWrite = write ? write : plainVideoWrite;
    videoInspect = inspect ? inspect : videoRead;
    videoWriteRun = nullptr;
    videoReadRun = nullptr;
    videoCopyRun = nullptr;
}

void mapForWriting(void* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

void resetMemory() {
    if (!ramMapped || madvise(ram, memorySize, MADV_DONTNEED) != 0) std::memset(ram, 0, memorySize);
    videoRead = plainVideoRead;
    videoWrite = plainVideoWrite;
    videoInspect = plainVideoRead;
    videoWriteRun = nullptr;
    videoReadRun = nullptr;
    videoCopyRun = nullptr;
}

uint8_t readLinear(uint32_t linear) {
    linear &= memorySize - 1;
    if (isVideo(linear)) {
        charge(videoByteNs);
        return videoRead(linear);
    }
    return ram[linear];
}

uint8_t inspectLinear(uint32_t linear) {
    linear &= memorySize - 1;
    return isVideo(linear) ? videoInspect(linear) : ram[linear];
}

void writeLinear(uint32_t linear, uint8_t value) {
    linear &= memorySize - 1;
    if (isVideo(linear)) {
        charge(videoByteNs);
        videoWrite(linear, value);
        return;
    }
    ram[linear] = value;
}

uint8_t peekb(uint16_t segment, uint16_t offset) { return readLinear(FarPtr{segment, offset}.linear()); }

uint16_t peekw(uint16_t segment, uint16_t offset) {
    uint8_t low = peekb(segment, offset);
    return uint16_t(low | (peekb(segment, uint16_t(offset + 1)) << 8));
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
    writeLinear(FarPtr{segment, offset}.linear(), value);
}

void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
    pokeb(segment, offset, uint8_t(value & 0xFF));
    pokeb(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}

void copyFar(FarPtr dst, FarPtr src, uint32_t count) {
    if (count == 0) return;
    uint32_t d = dst.linear(), s = src.linear();
    bool forwardOverlap = d > s && d < s + count;  // memmove would differ from REP MOVSB here
    if (!forwardOverlap && plainRun(dst, count) && plainRun(src, count)) {
        std::memmove(&ram[dst.linear()], &ram[src.linear()], count);
        return;
    }
    // From plain RAM into the video window: the source is untouched by the writes.
    if (plainRun(src, count) && videoRun(dst, &ram[src.linear()], 1, count)) return;
    if (videoCopyRunFrom(dst, src, count)) return;
    // Forward byte by byte, as REP MOVSB does (overlap behaves as on the CPU).
    for (uint32_t i = 0; i < count; ++i)
        pokeb(dst.segment, uint16_t(dst.offset + i), peekb(src.segment, uint16_t(src.offset + i)));
}

void fillFar(FarPtr dst, uint8_t value, uint32_t count) {
    if (count == 0) return;
    if (plainRun(dst, count)) {
        std::memset(&ram[dst.linear()], value, count);
        return;
    }
    if (videoRun(dst, &value, 0, count)) return;
    for (uint32_t i = 0; i < count; ++i) pokeb(dst.segment, uint16_t(dst.offset + i), value);
}

void copyToHost(void* dst, FarPtr src, uint32_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    if (count && plainRun(src, count)) {
        std::memcpy(out, &ram[src.linear()], count);
        return;
    }
    if (count && videoReadRunInto(out, src, count)) return;
    for (uint32_t i = 0; i < count; ++i) out[i] = peekb(src.segment, uint16_t(src.offset + i));
}

void copyFromHost(FarPtr dst, const void* src, uint32_t count) {
    auto* in = static_cast<const uint8_t*>(src);
    if (count && plainRun(dst, count)) {
        std::memcpy(&ram[dst.linear()], in, count);
        return;
    }
    if (count && videoRun(dst, in, 1, count)) return;
    for (uint32_t i = 0; i < count; ++i) pokeb(dst.segment, uint16_t(dst.offset + i), in[i]);
}

uint8_t* ramBase() { return ram; }

namespace {
struct SavedMemory {
    std::vector<uint8_t> bytes;
    VideoRead read;
    VideoWrite write;
    VideoRead inspect;
    VideoWriteRun writeRun;
    VideoReadRun readRun;
    VideoCopyRun copyRun;
};
}  // namespace

std::any saveMemory() {
    return SavedMemory{std::vector<uint8_t>(ram, ram + memorySize), videoRead, videoWrite, videoInspect, videoWriteRun,
                       videoReadRun, videoCopyRun};
}

void restoreMemory(const std::any& saved) {
    const auto& memory = std::any_cast<const SavedMemory&>(saved);
    std::memcpy(ram, memory.bytes.data(), memorySize);
    videoRead = memory.read;
    videoWrite = memory.write;
    videoInspect = memory.inspect;
    videoWriteRun = memory.writeRun;
    videoReadRun = memory.readRun;
    videoCopyRun = memory.copyRun;
}

}  // namespace pc
