// The 8042 keyboard controller: the keyboard's bytes wait in a queue and reach the
// output buffer (port 60h) one at a time, each raising IRQ 1. Like the real controller,
// which holds the keyboard off until the buffer is read, the next byte goes out only
// once the last one has been read and its interrupt handler has ended, and no sooner
// than a byte time after it, so a program hooking interrupt 09h sees every byte.
#include <deque>
#include <initializer_list>

#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/core/snapshot_parts.h"
#include "pc/keyboard/keyboard.h"
#include "pc/keyboard/keyboard_internal.h"
#include "pc/keyboard/scan_codes.h"

namespace pc::keyboard {
namespace {

constexpr Nanos byteTimeNs = nsPerMs;    // a byte on the serial line, about 1 ms
constexpr size_t queueLimit = 1024;      // bytes beyond this are lost
constexpr int keyboardIrq = 1;
constexpr uint8_t statusIdle = 0x14;     // bit 2 self-test passed, bit 4 keyboard enabled

struct Controller {
    std::deque<uint8_t> queue;   // bytes the keyboard has yet to send
    uint8_t output = 0;          // port 60h: the last byte sent, kept after reading
    bool outputFull = false;     // status bit 0, cleared by reading port 60h
    bool checkPending = false;   // a send attempt is scheduled
    uint32_t generation = 0;     // scheduled attempts from before a reset do nothing
};

Controller kbc;

bool irqInService() { return (pic::inService() & (1 << keyboardIrq)) != 0; }

void scheduleSend();

void sendNext() {
    if (kbc.queue.empty()) return;
    if (kbc.outputFull || irqInService()) {
        scheduleSend();
        return;
    }
    kbc.output = kbc.queue.front();
    kbc.queue.pop_front();
    kbc.outputFull = true;
    pic::raiseIrq(keyboardIrq);
    scheduleSend();
}

void scheduleSend() {
    if (kbc.checkPending) return;
    kbc.checkPending = true;
    uint32_t generation = kbc.generation;
    schedule(now() + byteTimeNs, [generation] {
        if (generation != kbc.generation) return;
        kbc.checkPending = false;
        sendNext();
    });
}

// A key's bytes go in whole or not at all, so a full queue never leaves a lone prefix.
void enqueue(std::initializer_list<uint8_t> bytes) {
    if (kbc.queue.size() + bytes.size() > queueLimit) return;
    kbc.queue.insert(kbc.queue.end(), bytes);
    if (!kbc.checkPending) sendNext();
}

uint8_t readPort(uint16_t port) {
    if (port == scan::keyboardStatus)
        return uint8_t(statusIdle | (kbc.outputFull ? scan::keyboardOutputFull : 0));
    kbc.outputFull = false;
    return kbc.output;
}

// Commands to the controller and the keyboard (LEDs, typematic rate) are accepted and
// ignored: the programs send none.
void writePort(uint16_t, uint8_t) {}

}  // namespace

void resetController() {
    kbc.queue.clear();
    kbc.output = 0;
    kbc.outputFull = false;
    kbc.checkPending = false;
    ++kbc.generation;
    mapPorts(scan::keyboardData, scan::keyboardData, readPort, writePort);
    mapPorts(scan::keyboardStatus, scan::keyboardStatus, readPort, writePort);
}

void press(Key key) {
    uint8_t make = uint8_t(key.scanCode & ~scan::breakBit);
    if (key.extended)
        enqueue({scan::extendedPrefix, make});
    else
        enqueue({make});
}

void release(Key key) {
    uint8_t breakCode = uint8_t(key.scanCode | scan::breakBit);
    if (key.extended)
        enqueue({scan::extendedPrefix, breakCode});
    else
        enqueue({breakCode});
}

void sendScanCode(uint8_t code) { enqueue({code}); }

std::any saveController() { return kbc; }
void restoreController(const std::any& saved) { kbc = std::any_cast<const Controller&>(saved); }

}  // namespace pc::keyboard
