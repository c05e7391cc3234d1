// The clock and scheduler of the emulated PC.
//
// Time only moves when the program does something that costs time (charge) or waits
// (idle). Events sit in a min-heap ordered by time and then by the order they were
// scheduled, so equal times keep their order and runs are repeatable; the heap moves only
// small keys, and each action waits in a slot of its own until it runs. Events run as
// soon as the clock passes them; interrupts they raise wait for a poll point with the
// interrupt flag set, as on a CPU that only takes interrupts between instructions.
#include "pc/core/machine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <vector>

#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/core/snapshot_parts.h"

namespace pc {
namespace {

struct Event {
    Nanos at;
    EventId id;
    uint32_t slot;  // index in actions
};

struct Later {
    bool operator()(const Event& a, const Event& b) const {
        return a.at != b.at ? a.at > b.at : a.id > b.id;
    }
};

Nanos clockNs = 0;
std::vector<Event> events;  // heap ordered by Later
std::vector<std::function<void()>> actions;
std::vector<uint32_t> freeSlots;  // slots of actions that ran
std::vector<EventId> cancelled;
EventId nextId = 1;
bool interruptFlag = true;
bool stopFlag = false;
bool runningEvents = false;
std::array<Isr, 256> vectors{};

void ignoreInterrupt(Regs&) {}

bool isCancelled(EventId id) {
    auto it = std::find(cancelled.begin(), cancelled.end(), id);
    if (it == cancelled.end()) return false;
    cancelled.erase(it);
    return true;
}

void runDueEvents() {
    if (runningEvents) return;  // an action that charges time must not recurse
    runningEvents = true;
    while (!events.empty() && events.front().at <= clockNs) {
        std::pop_heap(events.begin(), events.end(), Later{});
        const Event due = events.back();
        events.pop_back();
        std::function<void()> action = std::move(actions[due.slot]);
        actions[due.slot] = nullptr;
        freeSlots.push_back(due.slot);
        if (!isCancelled(due.id)) action();
    }
    runningEvents = false;
}

}  // namespace

Nanos now() { return clockNs; }

void charge(Nanos ns) {
    clockNs += ns;
    if (!events.empty() && events.front().at <= clockNs) runDueEvents();
}

EventId schedule(Nanos at, std::function<void()> action) {
    EventId id = nextId++;
    uint32_t slot;
    if (freeSlots.empty()) {
        slot = uint32_t(actions.size());
        actions.push_back(std::move(action));
    } else {
        slot = freeSlots.back();
        freeSlots.pop_back();
        actions[slot] = std::move(action);
    }
    events.push_back({at, id, slot});
    std::push_heap(events.begin(), events.end(), Later{});
    return id;
}

void cancel(EventId id) {
    bool pending = std::any_of(events.begin(), events.end(), [id](const Event& e) { return e.id == id; });
    if (pending) cancelled.push_back(id);
}

Nanos nextEventTime() {
    return events.empty() ? std::numeric_limits<Nanos>::max() : events.front().at;
}

void poll() {
    if (!events.empty() && events.front().at <= clockNs) runDueEvents();
    if (interruptFlag) pic::deliverPending();
    if (stopFlag) throw ProgramStop{};
}

void idle() {
    poll();
    // Nothing deliverable now: jump to the next event, then take what it raised.
    if (!(interruptFlag && pic::hasDeliverable())) {
        Nanos next = nextEventTime();
        assert(next != std::numeric_limits<Nanos>::max() && "idle with nothing scheduled would wait forever");
        if (next > clockNs) clockNs = next;
    }
    poll();
}

void idleUntil(Nanos at) {
    poll();  // what is already pending is taken before the clock moves
    while (clockNs < at) {
        Nanos next = std::min(nextEventTime(), at);
        if (next > clockNs) clockNs = next;
        poll();
    }
}

void requestStop() { stopFlag = true; }
bool stopRequested() { return stopFlag; }
void clearStopRequest() { stopFlag = false; }

void disable() { interruptFlag = false; }
void enable() { interruptFlag = true; }
bool interruptsEnabled() { return interruptFlag; }

Isr getVector(uint8_t n) { return vectors[n]; }
void setVector(uint8_t n, Isr handler) { vectors[n] = handler ? handler : ignoreInterrupt; }

void intr(uint8_t n, Regs& regs) {
    charge(biosCallNs);
    poll();
    vectors[n](regs);
}

void resetMachine() {
    clockNs = 0;
    events.clear();
    actions.clear();
    freeSlots.clear();
    cancelled.clear();
    nextId = 1;
    interruptFlag = true;
    stopFlag = false;
    runningEvents = false;
    vectors.fill(ignoreInterrupt);
    resetPorts();
    pic::reset();
}

namespace {
auto machineState() {
    return std::tie(clockNs, events, actions, freeSlots, cancelled, nextId, interruptFlag, stopFlag, runningEvents,
                    vectors);
}
}  // namespace

std::any saveMachine() { return saveTied(machineState()); }
void restoreMachine(const std::any& saved) { restoreTied(machineState(), saved); }

}  // namespace pc
