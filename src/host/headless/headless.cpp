// The headless runner: the script's actions become events on the machine clock, the
// program runs until it ends or the script's end stops it, and what the script still
// has to record after an early end runs against the screen the program left.
#include "host/headless/headless.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/gif/gif.h"
#include "host/png/png.h"
#include "host/program/program_call.h"
#include "host/program/script.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"

namespace front {
namespace {

// How long before a snap the frames at retrace are kept: more than one frame of any mode.
constexpr pc::Nanos snapLead = 50 * pc::nsPerMs;

struct RunState {
    bool programDone = false;  // keys are no longer delivered once set
    std::string firstError;
    int firstErrorLine = 0;
    // `snap` writes the frame of the last retrace start, as the window shows it: the frame
    // is kept at each retrace shortly before a snap is due (times of the snaps to come).
    std::deque<pc::Nanos> snapTimes;
    pc::vga::Frame retraceFrame;
    uint64_t retraceFrameNumber = ~uint64_t(0);  // frameCount() when it was taken
    // The whole run (--record) and the script's `record` ... `stop`, each with the line
    // that started it (0 for the whole run).
    GifRecorder recorders[2];
    int recordLines[2] = {0, 0};
};

// The run whose recorders and snaps take frames at vertical retraces.
RunState* retraceRun = nullptr;

void atRetrace() {
    if (!retraceRun) return;
    for (GifRecorder& r : retraceRun->recorders)
        if (r.recording()) r.offer(pc::vga::captureFrame(), pc::now());
    const std::deque<pc::Nanos>& snaps = retraceRun->snapTimes;
    if (!snaps.empty() && snaps.front() - pc::now() <= snapLead) {
        retraceRun->retraceFrame = pc::vga::captureFrame();
        retraceRun->retraceFrameNumber = pc::vga::frameCount();
    }
}

void noteError(RunState& state, int line, const std::string& message) {
    if (!state.firstError.empty()) return;
    state.firstError = line ? "line " + std::to_string(line) + ": " + message : message;
    state.firstErrorLine = line;
}

// "cannot write 'PATH': the system's reason".
std::string cannotWrite(const std::string& path) {
    return "cannot write '" + path + "': " + (errno ? std::strerror(errno) : "write error");
}

void startRecording(RunState& state, int slot, const std::string& path, int line) {
    std::string error;
    if (!state.recorders[slot].start(path, pc::now(), error)) {
        noteError(state, line, error);
        return;
    }
    state.recordLines[slot] = line;
    state.recorders[slot].offer(pc::vga::captureFrame(), pc::now());
}

void stopRecording(RunState& state, int slot) {
    std::string error;
    if (state.recorders[slot].recording() && !state.recorders[slot].stop(pc::now(), error))
        noteError(state, state.recordLines[slot], error);
}

std::string resolve(const std::string& outputDir, const std::string& file) {
    std::filesystem::path p(file);
    if (p.is_absolute()) return file;
    return (std::filesystem::path(outputDir) / p).string();
}

bool writeText(const std::string& path) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string screen = textScreen();
    out.write(screen.data(), std::streamsize(screen.size()));
    return bool(out);
}

void perform(RunState& state, const ScriptAction& action, const std::string& outputDir) {
    switch (action.kind) {
        case ActionKind::press:
            if (!state.programDone) pc::keyboard::press(action.key);
            return;
        case ActionKind::release:
            if (!state.programDone) pc::keyboard::release(action.key);
            return;
        case ActionKind::text:
            if (!writeText(resolve(outputDir, action.file)))
                noteError(state, action.line, cannotWrite(resolve(outputDir, action.file)));
            return;
        case ActionKind::snap: {
            // Without a frame from this retrace (before the first one) the screen is taken as it is.
            if (!state.snapTimes.empty()) state.snapTimes.pop_front();
            const bool fromRetrace = state.retraceFrameNumber == pc::vga::frameCount();
            const pc::vga::Frame& frame = fromRetrace ? state.retraceFrame : pc::vga::captureFrame();
            std::string path = resolve(outputDir, action.file);
            errno = 0;
            if (!writePng(path, frame)) noteError(state, action.line, cannotWrite(path));
            return;
        }
        case ActionKind::record:
            startRecording(state, 1, resolve(outputDir, action.file), action.line);
            return;
        case ActionKind::stop:
            stopRecording(state, 1);
            return;
    }
}

}  // namespace

HeadlessResult runHeadless(ProgramEntry entry, const HeadlessOptions& options) {
    HeadlessResult result;
    Script script = parseScript(options.script);
    if (!script.error.empty()) {
        result.ok = false;
        result.error = script.error;
        result.scriptLine = true;
        return result;
    }

    pc::boot(options.boot);
    pc::vga::setRetraceListener(nullptr);

    // Events may outlive this call in the machine's queue; they share the state.
    auto state = std::make_shared<RunState>();
    const pc::Nanos start = pc::now();
    const pc::Nanos end = start + script.endNs;
    for (const ScriptAction& action : script.actions) {
        pc::schedule(start + action.atNs, [state, action, dir = options.outputDir] { perform(*state, action, dir); });
        if (action.kind == ActionKind::snap) state->snapTimes.push_back(start + action.atNs);
    }
    retraceRun = state.get();
    pc::vga::setRetraceListener(atRetrace);
    pc::schedule(end, [state] {
        for (int slot : {0, 1}) stopRecording(*state, slot);
        if (!state->programDone) pc::requestStop();
    });
    if (!options.recordPath.empty()) startRecording(*state, 0, resolve(options.outputDir, options.recordPath), 0);

    ProgramArguments args(options.programName, options.boot.dos.currentDrive, options.programArgs);
    ProgramOutcome outcome = callProgram(entry, args);
    state->programDone = true;

    if (outcome.ended) {
        // The program left first: the rest of the script records the screen it left.
        try {
            pc::idleUntil(end);
        } catch (const pc::ProgramStop&) {
        } catch (const pc::ProgramExit&) {
        }
    }

    // Leave the machine usable for whoever looks at it after the run.
    for (int slot : {0, 1}) stopRecording(*state, slot);
    pc::vga::setRetraceListener(nullptr);
    retraceRun = nullptr;
    pc::clearStopRequest();
    result.programEnded = outcome.ended;
    result.exitCode = outcome.exitCode;
    if (!outcome.failure.empty()) {
        result.ok = false;
        result.error = outcome.failure;
    } else if (!state->firstError.empty()) {
        result.ok = false;
        result.error = state->firstError;
        result.scriptLine = state->firstErrorLine != 0;
    }
    return result;
}

}  // namespace front
