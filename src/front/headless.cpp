// The headless runner: the script's actions become events on the machine clock, the
// program runs until it ends or the script's end stops it, and what the script still
// has to record after an early end runs against the screen the program left.
#include "front/headless.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "front/gif.h"
#include "front/png.h"
#include "front/program_call.h"
#include "front/script.h"
#include "pc/keyboard.h"
#include "pc/vga.h"

namespace front {
namespace {

struct RunState {
    bool programDone = false;  // keys are no longer delivered once set
    std::string firstError;
    // The whole run (--record) and the script's `record` ... `stop`, each with the line
    // that started it (0 for the whole run).
    GifRecorder recorders[2];
    int recordLines[2] = {0, 0};
};

// The run whose recorders take a frame at every vertical retrace.
RunState* recordingRun = nullptr;

void offerFrame() {
    if (!recordingRun) return;
    for (GifRecorder& r : recordingRun->recorders)
        if (r.recording()) r.offer(pc::vga::captureFrame(), pc::now());
}

void noteError(RunState& state, int line, const std::string& message) {
    if (state.firstError.empty()) state.firstError = line ? "line " + std::to_string(line) + ": " + message : message;
}

void startRecording(RunState& state, int slot, const std::string& path, int line) {
    std::string error;
    if (!state.recorders[slot].start(path, pc::now(), error)) {
        noteError(state, line, error);
        return;
    }
    state.recordLines[slot] = line;
    recordingRun = &state;
    pc::vga::setRetraceListener(offerFrame);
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
        case ActionKind::snap: {
            std::string path = resolve(outputDir, action.file);
            bool written = action.kind == ActionKind::text ? writeText(path) : writePng(path, pc::vga::captureFrame());
            if (!written) noteError(state, action.line, "cannot write '" + path + "'");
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
        return result;
    }

    pc::boot(options.boot);
    pc::vga::setRetraceListener(nullptr);

    // Events may outlive this call in the machine's queue; they share the state.
    auto state = std::make_shared<RunState>();
    const pc::Nanos start = pc::now();
    const pc::Nanos end = start + script.endNs;
    for (const ScriptAction& action : script.actions)
        pc::schedule(start + action.atNs, [state, action, dir = options.outputDir] { perform(*state, action, dir); });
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
    recordingRun = nullptr;
    pc::clearStopRequest();
    result.programEnded = outcome.ended;
    result.exitCode = outcome.exitCode;
    if (!outcome.failure.empty()) {
        result.ok = false;
        result.error = outcome.failure;
    } else if (!state->firstError.empty()) {
        result.ok = false;
        result.error = state->firstError;
    }
    return result;
}

}  // namespace front
