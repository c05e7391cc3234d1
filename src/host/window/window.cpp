// The SDL2 window. Everything happens on the program's thread inside machine events: at
// each vertical retrace (or a 20 ms heartbeat when the VGA sends none) the window hands
// the frame to a running recording, takes host input, shows the frame when it changed
// and sleeps until the wall clock reaches the virtual clock (divided by the speed).
//
// Presenting is kept cheap: the frame goes at its native size into one streaming texture,
// only when the VGA drew something new that differs from what is shown; the renderer
// scales it into the largest 4:3 rectangle with nearest-neighbour sampling, and only the
// bars beside it are filled. A software OpenGL (Mesa's llvmpipe under Xvfb or on a
// machine without a GPU driver) costs several times what SDL's own software renderer
// drawing straight into the window does, so the window takes that one then, unless
// SDL_RENDER_DRIVER names a renderer.
//
// Pause holds the machine inside the retrace event: the virtual clock stands while the
// window keeps answering the host. Keys the window uses never reach the PC.
#include "host/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "host/gif/gif.h"
#include "host/png/png.h"
#include "host/program/program_call.h"
#include "pc/vga/vga.h"

namespace front {
namespace {

constexpr pc::Nanos heartbeatNs = 20 * pc::nsPerMs;
constexpr int64_t lagBeforeResyncNs = 100 * int64_t(pc::nsPerMs);
constexpr int64_t longestSleepNs = 100 * int64_t(pc::nsPerMs);
constexpr int64_t pausedPollNs = 20 * int64_t(pc::nsPerMs);
// Faster than real speed, the window shows at most this many frames a second.
constexpr int64_t fastPresentGapNs = int64_t(pc::nsPerSecond) / 75;

int64_t hostNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void hostSleepUntilNs(int64_t at) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at)));
}

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frameTexture = nullptr;  // the frame at its native size

    std::vector<uint32_t> shown;  // the pixels in frameTexture
    int shownWidth = 0, shownHeight = 0;
    uint64_t lastRenderCount = ~0ull;
    bool needPresent = true;
    bool fullscreen = false;

    std::set<int> held;       // host keys passed to the PC as pressed
    std::set<int> swallowed;  // Enter keys of Alt+Enter; their release is not passed on

    HostClock clock;
    int64_t wallAnchor = 0;
    pc::Nanos virtualAnchor = 0;
    int64_t lastPresentWall = 0;
    pc::Nanos lastServiceNs = 0;
    pc::EventId heartbeatId = 0;

    double chosenSpeed = 1;
    bool fastForward = false;  // F10 held
    bool paused = false;
    double speed = 1;  // what pacing uses now

    GifRecorder recorder;
    std::string recordingError;

    std::string programTitle;
    std::string title;
    std::string screenshotDir;
    WindowResult* result = nullptr;
};

WindowState* current = nullptr;

void destroyTexture(WindowState& s) {
    if (s.frameTexture) SDL_DestroyTexture(s.frameTexture);
    s.frameTexture = nullptr;
    s.shownWidth = s.shownHeight = 0;
}

void updatePicture(WindowState& s) {
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    // The renderer counts the frames it actually draws: no new drawing, no new picture,
    // and the comparison below is skipped.
    uint64_t renders = pc::vga::renderCount();
    if (renders == s.lastRenderCount && s.frameTexture) return;
    s.lastRenderCount = renders;
    if (frame.width <= 0 || frame.height <= 0) return;
    size_t count = size_t(frame.width) * size_t(frame.height);
    if (frame.pixels.size() < count) return;
    bool sameSize = frame.width == s.shownWidth && frame.height == s.shownHeight && s.frameTexture;
    if (sameSize && std::memcmp(s.shown.data(), frame.pixels.data(), count * sizeof(uint32_t)) == 0) return;
    if (!sameSize) {
        destroyTexture(s);
        s.frameTexture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           frame.width, frame.height);
        if (!s.frameTexture) return;
        SDL_SetTextureScaleMode(s.frameTexture, SDL_ScaleModeNearest);
        s.shownWidth = frame.width;
        s.shownHeight = frame.height;
    }
    s.shown.assign(frame.pixels.begin(), frame.pixels.begin() + std::ptrdiff_t(count));
    SDL_UpdateTexture(s.frameTexture, nullptr, s.shown.data(), frame.width * int(sizeof(uint32_t)));
    s.needPresent = true;
}

void present(WindowState& s) {
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(s.renderer, &outWidth, &outHeight);
    PictureRect r = pictureRect(outWidth, outHeight);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    if (!s.frameTexture || r.w <= 0 || r.h <= 0) {
        SDL_RenderClear(s.renderer);
    } else {
        SDL_Rect bars[2];
        int count = 0;
        if (r.x > 0) {
            bars[count++] = SDL_Rect{0, 0, r.x, outHeight};
            bars[count++] = SDL_Rect{r.x + r.w, 0, outWidth - r.x - r.w, outHeight};
        } else if (r.y > 0) {
            bars[count++] = SDL_Rect{0, 0, outWidth, r.y};
            bars[count++] = SDL_Rect{0, r.y + r.h, outWidth, outHeight - r.y - r.h};
        }
        if (count) SDL_RenderFillRects(s.renderer, bars, count);
        SDL_Rect target{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(s.renderer, s.frameTexture, nullptr, &target);
    }
    SDL_RenderPresent(s.renderer);
    s.needPresent = false;
    ++s.result->framesShown;
}

void updateTitle(WindowState& s) {
    std::string title = s.programTitle;
    if (s.paused) {
        title += " - paused (Pause resumes)";
    } else if (s.speed != 1) {
        char speed[32];
        std::snprintf(speed, sizeof speed, " - %gx speed", s.speed);
        title += speed;
    }
    if (s.recorder.recording())
        title += " - recording " + std::filesystem::path(s.recorder.path()).filename().string();
    if (title == s.title) return;
    s.title = title;
    SDL_SetWindowTitle(s.window, title.c_str());
}

// Pacing starts over from here: after a pause, a change of speed or a host that fell behind.
void anchorPacing(WindowState& s) {
    s.wallAnchor = s.clock.nowNs();
    s.virtualAnchor = pc::now();
}

void chooseSpeed(WindowState& s) {
    double speed = s.fastForward ? std::max(fastForwardSpeed, s.chosenSpeed) : s.chosenSpeed;
    if (speed != s.speed) {
        s.speed = speed;
        anchorPacing(s);
    }
    updateTitle(s);
}

void takeScreenshot(WindowState& s) {
    std::string path = nextScreenshotPath(s.screenshotDir);
    if (path.empty()) {
        std::fprintf(stderr, "screenshot not saved: VVSHOT00.PNG to VVSHOT99.PNG all exist\n");
        return;
    }
    errno = 0;
    if (writePng(path, pc::vga::captureFrame()))
        std::fprintf(stderr, "screenshot saved as %s\n", path.c_str());
    else
        std::fprintf(stderr, "screenshot not saved: cannot write '%s': %s\n", path.c_str(),
                     errno ? std::strerror(errno) : "write error");
}

bool startRecording(WindowState& s, const std::string& path, bool replace, std::string& error) {
    if (!s.recorder.start(path, pc::now(), error, replace)) return false;
    s.recorder.offer(pc::vga::captureFrame(), pc::now());
    updateTitle(s);
    return true;
}

void stopRecording(WindowState& s) {
    if (!s.recorder.recording()) return;
    std::string path = s.recorder.path();
    std::string error;
    if (s.recorder.stop(pc::now(), error)) {
        std::fprintf(stderr, "recording saved as %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "recording not saved: %s\n", error.c_str());
        if (s.recordingError.empty()) s.recordingError = error;
    }
    updateTitle(s);
}

void toggleRecording(WindowState& s) {
    if (s.recorder.recording()) {
        stopRecording(s);
        return;
    }
    std::string path = nextRecordingPath(s.screenshotDir);
    std::string error;
    if (path.empty())
        std::fprintf(stderr, "not recording: VVREC00.GIF to VVREC99.GIF all exist\n");
    else if (startRecording(s, path, false, error))
        std::fprintf(stderr, "recording to %s (F11 stops)\n", path.c_str());
    else
        std::fprintf(stderr, "not recording: %s\n", error.c_str());
}

void toggleFullscreen(WindowState& s) {
    s.fullscreen = !s.fullscreen;
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.needPresent = true;
}

void releaseHeldKeys(WindowState& s) {
    for (int scancode : s.held)
        if (auto key = pcKeyForScancode(scancode)) pc::keyboard::release(*key);
    s.held.clear();
}

void togglePause(WindowState& s) {
    s.paused = !s.paused;
    // Keys held into a pause are let go: nothing reaches the program while it stands.
    if (s.paused) releaseHeldKeys(s);
    anchorPacing(s);
    updateTitle(s);
}

// The keys the window keeps for itself; true when the key was one of them.
bool windowKey(WindowState& s, const SDL_KeyboardEvent& e) {
    int scancode = e.keysym.scancode;
    bool down = e.type == SDL_KEYDOWN;
    bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    bool own = scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_F10 || scancode == SDL_SCANCODE_F11 ||
               scancode == SDL_SCANCODE_F12 || (down && enter && (e.keysym.mod & KMOD_ALT));
    if (!own) return false;
    if (!down) {  // Pause, F10, F11 or F12 let go
        if (scancode == SDL_SCANCODE_F10) {
            s.fastForward = false;
            chooseSpeed(s);
        }
        return true;
    }
    if (enter) s.swallowed.insert(scancode);  // Alt+Enter: the Enter's release stays here too
    if (scancode == SDL_SCANCODE_F10) {
        s.fastForward = true;
        chooseSpeed(s);
    }
    if (e.repeat) return true;
    switch (scancode) {
        case SDL_SCANCODE_PAUSE: togglePause(s); break;
        case SDL_SCANCODE_F11: toggleRecording(s); break;
        case SDL_SCANCODE_F12: takeScreenshot(s); break;
        case SDL_SCANCODE_F10: break;
        default: toggleFullscreen(s); break;
    }
    return true;
}

void handleKey(WindowState& s, const SDL_KeyboardEvent& e) {
    if (windowKey(s, e)) return;
    int scancode = e.keysym.scancode;
    if (e.type == SDL_KEYDOWN) {
        if (s.paused) return;
        auto key = pcKeyForScancode(scancode);
        if (!key) return;
        // Host key repeat arrives as repeated make codes, as the keyboard's typematic sends them.
        s.held.insert(scancode);
        pc::keyboard::press(*key);
        return;
    }
    if (s.swallowed.erase(scancode)) return;
    if (!s.held.erase(scancode)) return;
    if (auto key = pcKeyForScancode(scancode)) pc::keyboard::release(*key);
}

void pumpEvents(WindowState& s) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                pc::requestStop();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(s, e.key);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    releaseHeldKeys(s);
                    if (s.fastForward) {
                        s.fastForward = false;
                        chooseSpeed(s);
                    }
                }
                s.needPresent = true;
                break;
            case SDL_RENDER_DEVICE_RESET:
                destroyTexture(s);  // textures are gone with the device; the next frame rebuilds them
                s.lastRenderCount = ~0ull;
                s.needPresent = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
                s.needPresent = true;
                break;
            default:
                break;
        }
    }
}

// While paused the machine stands inside this call; the window keeps taking events.
void holdWhilePaused(WindowState& s) {
    while (s.paused && !pc::stopRequested()) {
        if (s.needPresent) present(s);
        s.clock.sleepUntilNs(s.clock.nowNs() + pausedPollNs);
        pumpEvents(s);
    }
    anchorPacing(s);
}

// Sleeps until the wall clock reaches the virtual clock divided by the speed; a host that
// fell behind (or a virtual leap) moves the anchors instead of trying to catch up.
void pace(WindowState& s) {
    int64_t wallNow = s.clock.nowNs();
    auto ahead = int64_t(double(pc::now() - s.virtualAnchor) / s.speed);
    int64_t target = s.wallAnchor + ahead;
    if (target > wallNow) {
        if (target - wallNow > int64_t(double(longestSleepNs) / std::min(s.speed, 1.0))) {
            s.clock.sleepUntilNs(wallNow + longestSleepNs);
            anchorPacing(s);
        } else {
            s.clock.sleepUntilNs(target);
        }
    } else if (wallNow - target > lagBeforeResyncNs) {
        anchorPacing(s);
    }
}

void service(WindowState& s) {
    s.lastServiceNs = pc::now();
    ++s.result->services;
    if (s.recorder.recording()) s.recorder.offer(pc::vga::captureFrame(), pc::now());
    pumpEvents(s);
    if (s.paused) holdWhilePaused(s);
    // Above real speed more frames come than a screen shows; the newest is taken when due.
    int64_t wallNow = s.clock.nowNs();
    if (s.speed <= 1 || wallNow - s.lastPresentWall >= fastPresentGapNs) {
        updatePicture(s);
        if (s.needPresent) {
            present(s);
            s.lastPresentWall = wallNow;
        }
    }
    pace(s);
}

void onRetrace() {
    if (current) service(*current);
}

void heartbeat() {
    if (!current) return;
    if (pc::now() - current->lastServiceNs >= heartbeatNs) service(*current);
    current->heartbeatId = pc::schedule(pc::now() + heartbeatNs, heartbeat);
}

// True for an OpenGL renderer drawn by the CPU (llvmpipe, softpipe, swrast).
bool softwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned glRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(glRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

SDL_Renderer* createRenderer(SDL_Window* window) {
    bool userChoice = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !userChoice && softwareOpenGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        // The software renderer's window surface would otherwise go through that same GL.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

void closeWindow(WindowState& s) {
    destroyTexture(s);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

PictureRect pictureRect(int windowWidth, int windowHeight) {
    PictureRect r;
    if (windowWidth <= 0 || windowHeight <= 0) return r;
    if (int64_t(windowWidth) * 3 >= int64_t(windowHeight) * 4) {
        r.h = windowHeight;
        r.w = int(int64_t(windowHeight) * 4 / 3);
    } else {
        r.w = windowWidth;
        r.h = int(int64_t(windowWidth) * 3 / 4);
    }
    r.x = (windowWidth - r.w) / 2;
    r.y = (windowHeight - r.h) / 2;
    return r;
}

std::string nextScreenshotPath(const std::string& folder) {
    for (int n = 0; n < 100; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "VVSHOT%02d.PNG", n);
        std::filesystem::path p = std::filesystem::path(folder) / name;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec) && !ec) return p.string();
    }
    return {};
}

std::string windowTitle() { return current ? current->title : std::string(); }

namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// SDL's drivers that show nothing: it falls back to them when no display answers.
bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A display SDL can show a window on: X11 or Wayland, or a video driver chosen by hand.
bool hostHasDisplay() {
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY") || environmentSet("SDL_VIDEODRIVER");
}

void failWithoutWindow(WindowResult& result, const std::string& error) {
    result.ok = false;
    result.noWindow = true;
    result.error = error;
}

// SDL's video on a display that shows something; false with the reason in `result`.
bool startVideo(WindowResult& result) {
    // Without a display SDL falls back to drivers that show nothing (or waits on them), and
    // the program would run unseen until killed.
    if (!hostHasDisplay()) {
        failWithoutWindow(result, "cannot open a window (no display)");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failWithoutWindow(result, std::string("cannot open a window (") + SDL_GetError() + ")");
        return false;
    }
    // A display that does not answer (DISPLAY naming no server) leaves SDL on a driver that
    // shows nothing; only a driver chosen by hand (SDL_VIDEODRIVER=dummy) may be one.
    if (!environmentSet("SDL_VIDEODRIVER") && showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        failWithoutWindow(result, "cannot open a window (no display answers)");
        return false;
    }
    return true;
}

// The window state from the options: where screenshots go, the host clock, the speed, the title.
void takeOptions(WindowState& s, const WindowOptions& options) {
    s.screenshotDir = options.screenshotDir;
    s.fullscreen = options.fullscreen;
    s.clock = options.clock;
    if (!s.clock.nowNs) s.clock.nowNs = hostNowNs;
    if (!s.clock.sleepUntilNs) s.clock.sleepUntilNs = hostSleepUntilNs;
    s.chosenSpeed = std::isfinite(options.speed) ? std::clamp(options.speed, slowestSpeed, fastestSpeed) : 1.0;
    s.speed = s.chosenSpeed;
    for (char c : options.programName) s.programTitle += char(std::toupper(static_cast<unsigned char>(c)));
}

// The window at its scale and its renderer; false with the reason in the result.
bool openWindow(WindowState& s, int scale) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.window = SDL_CreateWindow(s.programTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                                240 * scale, flags);
    if (s.window) s.renderer = createRenderer(s.window);
    if (!s.window || !s.renderer) {
        failWithoutWindow(*s.result, std::string("cannot open a window (") + SDL_GetError() + ")");
        closeWindow(s);
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, 320, 240);
    return true;
}

// The machine booted with the window serving it at every retrace and heartbeat, recording
// from the start when asked; false (the window closed) when the recording cannot start.
bool startServing(WindowState& s, const WindowOptions& options) {
    pc::boot(options.boot);
    current = &s;
    if (!options.recordPath.empty()) {
        std::string error;
        if (!startRecording(s, options.recordPath, true, error)) {
            current = nullptr;
            closeWindow(s);
            s.result->ok = false;
            s.result->error = error;
            return false;
        }
    }
    updateTitle(s);
    pc::vga::setRetraceListener(onRetrace);
    anchorPacing(s);
    s.lastPresentWall = s.wallAnchor;
    s.lastServiceNs = pc::now();
    s.heartbeatId = pc::schedule(pc::now() + heartbeatNs, heartbeat);
    present(s);
    return true;
}

void stopServing(WindowState& s) {
    stopRecording(s);
    pc::vga::setRetraceListener(nullptr);
    pc::cancel(s.heartbeatId);
    current = nullptr;
    closeWindow(s);
}

}  // namespace

WindowResult runWindow(ProgramEntry entry, const WindowOptions& options) {
    WindowResult result;
    if (!startVideo(result)) return result;
    WindowState s;
    s.result = &result;
    takeOptions(s, options);
    if (!openWindow(s, std::clamp(options.scale, 1, largestWindowScale))) return result;
    if (!startServing(s, options)) return result;

    ProgramArguments args(options.programName, options.boot.dos.currentDrive, options.programArgs);
    ProgramOutcome outcome = callProgram(entry, args);
    stopServing(s);

    result.programEnded = outcome.ended;
    result.exitCode = outcome.exitCode;
    if (!outcome.failure.empty()) {
        result.ok = false;
        result.error = outcome.failure;
    } else if (!s.recordingError.empty()) {
        result.ok = false;
        result.error = s.recordingError;
    }
    return result;
}

int runWindowFromOptions(const char* programName, ProgramEntry entry, const HostOptions& options,
                         const char* otherWays) {
    WindowOptions window;
    window.programName = programName;
    window.boot = bootConfigFor(options);
    window.programArgs = options.programArgs;
    if (options.scale) window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.speed = options.speed;
    window.recordPath = options.recordPath;
    WindowResult result = runWindow(entry, window);
    if (result.noWindow) {
        std::fprintf(stderr, "%s: %s: use %s\n", programName, result.error.c_str(), otherWays);
        return 1;
    }
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", programName, result.error.c_str());
        return 2;
    }
    return result.exitCode;
}

}  // namespace front
