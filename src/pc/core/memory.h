// The 1 MiB real-mode address space. Plain RAM is one array; A0000h-BFFFFh goes to
// the video memory handler (the VGA decides what each address means).
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr uint32_t memorySize = 0x100000;
constexpr uint32_t videoFirst = 0xA0000;
constexpr uint32_t videoLast = 0xBFFFF;

struct FarPtr {
    uint16_t segment = 0;
    uint16_t offset = 0;

    uint32_t linear() const { return ((uint32_t(segment) << 4) + offset) & (memorySize - 1); }
    FarPtr operator+(uint16_t n) const { return {segment, uint16_t(offset + n)}; }
    bool isNull() const { return segment == 0 && offset == 0; }
    bool operator==(const FarPtr& o) const { return segment == o.segment && offset == o.offset; }
    bool operator!=(const FarPtr& o) const { return !(*this == o); }
};

using VideoRead = uint8_t (*)(uint32_t linear);
using VideoWrite = void (*)(uint32_t linear, uint8_t value);
// `inspect` reads without side effects (no latch loads); plain reads are used without it.
void setVideoMemoryHandler(VideoRead read, VideoWrite write, VideoRead inspect = nullptr);

// A run of video writes in one call: byte i of the run is bytes[i * stride] (stride 0
// repeats one byte). It must store exactly what the write handler would byte by byte; the
// caller charges the time and keeps events between bytes where they fall.
using VideoWriteRun = void (*)(uint32_t linear, const uint8_t* bytes, uint32_t stride, uint32_t count);
// Optional; setVideoMemoryHandler() and resetMemory() drop it.
void setVideoWriteRun(VideoWriteRun run);
// A run of video reads in one call, each as the read handler would do it, in order.
using VideoReadRun = void (*)(uint32_t linear, uint8_t* out, uint32_t count);
// Optional, as setVideoWriteRun().
void setVideoReadRun(VideoReadRun run);
// A run of video-to-video copies in one call: for each byte in order, a read at src + i and
// a write of what it gave at dst + i, as the handlers would do them (REP MOVSB).
using VideoCopyRun = void (*)(uint32_t dst, uint32_t src, uint32_t count);
// Optional, as setVideoWriteRun().
void setVideoCopyRun(VideoCopyRun run);

// Clears RAM to zero and routes video memory to plain RAM until a handler is set.
void resetMemory();

uint8_t readLinear(uint32_t linear);
// Reads a byte as the CPU would but without charging virtual time: for front ends and
// tests that look at the screen without changing the program's timing.
uint8_t inspectLinear(uint32_t linear);
void writeLinear(uint32_t linear, uint8_t value);

uint8_t peekb(uint16_t segment, uint16_t offset);
uint16_t peekw(uint16_t segment, uint16_t offset);
void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
void pokew(uint16_t segment, uint16_t offset, uint16_t value);
inline uint8_t peekb(FarPtr p) { return peekb(p.segment, p.offset); }
inline uint16_t peekw(FarPtr p) { return peekw(p.segment, p.offset); }
inline void pokeb(FarPtr p, uint8_t v) { pokeb(p.segment, p.offset, v); }
inline void pokew(FarPtr p, uint16_t v) { pokew(p.segment, p.offset, v); }

// Bulk moves between emulated memory and the host; offsets wrap within the segment
// as 16-bit code does. Video bytes go through the handler and cost virtual time.
void copyFar(FarPtr dst, FarPtr src, uint32_t count);
void fillFar(FarPtr dst, uint8_t value, uint32_t count);
void copyToHost(void* dst, FarPtr src, uint32_t count);
void copyFromHost(FarPtr dst, const void* src, uint32_t count);

// Direct view of plain RAM, for devices and tests (never for the video range).
uint8_t* ramBase();

// Asks the host to map the whole pages inside [start, start + bytes) writable now, in one
// call: a page read before it is first written is then not mapped twice (the shared zero
// page, then its own). A hint only: where the host cannot, the pages are mapped when
// touched, as before.
void mapForWriting(void* start, size_t bytes);

}  // namespace pc
