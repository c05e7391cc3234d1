// Viewer runs for the render tests. The fixture watches interrupt 16h only to learn when
// the viewer waits; keys go in through the keyboard controller as a person's would.
#include "render_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "bgi/graphics.h"
#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/bin/view_bin.h"
#include "vornview/display/scrollback_viewer.h"
#include "vornview/kit/settings.h"
#include "vornview/rip/view_rip.h"
#include "vornview/store/line_store.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using shell::settings;

pc::Isr biosKeyboard = nullptr;
pc::Nanos lastKeyAt = 0;   // when the last key went in
pc::Nanos lastWaitAt = 0;  // when a program last asked the BIOS for a key with none waiting

bool inRead = false;       // a program is inside a read that waits for its key

// Every service that reads or polls for a key (00h, 01h, 10h, 11h) stamps lastWaitAt before the
// call goes on to the saved handler. For the two read services, inRead stays true while that
// handler runs, so viewerWaits can also catch a program that began its read before the settling
// window ended.
void watchKeyboard(pc::Regs& regs) {
    uint8_t service = regs.ah();
    if (service == 0x00 || service == 0x01 || service == 0x10 || service == 0x11) lastWaitAt = pc::now();
    bool read = service == 0x00 || service == 0x10;
    if (read) inRead = true;
    biosKeyboard(regs);
    if (read) inRead = false;
}

// The name must be one keyByName knows, since its result is dereferenced as it is. lastKeyAt is
// set to the release time, 20 ms ahead, so the settling window in viewerWaits counts from when the
// key is let go.
void tapKey(const char* name) {
    pc::keyboard::Key key = *pc::keyboard::keyByName(name);
    pc::keyboard::press(key);
    pc::schedule(pc::now() + 20 * pc::nsPerMs, [key] { pc::keyboard::release(key); });
    lastKeyAt = pc::now() + 20 * pc::nsPerMs;
}

// A key tapped at 1000 ms gives lastKeyAt 1020 and settled 1070. A poll at 1080 ms makes this
// true, but one at 1060 does not. A read entered at 1060 and still running counts once now passes
// 1070.
bool viewerWaits() {
    pc::Nanos settled = lastKeyAt + 50 * pc::nsPerMs;
    return lastWaitAt > settled || (inRead && pc::now() > settled);
}

// Blinking text is compared in its visible phase, the one the render takes.
bool blinkVisible() { return (pc::vga::frameCount() & 16) == 0; }

// Drive C is the folder holding the file, so runWith can open it by bare name. The vector is read
// only after pc::boot, so the hook wraps the freshly booted handler, and the wait state from an
// earlier run is cleared first.
void bootOn(const std::string& path) {
    pc::BootConfig boot;
    boot.dos.drives.push_back({'C', fs::absolute(path).parent_path().string()});
    pc::boot(boot);
    lastKeyAt = lastWaitAt = 0;
    inRead = false;
    biosKeyboard = pc::getVector(0x16);
    pc::setVector(0x16, watchKeyboard);
}

// Runs `view` on the open file with `step` every 50 ms of virtual time until the program
// returns (at most ten virtual minutes).
void runWith(const std::string& path, const std::function<void(uint16_t)>& view, std::function<void()> step) {
    // The step reschedules itself; the last pending one is cancelled before `stepper` goes.
    struct Stepper {
        std::function<void()> step;
        pc::EventId pending = 0;
        // Each firing runs the step and then re-arms, so pending always holds the newest event.
        // That is the one runWith cancels, which matters because the event captures this.
        void arm() {
            pending = pc::schedule(pc::now() + 50 * pc::nsPerMs, [this] {
                step();
                arm();
            });
        }
    } stepper{std::move(step)};
    stepper.arm();
    // After ten virtual minutes a stop is requested, and view then ends by ProgramStop, which
    // counts as a failure.
    pc::EventId limit = pc::schedule(pc::now() + 600 * pc::nsPerSecond, [] { pc::requestStop(); });
    uint16_t handle = 0;
    std::string name = fs::path(path).filename().string();
    // A failed open is recorded, but view still runs, with handle left at 0.
    EXPECT_EQ(pc::dos::open(name.c_str(), 0, handle), pc::dos::ok) << name;
    try {
        view(handle);
    } catch (const pc::ProgramStop&) {
        ADD_FAILURE() << "the viewer did not end";
    }
    // Both events are cancelled before stepper and limit go out of scope. The stop request is
    // cleared so the next run does not start stopped, and vector 16h gets back its BIOS handler.
    pc::cancel(stepper.pending);
    pc::cancel(limit);
    pc::clearStopRequest();
    pc::setVector(0x16, biosKeyboard);
}

// Lines are counted from 0 along the chain from reader::firstLine through nextSeg until 0. A
// segment not on the chain gives -1.
int indexOf(uint16_t segment) {
    int index = 0;
    for (uint16_t line = reader::firstLine; line != 0; line = reader::nextSeg(line), ++index)
        if (line == segment) return index;
    return -1;
}

}  // namespace

Picture renderOf(const render::ArtSource& source, const render::RenderOptions& options) {
    Picture p;
    render::PictureSink sink;
    sink.begin = [&](const render::PictureHeader& header) {
        p.width = header.width;
        p.height = header.height;
        p.palette = header.palette;
        p.rgb.reserve(size_t(header.width) * size_t(header.height));
        return true;
    };
    sink.row = [&](const uint8_t* indices) {
        // palette.at throws if an index lies past the header's palette.
        for (int x = 0; x < p.width; ++x) p.rgb.push_back(p.palette.at(indices[x]));
        return true;
    };
    p.ok = render::renderPicture(source, options, sink, p.error);
    return p;
}

void applyRenderSettings(uint8_t resolution, int colourOption) {
    // Settings start from reset, so nothing from an earlier test carries over. A negative
    // colourOption picks ColourNormal.
    shell::resetSettings();
    rip::registerGraphics();
    settings.resolution = resolution;
    settings.colourOption = colourOption >= 0 ? uint8_t(colourOption) : uint8_t(shell::ColourNormal);
    settings.displayMode = shell::Scrollback;
    settings.autoscroll = 0;
    settings.speed = shell::Presto;
    settings.scrollDelay = 0;
    settings.fiftyLineSwitch = 1;
}

ViewerRun viewAnsi(const std::string& path, uint8_t resolution, int colourOption) {
    ViewerRun run;
    bootOn(path);
    applyRenderSettings(resolution, colourOption);
    runWith(path, [](uint16_t handle) { reader::readTextArt(handle); },
            [&run] {
                // Screens are captured only while the viewer waits, once it has a top line, and in
                // the visible blink phase. The first capture records the store's size. A top equal
                // to the last screen's means PgDn moved nothing, so Esc ends the run. Otherwise
                // Esc is tapped once the page reaches the last line: for example, top 35 with 25
                // page lines in a 60-line store gives 35 + 25 >= 60, so Esc.
                if (!viewerWaits() || display::topLine == 0 || !blinkVisible()) return;
                if (run.screens.empty()) {
                    run.lines = indexOf(reader::lastLine) + 1;
                    run.pageLines = reader::rowsPerPage;
                }
                int top = indexOf(display::topLine);
                if (!run.screens.empty() && run.screens.back().topLine == top) {
                    tapKey("Esc");
                    return;
                }
                run.screens.push_back({pc::vga::captureFrame(), top});
                tapKey(top + run.pageLines >= run.lines ? "Esc" : "PgDn");
            });
    return run;
}

ViewerRun viewRip(const std::string& path) {
    ViewerRun run;
    bootOn(path);
    applyRenderSettings(0, -1);
    runWith(path, [](uint16_t handle) { rip::viewRipFile(handle); },
            [&run] {
                // Only the first wait is captured, and then Esc ends the viewer.
                if (!viewerWaits() || !run.screens.empty()) return;
                run.screens.push_back({pc::vga::captureFrame(), -1});
                tapKey("Esc");
            });
    return run;
}

ViewerRun viewBin(const std::string& path, uint8_t resolution, uint64_t afterNs, const std::string& answer) {
    ViewerRun run;
    bootOn(path);
    applyRenderSettings(resolution, -1);
    // The step lambda is not mutable, so its counters live behind shared pointers that every copy
    // of the function shares.
    auto typed = std::make_shared<size_t>(0);
    auto answeredAt = std::make_shared<pc::Nanos>(pc::now());
    runWith(path, [](uint16_t handle) { bin::viewBinFile(handle); },
            [&run, resolution, afterNs, answer, typed, answeredAt] {
                if (!run.screens.empty()) return;
                // The width prompt of a file without SAUCE takes the answer first.
                if (!answer.empty() && *typed < answer.size() + 1) {
                    if (!viewerWaits()) return;
                    tapKey(*typed < answer.size() ? std::string(1, answer[*typed]).c_str() : "Enter");
                    ++*typed;
                    *answeredAt = pc::now();
                    return;
                }
                // For resolution 0 or 1 the screen is taken a fixed afterNs of virtual time after
                // answeredAt. For any other resolution it is taken when the viewer waits for a
                // key.
                bool ready = resolution <= 1 ? pc::now() >= *answeredAt + afterNs : viewerWaits();
                if (!ready || !blinkVisible()) return;
                run.screens.push_back({pc::vga::captureFrame(), -1});
                tapKey("Esc");
            });
    return run;
}

Picture stitch(const ViewerRun& run) {
    Picture p;
    if (run.screens.empty() || run.pageLines == 0) return p;
    const pc::vga::Frame& first = run.screens.front().frame;
    // For example, a 400-row frame with 25 page lines gives 16 rows per line.
    int rowsPerLine = first.height / run.pageLines;
    p.width = first.width;
    p.height = run.lines * rowsPerLine;
    int emitted = 0;
    for (const Screen& s : run.screens) {
        int end = std::min(s.topLine + run.pageLines, run.lines);
        for (int line = std::max(emitted, s.topLine); line < end; ++line)
            for (int y = 0; y < rowsPerLine; ++y) {
                const uint32_t* row = &s.frame.pixels[size_t((line - s.topLine) * rowsPerLine + y) * size_t(p.width)];
                p.rgb.insert(p.rgb.end(), row, row + p.width);
            }
        emitted = std::max(emitted, end);
    }
    p.ok = emitted == run.lines;
    return p;
}

size_t differingPixels(const Picture& a, const Picture& b) {
    // When the sizes differ, the larger size is returned, so a size mismatch never counts as
    // equal.
    if (a.rgb.size() != b.rgb.size()) return std::max(a.rgb.size(), b.rgb.size());
    size_t count = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) count += a.rgb[i] != b.rgb[i];
    return count;
}

}  // namespace rendertest
