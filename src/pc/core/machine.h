// The machine: virtual clock in nanoseconds, event scheduler, interrupt vectors and
// delivery, and the ways a program waits. Everything the emulated PC does happens on
// this one clock, so runs are deterministic and waiting costs no host time.
#pragma once
#include <cstdint>
#include <functional>

namespace pc {

using Nanos = uint64_t;

constexpr Nanos nsPerMs = 1'000'000;
constexpr Nanos nsPerSecond = 1'000'000'000;

// What one operation costs in virtual time, about the speed of a 1990s ISA PC.
constexpr Nanos portAccessNs = 1'000;    // IN or OUT on the ISA bus
constexpr Nanos videoByteNs = 700;       // one byte read or written in A000h-BFFFh
constexpr Nanos biosCallNs = 20'000;     // entering and leaving a BIOS service
constexpr Nanos dosCallNs = 50'000;      // entering and leaving a DOS service

// The register set that software interrupts and interrupt handlers see.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;
    bool carry = false;
    bool zero = false;

    uint8_t ah() const { return ax >> 8; }
    uint8_t al() const { return ax & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t ch() const { return cx >> 8; }
    uint8_t cl() const { return cx & 0xFF; }
    uint8_t dh() const { return dx >> 8; }
    uint8_t dl() const { return dx & 0xFF; }
    void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
    void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
    void setCh(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
    void setCl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
    void setDh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
    void setDl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
};

// An interrupt handler: a host function installed in the vector table. Hardware
// interrupts pass a scratch register set; software interrupts pass the caller's.
using Isr = void (*)(Regs&);

// Thrown through the program when it ends (DOS function 4Ch) or is stopped by the
// front end; the runner catches it.
struct ProgramExit {
    int code;
};
struct ProgramStop {};

// Clock.
Nanos now();
// Advances the clock by a cost and runs the events that fall due. Does not deliver
// interrupts: only poll points do.
void charge(Nanos ns);

// Events: an action at a virtual time. Actions run inside charge(), poll() or idle()
// and must not throw; they may raise interrupts or schedule further events.
using EventId = uint32_t;
EventId schedule(Nanos at, std::function<void()> action);
void cancel(EventId id);
// Time of the earliest pending event, or UINT64_MAX when there is none.
Nanos nextEventTime();

// A poll point: runs due events and delivers pending interrupts when enabled.
// Also where a stop requested by the front end ends the program.
void poll();
// A program with nothing to do until something happens: the clock jumps to the next
// event, which then runs, and interrupts are delivered. Front ends pace real time.
void idle();
// Idles until the clock reaches the given time.
void idleUntil(Nanos at);

// The front end asks the running program to stop at its next poll point.
void requestStop();
bool stopRequested();
// After a stopped program has unwound, so the machine can be looked at and used again.
void clearStopRequest();

// CLI and STI: interrupts are delivered only while enabled.
void disable();
void enable();
bool interruptsEnabled();

// Vector table of 256 host handlers.
Isr getVector(uint8_t n);
void setVector(uint8_t n, Isr handler);
// A software interrupt (INT n): charges a BIOS call, is a poll point, calls the vector.
void intr(uint8_t n, Regs& regs);

// Resets clock, events, vectors and the interrupt flag; boot() calls it first.
void resetMachine();

}  // namespace pc
