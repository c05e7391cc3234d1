// The web page's front end. Everything happens on the browser's one thread: the program
// runs inside main() until, at a vertical retrace (or a 20 ms heartbeat when the VGA sends
// none), the virtual clock is ahead of the page's clock; then vv_web_wait, an Asyncify
// import, unwinds the program's stack back to the browser, and the page's next animation
// frame rewinds it to go on. Between the two the page draws the frame when it changed and
// calls the vv_* exports below, so keys and files arrive while the machine stands still at
// a retrace, as the window's do.
#include "host/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "host/program/program_call.h"
#include "host/program/script.h"
#include "host/web/web_input.h"
#include "host/window/window.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"

// Hands control to the page for about the given milliseconds (web/library_vv.js).
extern "C" void vv_web_wait(double ms);

namespace front {
namespace {

constexpr pc::Nanos heartbeatNs = 20 * pc::nsPerMs;
// The page's animation frames come less evenly than the window's sleeps end (a busy browser,
// a hidden tab stops them): the machine catches up on a lag up to this, and starts over after.
constexpr int64_t lagBeforeResyncNs = 1000 * int64_t(pc::nsPerMs);
constexpr int64_t longestAheadNs = 100 * int64_t(pc::nsPerMs);
// A machine that runs without sleeping (a script, or one behind the page's clock) still
// hands control to the page this often, so the page draws and takes input.
constexpr int64_t longestRunNs = 30 * int64_t(pc::nsPerMs);
// While the picture stands still the machine runs up to this far ahead of the page's clock
// before it sleeps, so a waiting program wakes the browser less often; a new picture is
// always shown on time, as the page draws it when the sleep before it ends. This is longer
// than one step of the idle sprites (18 a second), so they wake the page once a step.
constexpr int64_t runAheadNs = 60 * int64_t(pc::nsPerMs);
// Faster than real speed the machine sleeps no shorter than about a display frame: the
// browser's timers do not wake much sooner than 4 ms, which would hold the machine back.
constexpr int64_t fastRunAheadNs = 16 * int64_t(pc::nsPerMs);

const char* const webDriveC = "/c";
const char* const webDroppedFolder = "/c/YOURS";

int64_t pageNowNs() { return int64_t(emscripten_get_now() * 1e6); }

// Columns [left, right) of rows [top, bottom); empty when right <= left. The page reads the
// four ints in this order.
struct ChangedRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct WebState {
    bool scriptMode = false;
    bool pictureHeld = false;  // the script has ended: its last picture stays
    uint64_t scriptFrameNumber = ~0ull;  // frameCount() at the script's last retrace picture
    bool programRunning = false;
    bool paused = false;
    bool fastForward = false;
    double speed = 1;

    int64_t wallAnchor = 0;
    pc::Nanos virtualAnchor = 0;
    int64_t lastYieldWall = 0;
    pc::Nanos lastServiceNs = 0;
    pc::EventId heartbeatId = 0;

    std::set<int> held;  // SDL scancodes passed to the PC as pressed

    uint64_t lastRenderCount = ~0ull;
    std::vector<uint32_t> shown;  // the frame as the VGA drew it, 0x00RRGGBB
    std::vector<uint8_t> rgba;    // the same for the canvas
    int width = 0, height = 0;
    uint32_t serial = 0;          // counts the pictures that differ from the one before
    uint32_t serialAtYield = 0;   // the picture the page had when the machine last slept
    ChangedRect change;           // what the page has yet to draw of the picture

    std::string droppedFolder = webDroppedFolder;
    std::function<std::vector<std::string>()> listMasks;
    std::string message;  // the last file's result, for the page
    std::string masks;    // the list's masks, as vv_add_file last saw them
};

WebState state;

// Widens the rectangle the page has yet to draw to take in columns [left, right) of rows
// [top, bottom).
void addChange(WebState& s, int left, int top, int right, int bottom) {
    ChangedRect& c = s.change;
    if (c.right <= c.left) {
        c = ChangedRect{left, top, right, bottom};
        return;
    }
    c = ChangedRect{std::min(c.left, left), std::min(c.top, top), std::max(c.right, right),
                    std::max(c.bottom, bottom)};
}

void convertToRgba(const uint32_t* from, uint8_t* to, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t p = from[i];
        to[i * 4 + 0] = uint8_t(p >> 16);
        to[i * 4 + 1] = uint8_t(p >> 8);
        to[i * 4 + 2] = uint8_t(p);
        to[i * 4 + 3] = 255;
    }
}

// Copies the rows of a same-sized frame, among rows [first, end), that differ from the one
// shown, and converts only the columns that changed in them; false when nothing changed.
bool takeChangedRows(WebState& s, const uint32_t* pixels, int first, int end) {
    const int width = s.width;
    int left = width, right = 0, top = -1, bottom = 0;
    for (int y = std::max(first, 0); y < std::min(end, s.height); ++y) {
        const uint32_t* fresh = pixels + size_t(y) * size_t(width);
        uint32_t* old = s.shown.data() + size_t(y) * size_t(width);
        if (std::memcmp(old, fresh, size_t(width) * sizeof(uint32_t)) == 0) continue;
        int first = 0, last = width - 1;
        while (old[first] == fresh[first]) ++first;
        while (old[last] == fresh[last]) --last;
        std::memcpy(old + first, fresh + first, size_t(last + 1 - first) * sizeof(uint32_t));
        convertToRgba(old + first, s.rgba.data() + (size_t(y) * size_t(width) + size_t(first)) * 4, last + 1 - first);
        left = std::min(left, first);
        right = std::max(right, last + 1);
        if (top < 0) top = y;
        bottom = y + 1;
    }
    if (top < 0) return false;
    addChange(s, left, top, right, bottom);
    return true;
}

// Takes the VGA's frame when it differs from the one shown.
void updatePicture(WebState& s) {
    if (s.pictureHeld) return;
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    uint64_t renders = pc::vga::renderCount();
    if (renders == s.lastRenderCount && s.serial) return;
    // One render since the last look redrew only some rows; after more, any row may differ.
    pc::vga::RowSpan rows = renders == s.lastRenderCount + 1 ? pc::vga::lastRenderedRows()
                                                               : pc::vga::RowSpan{0, frame.height};
    s.lastRenderCount = renders;
    if (frame.width <= 0 || frame.height <= 0) return;
    size_t count = size_t(frame.width) * size_t(frame.height);
    if (frame.pixels.size() < count) return;
    if (frame.width == s.width && frame.height == s.height) {
        if (!takeChangedRows(s, frame.pixels.data(), rows.first, rows.end)) return;
    } else {
        s.shown.assign(frame.pixels.begin(), frame.pixels.begin() + std::ptrdiff_t(count));
        s.rgba.resize(count * 4);
        convertToRgba(s.shown.data(), s.rgba.data(), int(count));
        s.width = frame.width;
        s.height = frame.height;
        s.change = ChangedRect{0, 0, s.width, s.height};
    }
    ++s.serial;
}

void anchorPacing(WebState& s) {
    s.wallAnchor = pageNowNs();
    s.virtualAnchor = pc::now();
}

void waitForPage(WebState& s, int64_t ns) {
    updatePicture(s);
    s.serialAtYield = s.serial;
    vv_web_wait(double(ns) / 1e6);
    s.lastYieldWall = pageNowNs();
}

// As the window paces: the virtual clock divided by the speed follows the page's clock; a
// page that fell behind (or a virtual leap) moves the anchors instead of catching up.
void service(WebState& s) {
    s.lastServiceNs = pc::now();
    int64_t wallNow = pageNowNs();
    if (s.scriptMode) {
        // A script's picture is the frame at the start of the retrace, as the headless
        // runner's `snap` takes it.
        updatePicture(s);
        s.scriptFrameNumber = pc::vga::frameCount();
        if (wallNow - s.lastYieldWall >= longestRunNs) waitForPage(s, 0);
        return;
    }
    // At real speed every retrace's picture is looked at, so a still one lets the machine run
    // ahead; faster, only the pictures the page gets are (as the window shows fewer frames).
    bool realSpeed = s.speed <= 1;
    if (realSpeed) updatePicture(s);
    auto ahead = int64_t(double(pc::now() - s.virtualAnchor) / s.speed);
    int64_t target = s.wallAnchor + ahead;
    if (target > wallNow) {
        if (realSpeed && s.serial == s.serialAtYield && target - wallNow < runAheadNs) return;
        if (!realSpeed && target - wallNow < fastRunAheadNs) return;
        bool farAhead = target - wallNow > longestAheadNs;
        waitForPage(s, std::min(target - wallNow, longestAheadNs));
        if (farAhead || s.paused) anchorPacing(s);
        return;
    }
    if (wallNow - target > lagBeforeResyncNs) anchorPacing(s);
    if (wallNow - s.lastYieldWall >= longestRunNs) waitForPage(s, 0);
}

void onRetrace() { service(state); }

void heartbeat() {
    if (pc::now() - state.lastServiceNs >= heartbeatNs) service(state);
    state.heartbeatId = pc::schedule(pc::now() + heartbeatNs, heartbeat);
}

void releaseHeldKeys(WebState& s) {
    for (int scancode : s.held)
        if (auto key = pcKeyForScancode(scancode)) pc::keyboard::release(*key);
    s.held.clear();
}

void scheduleScript(const Script& script) {
    const pc::Nanos start = pc::now();
    for (const ScriptAction& action : script.actions) {
        if (action.kind != ActionKind::press && action.kind != ActionKind::release) continue;
        pc::schedule(start + action.atNs, [action] {
            if (!state.programRunning) return;
            if (action.kind == ActionKind::press)
                pc::keyboard::press(action.key);
            else
                pc::keyboard::release(action.key);
        });
    }
    // The picture stays as the last retrace took it, as the headless runner's `snap` there
    // would (before any retrace, as the screen is), and before the stop unwinds the program
    // (a viewer may restore the screen on the way out).
    pc::schedule(start + script.endNs, [] {
        if (state.scriptFrameNumber != pc::vga::frameCount()) updatePicture(state);
        state.pictureHeld = true;
        if (state.programRunning) pc::requestStop();
    });
}

}  // namespace

WebOptions webOptionsFromArguments(const char* programName, int argc, char** argv) {
    WebOptions options;
    options.programName = programName;
    options.boot.dos.drives = {{'C', webDriveC}};
    options.boot.dos.currentDrive = 'C';
    options.droppedFolder = webDroppedFolder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--script" && i + 1 < argc)
            options.script = argv[++i];
        else
            options.programArgs.push_back(arg);
    }
    return options;
}

int runWeb(ProgramEntry entry, const WebOptions& options) {
    WebState& s = state;
    s.scriptMode = !options.script.empty();
    s.droppedFolder = options.droppedFolder;
    s.listMasks = options.listMasks;
    Script script;
    if (s.scriptMode) {
        script = parseScript(options.script);
        if (!script.error.empty()) {
            std::fprintf(stderr, "%s: script %s\n", options.programName.c_str(), script.error.c_str());
            return 2;
        }
    }
    std::error_code ec;
    for (const auto& drive : options.boot.dos.drives) std::filesystem::create_directories(drive.hostPath, ec);
    if (!s.droppedFolder.empty()) std::filesystem::create_directories(s.droppedFolder, ec);

    pc::boot(options.boot);
    pc::vga::setRetraceListener(onRetrace);
    anchorPacing(s);
    s.lastYieldWall = s.wallAnchor;
    s.lastServiceNs = pc::now();
    // A script runs on the retraces alone: the heartbeat's events would move the program's
    // waits, and the run would no longer match the headless runner's.
    if (s.scriptMode)
        scheduleScript(script);
    else
        s.heartbeatId = pc::schedule(pc::now() + heartbeatNs, heartbeat);

    s.programRunning = true;
    ProgramArguments args(options.programName, options.boot.dos.currentDrive, options.programArgs);
    ProgramOutcome outcome = callProgram(entry, args);
    s.programRunning = false;

    pc::vga::setRetraceListener(nullptr);
    if (s.heartbeatId) pc::cancel(s.heartbeatId);
    pc::clearStopRequest();
    s.held.clear();
    updatePicture(s);
    if (!outcome.failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", options.programName.c_str(), outcome.failure.c_str());
        return 2;
    }
    return outcome.exitCode;
}

}  // namespace front

// The page's side. Each is called while the machine stands at a retrace or has ended.
extern "C" {

EMSCRIPTEN_KEEPALIVE uint32_t vv_frame_serial() { return front::state.serial; }
EMSCRIPTEN_KEEPALIVE const uint8_t* vv_frame_pixels() { return front::state.rgba.data(); }
EMSCRIPTEN_KEEPALIVE int vv_frame_width() { return front::state.width; }
EMSCRIPTEN_KEEPALIVE int vv_frame_height() { return front::state.height; }
// The changed rectangle the page has yet to draw, as left, top, right, bottom; vv_frame_drawn()
// empties it once the page has drawn it.
EMSCRIPTEN_KEEPALIVE const int* vv_frame_change() { return &front::state.change.left; }
EMSCRIPTEN_KEEPALIVE void vv_frame_drawn() { front::state.change = front::ChangedRect{}; }
EMSCRIPTEN_KEEPALIVE int vv_program_running() { return front::state.programRunning ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double vv_virtual_ms() { return double(pc::now()) / 1e6; }

// A key of the page (KeyboardEvent.code) pressed or let go; 1 when it is a PC key.
EMSCRIPTEN_KEEPALIVE int vv_key(const char* code, int down) {
    front::WebState& s = front::state;
    auto scancode = front::sdlScancodeForCode(code ? code : "");
    if (!scancode || !front::pcKeyForScancode(*scancode)) return 0;
    if (!s.programRunning || s.scriptMode) return 1;
    pc::keyboard::Key key = *front::pcKeyForScancode(*scancode);
    if (down) {
        if (s.paused) return 1;
        // Key repeat arrives as repeated make codes, as the keyboard's typematic sends them.
        s.held.insert(*scancode);
        pc::keyboard::press(key);
    } else if (s.held.erase(*scancode)) {
        pc::keyboard::release(key);
    }
    return 1;
}

// The page lost the keyboard: nothing stays pressed.
EMSCRIPTEN_KEEPALIVE void vv_release_keys() {
    if (front::state.programRunning) front::releaseHeldKeys(front::state);
}

// Pause stops the virtual clock (the page stops resuming the machine); keys held are let go.
EMSCRIPTEN_KEEPALIVE void vv_set_paused(int paused) {
    front::WebState& s = front::state;
    s.paused = paused != 0;
    if (s.paused && s.programRunning) front::releaseHeldKeys(s);
    front::anchorPacing(s);
}

// F10 held: eight times real speed.
EMSCRIPTEN_KEEPALIVE void vv_set_fast(int fast) {
    front::WebState& s = front::state;
    s.fastForward = fast != 0;
    double speed = s.fastForward ? front::fastForwardSpeed : 1.0;
    if (speed == s.speed) return;
    s.speed = speed;
    front::anchorPacing(s);
}

// A file dropped onto the page or picked with the file button, into C:\YOURS\. Returns 1 when
// stored and the list shows it, 2 when stored but the list's masks leave it out (vv_masks()
// then holds them); vv_message() holds its name as the list names it. 0 when not stored,
// with the reason in vv_message().
EMSCRIPTEN_KEEPALIVE int vv_add_file(const char* name, const uint8_t* data, uint32_t size) {
    front::WebState& s = front::state;
    std::string error;
    std::string stored = front::storeDroppedFile(s.droppedFolder, name ? name : "", data, size, error);
    if (stored.empty()) {
        s.message = error;
        return 0;
    }
    std::vector<std::string> masks = s.listMasks ? s.listMasks() : std::vector<std::string>();
    front::ListedName listed = front::listedName(s.droppedFolder, stored, masks);
    s.message = listed.dosName.empty() ? stored : listed.dosName;
    s.masks.clear();
    for (const std::string& mask : masks) s.masks += (s.masks.empty() ? "" : " ") + mask;
    return listed.listed ? 1 : 2;
}

// A file of an archive dropped onto the page (page.js unpacked and checked it), into
// C:\YOURS\<the archive's name>\ and the entry's folders. Returns as vv_add_file() does;
// vv_message() holds its DOS path below C:\YOURS\, or the reason it was not stored.
EMSCRIPTEN_KEEPALIVE int vv_add_entry(const char* archive, const char* entry, const uint8_t* data, uint32_t size) {
    front::WebState& s = front::state;
    std::string error;
    std::string stored = front::storeArchiveEntry(s.droppedFolder, archive ? archive : "", entry ? entry : "", data,
                                                  size, error);
    if (stored.empty()) {
        s.message = error;
        return 0;
    }
    std::vector<std::string> masks = s.listMasks ? s.listMasks() : std::vector<std::string>();
    const size_t slash = stored.rfind('/');
    front::ListedName listed =
        front::listedName(s.droppedFolder + "/" + stored.substr(0, slash), stored.substr(slash + 1), masks);
    s.message = front::dosPathOf(s.droppedFolder, stored);
    s.masks.clear();
    for (const std::string& mask : masks) s.masks += (s.masks.empty() ? "" : " ") + mask;
    return listed.listed ? 1 : 2;
}

EMSCRIPTEN_KEEPALIVE const char* vv_message() { return front::state.message.c_str(); }

EMSCRIPTEN_KEEPALIVE const char* vv_masks() { return front::state.masks.c_str(); }

}  // extern "C"
