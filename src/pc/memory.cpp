// Real-mode memory: a flat 1 MiB array with the video window handed to the VGA.
#include "pc/memory.h"

#include <cstring>
#include <vector>

#include "pc/machine.h"

namespace pc {
namespace {

std::vector<uint8_t> ram(memorySize);

uint8_t plainVideoRead(uint32_t linear) { return ram[linear]; }
void plainVideoWrite(uint32_t linear, uint8_t value) { ram[linear] = value; }

VideoRead videoRead = plainVideoRead;
VideoWrite videoWrite = plainVideoWrite;
VideoRead videoInspect = plainVideoRead;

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

}  // namespace

void setVideoMemoryHandler(VideoRead read, VideoWrite write, VideoRead inspect) {
    videoRead = read ? read : plainVideoRead;
    videoWrite = write ? write : plainVideoWrite;
    videoInspect = inspect ? inspect : videoRead;
}

void resetMemory() {
    std::memset(ram.data(), 0, ram.size());
    videoRead = plainVideoRead;
    videoWrite = plainVideoWrite;
    videoInspect = plainVideoRead;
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
    for (uint32_t i = 0; i < count; ++i) pokeb(dst.segment, uint16_t(dst.offset + i), value);
}

void copyToHost(void* dst, FarPtr src, uint32_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    if (count && plainRun(src, count)) {
        std::memcpy(out, &ram[src.linear()], count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) out[i] = peekb(src.segment, uint16_t(src.offset + i));
}

void copyFromHost(FarPtr dst, const void* src, uint32_t count) {
    auto* in = static_cast<const uint8_t*>(src);
    if (count && plainRun(dst, count)) {
        std::memcpy(&ram[dst.linear()], in, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) pokeb(dst.segment, uint16_t(dst.offset + i), in[i]);
}

uint8_t* ramBase() { return ram.data(); }

}  // namespace pc
