// The SDL2 window. Everything happens on the program's thread inside machine events: at
// each vertical retrace (or a 20 ms heartbeat when the VGA sends none) the window takes
// the frame, uploads it when it changed, presents when something changed, passes host
// keys to the PC keyboard and sleeps until the wall clock reaches the virtual clock.
//
// Scaling: the picture is the largest 4:3 rectangle in the window. The frame is first
// enlarged by whole numbers with square pixels, then smoothed down to that rectangle,
// so lines stay even; when the rectangle is a whole multiple of the frame that second
// step is exact and the picture is a plain integer scale.
#include "front/window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "front/png.h"
#include "front/program_call.h"
#include "pc/vga.h"

namespace front {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr pc::Nanos heartbeatNs = 20 * pc::nsPerMs;
constexpr auto lagBeforeResync = std::chrono::milliseconds(100);
constexpr auto longestSleep = std::chrono::milliseconds(100);
constexpr int largestTextureSide = 4096;

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frameTexture = nullptr;  // the frame at its native size
    SDL_Texture* scaledTexture = nullptr;  // the frame enlarged by whole numbers
    int scaledWidth = 0, scaledHeight = 0;

    std::vector<uint32_t> shown;  // the pixels in frameTexture
    int shownWidth = 0, shownHeight = 0;
    uint64_t lastRenderCount = ~0ull;
    bool needPresent = true;
    bool fullscreen = false;

    std::set<int> held;       // host keys passed to the PC as pressed
    std::set<int> swallowed;  // host keys the window used; their release is not passed on

    WallClock::time_point wallAnchor;
    pc::Nanos virtualAnchor = 0;
    pc::Nanos lastServiceNs = 0;
    pc::EventId heartbeatId = 0;

    std::string screenshotDir;
    WindowResult* result = nullptr;
};

WindowState* current = nullptr;

void destroyTextures(WindowState& s) {
    if (s.scaledTexture) SDL_DestroyTexture(s.scaledTexture);
    if (s.frameTexture) SDL_DestroyTexture(s.frameTexture);
    s.scaledTexture = s.frameTexture = nullptr;
    s.scaledWidth = s.scaledHeight = 0;
    s.shownWidth = s.shownHeight = 0;
}

void updatePicture(WindowState& s) {
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    // The renderer counts the frames it actually draws: no new drawing, no new picture,
    // and the comparison below (the costliest part of a waiting program's frame) is skipped.
    uint64_t renders = pc::vga::renderCount();
    if (renders == s.lastRenderCount && s.frameTexture) return;
    s.lastRenderCount = renders;
    if (frame.width <= 0 || frame.height <= 0) return;
    size_t count = size_t(frame.width) * size_t(frame.height);
    if (frame.pixels.size() < count) return;
    bool sameSize = frame.width == s.shownWidth && frame.height == s.shownHeight && s.frameTexture;
    if (sameSize && std::memcmp(s.shown.data(), frame.pixels.data(), count * sizeof(uint32_t)) == 0) return;
    if (!sameSize) {
        destroyTextures(s);
        s.frameTexture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           frame.width, frame.height);
        if (!s.frameTexture) return;
        s.shownWidth = frame.width;
        s.shownHeight = frame.height;
    }
    s.shown.assign(frame.pixels.begin(), frame.pixels.begin() + std::ptrdiff_t(count));
    SDL_UpdateTexture(s.frameTexture, nullptr, s.shown.data(), frame.width * int(sizeof(uint32_t)));
    s.needPresent = true;
}

void drawPicture(WindowState& s) {
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(s.renderer, &outWidth, &outHeight);
    PictureRect r = pictureRect(outWidth, outHeight);
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Rect target{r.x, r.y, r.w, r.h};
    int kx = std::max(1, (r.w + s.shownWidth - 1) / s.shownWidth);
    int ky = std::max(1, (r.h + s.shownHeight - 1) / s.shownHeight);
    bool exact = r.w == kx * s.shownWidth && r.h == ky * s.shownHeight;
    bool tooLarge = kx * s.shownWidth > largestTextureSide || ky * s.shownHeight > largestTextureSide;
    if (exact || (kx == 1 && ky == 1) || tooLarge || !SDL_RenderTargetSupported(s.renderer)) {
        SDL_SetTextureScaleMode(s.frameTexture, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(s.renderer, s.frameTexture, nullptr, &target);
        return;
    }
    if (!s.scaledTexture || s.scaledWidth != kx * s.shownWidth || s.scaledHeight != ky * s.shownHeight) {
        if (s.scaledTexture) SDL_DestroyTexture(s.scaledTexture);
        s.scaledWidth = kx * s.shownWidth;
        s.scaledHeight = ky * s.shownHeight;
        s.scaledTexture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                            s.scaledWidth, s.scaledHeight);
        if (!s.scaledTexture) {
            s.scaledWidth = s.scaledHeight = 0;
            SDL_SetTextureScaleMode(s.frameTexture, SDL_ScaleModeLinear);
            SDL_RenderCopy(s.renderer, s.frameTexture, nullptr, &target);
            return;
        }
        SDL_SetTextureScaleMode(s.scaledTexture, SDL_ScaleModeLinear);
    }
    SDL_SetTextureScaleMode(s.frameTexture, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(s.renderer, s.scaledTexture);
    SDL_RenderCopy(s.renderer, s.frameTexture, nullptr, nullptr);
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_RenderCopy(s.renderer, s.scaledTexture, nullptr, &target);
}

void present(WindowState& s) {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    if (s.frameTexture) drawPicture(s);
    SDL_RenderPresent(s.renderer);
    s.needPresent = false;
    ++s.result->framesShown;
}

void takeScreenshot(WindowState& s) {
    std::string path = nextScreenshotPath(s.screenshotDir);
    if (path.empty()) {
        std::fprintf(stderr, "screenshot not saved: VVSHOT00.PNG to VVSHOT99.PNG all exist\n");
        return;
    }
    if (writePng(path, pc::vga::captureFrame()))
        std::fprintf(stderr, "screenshot saved as %s\n", path.c_str());
    else
        std::fprintf(stderr, "screenshot not saved: cannot write %s\n", path.c_str());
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

void handleKey(WindowState& s, const SDL_KeyboardEvent& e) {
    int scancode = e.keysym.scancode;
    if (e.type == SDL_KEYDOWN) {
        if (scancode == SDL_SCANCODE_F12) {
            s.swallowed.insert(scancode);
            if (!e.repeat) takeScreenshot(s);
            return;
        }
        bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
        if (enter && (e.keysym.mod & KMOD_ALT)) {
            s.swallowed.insert(scancode);
            if (!e.repeat) toggleFullscreen(s);
            return;
        }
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
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseHeldKeys(s);
                s.needPresent = true;
                break;
            case SDL_RENDER_DEVICE_RESET:
                destroyTextures(s);  // textures are gone with the device; the next frame rebuilds them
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

// Sleeps until the wall clock reaches the virtual clock; a host that fell behind (or a
// virtual leap) moves the anchors instead of trying to catch up.
void pace(WindowState& s) {
    auto wallNow = WallClock::now();
    pc::Nanos virtualNow = pc::now();
    auto target = s.wallAnchor + std::chrono::nanoseconds(virtualNow - s.virtualAnchor);
    if (target > wallNow) {
        if (target - wallNow > longestSleep) {
            std::this_thread::sleep_for(longestSleep);
            s.wallAnchor = WallClock::now();
            s.virtualAnchor = virtualNow;
        } else {
            std::this_thread::sleep_until(target);
        }
    } else if (wallNow - target > lagBeforeResync) {
        s.wallAnchor = wallNow;
        s.virtualAnchor = virtualNow;
    }
}

void service(WindowState& s) {
    s.lastServiceNs = pc::now();
    ++s.result->services;
    updatePicture(s);
    pumpEvents(s);
    if (s.needPresent) present(s);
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

void closeWindow(WindowState& s) {
    destroyTextures(s);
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

WindowResult runWindow(ProgramEntry entry, const WindowOptions& options) {
    WindowResult result;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        result.ok = false;
        result.error = std::string("cannot open a window (") + SDL_GetError() + "); --headless runs without one";
        return result;
    }
    WindowState s;
    s.result = &result;
    s.screenshotDir = options.screenshotDir;
    s.fullscreen = options.fullscreen;
    int scale = std::clamp(options.scale, 1, largestWindowScale);
    std::string title;
    for (char c : options.programName) title += char(std::toupper(static_cast<unsigned char>(c)));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
                                flags);
    if (s.window) {
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
        if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.window || !s.renderer) {
        result.ok = false;
        result.error = std::string("cannot open a window (") + SDL_GetError() + ")";
        closeWindow(s);
        return result;
    }
    SDL_SetWindowMinimumSize(s.window, 320, 240);

    pc::boot(options.boot);
    current = &s;
    pc::vga::setRetraceListener(onRetrace);
    s.wallAnchor = WallClock::now();
    s.virtualAnchor = pc::now();
    s.lastServiceNs = pc::now();
    s.heartbeatId = pc::schedule(pc::now() + heartbeatNs, heartbeat);
    present(s);

    ProgramArguments args(options.programName, options.boot.dos.currentDrive, options.programArgs);
    ProgramOutcome outcome = callProgram(entry, args);

    pc::vga::setRetraceListener(nullptr);
    pc::cancel(s.heartbeatId);
    current = nullptr;
    closeWindow(s);

    result.programEnded = outcome.ended;
    result.exitCode = outcome.exitCode;
    if (!outcome.failure.empty()) {
        result.ok = false;
        result.error = outcome.failure;
    }
    return result;
}

}  // namespace front
