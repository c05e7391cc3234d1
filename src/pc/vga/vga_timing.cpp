// Scan timing in virtual time. The frame is a count of dots from an origin: the dot clock
// (25.175 or 28.322 MHz, halved by the sequencer) advances it, the CRTC totals split it into
// scan lines and frames. Input Status 1 is computed from that position when read; the only
// events are the start and the end of each vertical retrace, which latch the display start
// and panning, count frames and call the retrace listener.
#include "pc/vga/vga_timing.h"

#include <algorithm>

#include "pc/core/snapshot_parts.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_render.h"
#include "pc/vga/vga_state.h"

namespace pc::vga {
namespace {

using Wide = unsigned __int128;

ScanTiming timing;
int64_t originNs = 0;  // virtual time of dot 0 of some frame
uint64_t frames = 0;
EventId pendingEvent = 0;
uint32_t generation = 0;  // events of an older timing or an older reset do nothing

ScanTiming timingFromRegisters() {
    const Crtc& crtc = card.crtc;
    ScanTiming t;
    t.dotHz = card.general.dotClockHz() / (card.sequencer.halfDotClock() ? 2 : 1);
    t.dotsPerChar = card.sequencer.eightDotChars() ? 8 : 9;
    t.lineDots = uint32_t(crtc.totalChars()) * t.dotsPerChar;
    t.displayDots = uint32_t(std::min(crtc.displayChars(), crtc.totalChars())) * t.dotsPerChar;
    t.totalLines = uint32_t(crtc.totalLines());
    t.displayLines = std::min(uint32_t(crtc.displayLines()), t.totalLines);
    // A retrace start beyond the total would never come; keep one per frame so waits end.
    t.retraceStart = std::min(uint32_t(crtc.retraceStartLine()), t.totalLines - 1);
    uint32_t length = ((crtc.verticalRetraceEnd & 15u) - t.retraceStart) & 15u;
    t.retraceEnd = std::min(t.retraceStart + (length ? length : 16u), t.totalLines);
    return t;
}

bool sameTiming(const ScanTiming& a, const ScanTiming& b) {
    return a.dotHz == b.dotHz && a.dotsPerChar == b.dotsPerChar && a.lineDots == b.lineDots &&
           a.displayDots == b.displayDots && a.totalLines == b.totalLines && a.displayLines == b.displayLines &&
           a.retraceStart == b.retraceStart && a.retraceEnd == b.retraceEnd;
}

uint64_t dotAt(Nanos t) {
    int64_t elapsed = int64_t(t) - originNs;
    if (elapsed <= 0) return 0;
    return uint64_t(Wide(uint64_t(elapsed)) * timing.dotHz / nsPerSecond);
}

// Nanoseconds from the origin to the moment the dot begins.
uint64_t nsToDot(uint64_t dot) { return uint64_t((Wide(dot) * nsPerSecond + timing.dotHz - 1) / timing.dotHz); }

Nanos timeOfDot(uint64_t dot) { return Nanos(originNs + int64_t(nsToDot(dot))); }

uint8_t statusAtDot(uint64_t dot) {
    uint64_t inFrame = dot % timing.frameDots();
    uint64_t line = inFrame / timing.lineDots;
    uint64_t x = inFrame % timing.lineDots;
    bool blanking = line >= timing.displayLines || x >= timing.displayDots;
    bool retrace = line >= timing.retraceStart && line < timing.retraceEnd;
    return uint8_t((blanking ? vgaport::displayDisabled : 0) | (retrace ? vgaport::verticalRetrace : 0));
}

void latchDisplay() {
    const Crtc& crtc = card.crtc;
    DisplayLatch now{crtc.startAddress(), crtc.presetRowScan, card.attribute.horizontalPanning};
    DisplayLatch& was = card.latched;
    if (now.startAddress != was.startAddress || now.presetRowScan != was.presetRowScan ||
        now.pixelPanning != was.pixelPanning) {
        was = now;
        displayChanged();
    }
}

void scheduleNext();

void onBoundary(uint32_t eventGeneration, bool retraceStart) {
    if (eventGeneration != generation) return;
    pendingEvent = 0;
    if (retraceStart) {
        latchDisplay();
        ++frames;
        if (card.listener) card.listener();
    }
    if (eventGeneration == generation) scheduleNext();  // the listener may have changed the timing
}

// Schedules the next retrace start or end after now, whichever comes first.
void scheduleNext() {
    uint64_t dot = dotAt(now());
    uint64_t frameBase = dot - dot % timing.frameDots();
    uint64_t start = frameBase + uint64_t(timing.retraceStart) * timing.lineDots;
    uint64_t end = frameBase + uint64_t(timing.retraceEnd) * timing.lineDots;
    Nanos t = now();
    while (timeOfDot(start) <= t) start += timing.frameDots();
    while (timeOfDot(end) <= t) end += timing.frameDots();
    bool isStart = start <= end;
    uint32_t g = generation;
    pendingEvent = schedule(timeOfDot(isStart ? start : end), [g, isStart] { onBoundary(g, isStart); });
}

}  // namespace

void startTiming() {
    timing = timingFromRegisters();
    originNs = int64_t(now());
    frames = 0;
    ++generation;  // the machine may have been reset: old event ids mean nothing now
    scheduleNext();
}

void timingChanged() {
    ScanTiming next = timingFromRegisters();
    if (sameTiming(next, timing)) return;
    uint64_t inFrame = dotAt(now()) % timing.frameDots();
    uint64_t line = inFrame / timing.lineDots;
    uint64_t x = inFrame % timing.lineDots;
    timing = next;
    if (line >= timing.totalLines) line = 0, x = 0;
    x = std::min<uint64_t>(x, timing.lineDots - 1);
    originNs = int64_t(now()) - int64_t(nsToDot(line * timing.lineDots + x));
    ++generation;
    if (pendingEvent) cancel(pendingEvent);
    pendingEvent = 0;
    scheduleNext();
}

const ScanTiming& scanTiming() { return timing; }

uint8_t inputStatus1() { return statusAtDot(dotAt(now())); }

Nanos nextStatusChangeNs(uint8_t bits) {
    uint64_t dot = dotAt(now());
    const uint8_t current = statusAtDot(dot);
    const uint64_t frameDots = timing.frameDots();
    // Only the blanking bit changes within a frame's display lines: a wait on the other bits
    // goes from line to retrace line at once.
    const bool lineEdges = bits & vgaport::displayDisabled;
    // Walk the boundaries where the status can change; a handful in all but absurd timings.
    for (int step = 0; step < 4096; ++step) {
        uint64_t frameBase = dot - dot % frameDots;
        uint64_t line = (dot - frameBase) / timing.lineDots;
        uint64_t lineBase = frameBase + line * timing.lineDots;
        uint64_t next;
        if (lineEdges && line < timing.displayLines) {
            next = dot - lineBase < timing.displayDots ? lineBase + timing.displayDots : lineBase + timing.lineDots;
        } else {
            uint64_t boundary = timing.totalLines;
            for (uint64_t b : {uint64_t(timing.retraceStart), uint64_t(timing.retraceEnd)})
                if (b > line && b < boundary) boundary = b;
            next = frameBase + boundary * timing.lineDots;
        }
        if ((statusAtDot(next) ^ current) & bits) return std::max(timeOfDot(next), now());
        dot = next;
    }
    return std::max(timeOfDot(dot), now());
}

uint64_t frameCount() { return frames; }

namespace {
auto timingState() { return std::tie(timing, originNs, frames, pendingEvent, generation); }
}  // namespace

std::any saveTiming() { return saveTied(timingState()); }
void restoreTiming(const std::any& saved) { restoreTied(timingState(), saved); }

}  // namespace pc::vga
