// The SDL2 window: key translation, picture placement, screenshots, and whole runs
// under SDL's dummy video driver (set here unless the environment names another).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/gif/gif_decode.h"
#include "host/window/window.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/keyboard/keyboard.h"
#include "support/test_machine.h"

using pc::Nanos;
using pc::nsPerMs;
using pc::nsPerSecond;

namespace {

// Pairs an SDL scancode with the keyByName name of the PC key it should become.
struct ScancodeCase {
    SDL_Scancode scancode;
    const char* keyName;
};

// The ASSERT on keyByName stops a misspelt table name from passing as an empty expectation.
TEST(WindowKeys, HostKeysBecomeTheNamedPcKeys) {
    const ScancodeCase cases[] = {
        {SDL_SCANCODE_ESCAPE, "Esc"},       {SDL_SCANCODE_RETURN, "Enter"},     {SDL_SCANCODE_BACKSPACE, "Backspace"},
        {SDL_SCANCODE_TAB, "Tab"},          {SDL_SCANCODE_SPACE, "Space"},      {SDL_SCANCODE_MINUS, "-"},
        {SDL_SCANCODE_EQUALS, "="},         {SDL_SCANCODE_LEFTBRACKET, "["},    {SDL_SCANCODE_RIGHTBRACKET, "]"},
        {SDL_SCANCODE_BACKSLASH, "\\"},     {SDL_SCANCODE_SEMICOLON, ";"},      {SDL_SCANCODE_APOSTROPHE, "'"},
        {SDL_SCANCODE_GRAVE, "`"},          {SDL_SCANCODE_COMMA, ","},          {SDL_SCANCODE_PERIOD, "."},
        {SDL_SCANCODE_SLASH, "/"},          {SDL_SCANCODE_CAPSLOCK, "CapsLock"}, {SDL_SCANCODE_F11, "F11"},
        {SDL_SCANCODE_F12, "F12"},          {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
        {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
        {SDL_SCANCODE_LCTRL, "Ctrl"},       {SDL_SCANCODE_LSHIFT, "Shift"},     {SDL_SCANCODE_RSHIFT, "RShift"},
        {SDL_SCANCODE_LALT, "Alt"},         {SDL_SCANCODE_RCTRL, "RCtrl"},      {SDL_SCANCODE_RALT, "RAlt"},
        // Grey keys: E0-prefixed.
        {SDL_SCANCODE_INSERT, "Insert"},    {SDL_SCANCODE_DELETE, "Delete"},    {SDL_SCANCODE_HOME, "Home"},
        {SDL_SCANCODE_END, "End"},          {SDL_SCANCODE_PAGEUP, "PgUp"},      {SDL_SCANCODE_PAGEDOWN, "PgDn"},
        {SDL_SCANCODE_UP, "Up"},            {SDL_SCANCODE_DOWN, "Down"},        {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_RIGHT, "Right"},      {SDL_SCANCODE_KP_DIVIDE, "KP/"},    {SDL_SCANCODE_KP_ENTER, "KPEnter"},
        // The keypad stays the keypad.
        {SDL_SCANCODE_KP_MULTIPLY, "KP*"},  {SDL_SCANCODE_KP_MINUS, "KP-"},     {SDL_SCANCODE_KP_PLUS, "KP+"},
        {SDL_SCANCODE_KP_0, "KP0"},         {SDL_SCANCODE_KP_1, "KP1"},         {SDL_SCANCODE_KP_2, "KP2"},
        {SDL_SCANCODE_KP_3, "KP3"},         {SDL_SCANCODE_KP_4, "KP4"},         {SDL_SCANCODE_KP_5, "KP5"},
        {SDL_SCANCODE_KP_6, "KP6"},         {SDL_SCANCODE_KP_7, "KP7"},         {SDL_SCANCODE_KP_8, "KP8"},
        {SDL_SCANCODE_KP_9, "KP9"},         {SDL_SCANCODE_KP_PERIOD, "KP."},
    };
    for (const auto& c : cases) {
        auto expected = pc::keyboard::keyByName(c.keyName);
        ASSERT_TRUE(expected) << c.keyName;
        auto got = front::pcKeyForScancode(c.scancode);
        ASSERT_TRUE(got) << c.keyName;
        EXPECT_EQ(*got, *expected) << c.keyName;
    }
    // Letters, digits and F1-F10 by their names.
    for (int i = 0; i < 26; ++i) {
        char name[2] = {char('A' + i), 0};
        EXPECT_EQ(front::pcKeyForScancode(SDL_SCANCODE_A + i), pc::keyboard::keyByName(name)) << name;
    }
    for (int i = 0; i < 10; ++i) {
        // SDL orders the digits 1-9 then 0, so i == 9 maps to the name "0".
        char name[2] = {char(i == 9 ? '0' : '1' + i), 0};
        EXPECT_EQ(front::pcKeyForScancode(SDL_SCANCODE_1 + i), pc::keyboard::keyByName(name)) << name;
    }
    for (int i = 0; i < 10; ++i) {
        std::string name = "F" + std::to_string(i + 1);
        EXPECT_EQ(front::pcKeyForScancode(SDL_SCANCODE_F1 + i), pc::keyboard::keyByName(name)) << name;
    }
    // The unknown key, a media key, and the out-of-range values -1 and 100000 must all give no
    // key.
    EXPECT_FALSE(front::pcKeyForScancode(SDL_SCANCODE_UNKNOWN));
    EXPECT_FALSE(front::pcKeyForScancode(SDL_SCANCODE_AUDIOPLAY));
    EXPECT_FALSE(front::pcKeyForScancode(-1));
    EXPECT_FALSE(front::pcKeyForScancode(100000));
}

// For 1920×1080 the height limits the size: the width is 1080 × 4 / 3 = 1440 and x = (1920 - 1440)
// / 2 = 240. For 800×800 the width limits it to 800×600, with y = 100. For 321×240, 320 is used
// and x is 0. Zero or negative sizes give an empty rectangle.
TEST(WindowPicture, LargestCentredFourByThreeRectangle) {
    struct Case {
        int w, h;
        front::PictureRect r;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},     {1920, 1080, {240, 0, 1440, 1080}}, {800, 800, {0, 100, 800, 600}},
        {1280, 960, {0, 0, 1280, 960}},   {321, 240, {0, 0, 320, 240}},       {0, 0, {0, 0, 0, 0}},
        {-5, 100, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        front::PictureRect r = front::pictureRect(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    }
}

TEST(WindowScreenshots, NumberedWithoutOverwriting) {
    testsupport::TempFolder folder;
    namespace fs = std::filesystem;
    // Only the file name is compared, because the folder comes from TempFolder.
    EXPECT_EQ(fs::path(front::nextScreenshotPath(folder.path())).filename(), "VVSHOT00.PNG");
    folder.write("VVSHOT00.PNG", "x");
    folder.write("VVSHOT01.PNG", "x");
    EXPECT_EQ(fs::path(front::nextScreenshotPath(folder.path())).filename(), "VVSHOT02.PNG");
    // Once VVSHOT00 to VVSHOT99 all exist, no name is left and the result is an empty string.
    for (int n = 0; n < 100; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "VVSHOT%02d.PNG", n);
        folder.write(name, "x");
    }
    EXPECT_EQ(front::nextScreenshotPath(folder.path()), "");
}

// Whole runs in a window.
std::vector<uint16_t> keyWords;

// BIOS INT 16h with AH = 0 waits for a key and returns the scan code in AH and the character in
// AL; 0x011B is Esc.
uint16_t readKey() {
    pc::Regs r;
    r.ax = 0x0000;
    pc::intr(0x16, r);
    return r.ax;
}

// Writes "WINDOW" to text memory as character/attribute pairs. It then idles through 300 ms of
// virtual time and returns 4, which the test expects as the exit code.
int showsTextForAWhile(int, char**) {
    const char text[] = "WINDOW";
    for (int i = 0; text[i]; ++i) {
        pc::pokeb(0xB800, uint16_t(i * 2), uint8_t(text[i]));
        pc::pokeb(0xB800, uint16_t(i * 2 + 1), 0x1E);
    }
    Nanos until = pc::now() + 300 * nsPerMs;
    while (pc::now() < until) pc::idle();
    return 4;
}

// Set when the program starts, so the test can measure how much virtual time passed before closing
// took effect.
Nanos closingProgramStart = 0;

// This never returns by itself. Only the SDL_QUIT, scheduled 100 ms into virtual time, can end the
// run, so programEnded must be false.
int runsUntilClosed(int, char**) {
    closingProgramStart = pc::now();
    pc::schedule(pc::now() + 100 * nsPerMs, [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    for (;;) pc::idle();
}

// sym comes from SDL_GetKeyFromScancode and mod carries the modifier state, so Alt+Enter looks to
// the window as it would from a real keyboard.
void pushKey(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Reads keys that the host "types" until Esc.
int readsHostKeys(int, char**) {
    // All of these are pushed in one callback at 50 ms. The window sees them in this order, and
    // only Up, KP8, A and Esc should reach the program.
    pc::schedule(pc::now() + 50 * nsPerMs, [] {
        pushKey(SDL_SCANCODE_UP, true);
        pushKey(SDL_SCANCODE_UP, false);
        pushKey(SDL_SCANCODE_KP_8, true);
        pushKey(SDL_SCANCODE_KP_8, false);
        pushKey(SDL_SCANCODE_F12, true);  // a screenshot, not a key for the program
        pushKey(SDL_SCANCODE_F12, false);
        pushKey(SDL_SCANCODE_LALT, true, KMOD_LALT);
        pushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);  // fullscreen toggle, not a key either
        pushKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
        pushKey(SDL_SCANCODE_LALT, false);
        pushKey(SDL_SCANCODE_A, true);
        pushKey(SDL_SCANCODE_A, false);
        pushKey(SDL_SCANCODE_ESCAPE, true);
        pushKey(SDL_SCANCODE_ESCAPE, false);
    });
    for (;;) {
        uint16_t word = readKey();
        keyWords.push_back(word);
        // 0x011B is Esc, which ends the program with code 0.
        if (word == 0x011B) return 0;
    }
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps any SDL_VIDEODRIVER already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        keyWords.clear();
        options.programName = "wintest";
        // Drive C and the screenshot folder both point at the temp folder, so F12 shots can be
        // checked there.
        options.boot.dos.drives = {{'C', folder.path()}};
        options.screenshotDir = folder.path();
    }
    testsupport::TempFolder folder;
    front::WindowOptions options;
};

// The pacing itself is checked against a fake wall clock below (FakeClock).
TEST_F(Window, OpensRunsAProgramAndCloses) {
    front::WindowResult result = front::runWindow(showsTextForAWhile, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.programEnded);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_GE(result.framesShown, 1u);
    // At least 10 services are expected in the 300 ms of virtual time the program idles.
    EXPECT_GE(result.services, 10u);  // 300 ms of frames
}

TEST_F(Window, ClosingTheWindowStopsTheProgram) {
    front::WindowResult result = front::runWindow(runsUntilClosed, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.programEnded);
    // Closing must take effect at least 100 ms and less than 200 ms after the program started.
    EXPECT_GE(pc::now() - closingProgramStart, 100 * nsPerMs);
    EXPECT_LT(pc::now() - closingProgramStart, 200 * nsPerMs);
}

TEST_F(Window, HostKeysReachTheProgramButTheWindowKeepsItsOwn) {
    front::WindowResult result = front::runWindow(readsHostKeys, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.programEnded);
    // Exactly four words are expected: the Alt press, F12 and Alt+Enter produce none.
    ASSERT_EQ(keyWords.size(), 4u);
    // Only the scan code is checked for Up.
    EXPECT_EQ(keyWords[0] >> 8, 0x48);  // Up
    // This is scan code 0x48 with the character '8', because NumLock is on.
    EXPECT_EQ(keyWords[1], 0x4838);      // keypad 8 with the BIOS's NumLock on
    EXPECT_EQ(keyWords[2], 0x1E61);      // a: Alt+Enter and F12 stayed with the window
    EXPECT_EQ(keyWords[3], 0x011B);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.path()) / "VVSHOT00.PNG"));
}

TEST_F(Window, AScaleOutsideTheRangeStillOpens) {
    // Only a successful open is checked for this out-of-range scale.
    options.scale = 99;
    front::WindowResult result = front::runWindow(showsTextForAWhile, options);
    EXPECT_TRUE(result.ok) << result.error;
}

// Full screen and back at every scale: the window's size as SDL records it is the size
// the display gives it, and the whole picture shows, letterboxed, in the largest 4:3
// rectangle. Under SDL's dummy driver full screen is the dummy display (1024 x 768); run
// under an X server without a window manager with
// xvfb-run -a env SDL_VIDEODRIVER=x11 test_window_window --gtest_filter='*FullScreen*'
std::vector<front::WindowView> views;

// The Alt+Enter sequence the window takes as a full-screen toggle: Alt down, Enter down and up
// with KMOD_LALT held, then Alt up.
void toggleFullscreenKeys() {
    pushKey(SDL_SCANCODE_LALT, true, KMOD_LALT);
    pushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    pushKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    pushKey(SDL_SCANCODE_LALT, false);
}

// If windowView reports no view, nothing is stored, and the tests' count checks fail.
void takeView() {
    front::WindowView view;
    if (front::windowView(view)) views.push_back(view);
}

// Every cell of the text screen a blank on blue: the whole frame is one colour.
void fillBlueScreen() {
    // 80 × 25 = 2000 cells, each a blank with attribute 0x11. With blue on blue, every pixel of
    // the frame is 0x0000AA.
    for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
        pc::pokeb(0xB800, uint16_t(cell * 2), ' ');
        pc::pokeb(0xB800, uint16_t(cell * 2 + 1), 0x11);
    }
}

// A screen of blue cells, full screen toggled twice.
int bluePictureWithTwoToggles(int, char**) {
    // The timeline is a windowed view at 100 ms, a toggle at 150, a full-screen view at 400, a
    // toggle back at 450, and a windowed view at 700. The 250 ms gaps let each switch settle
    // before the next view.
    fillBlueScreen();
    pc::schedule(pc::now() + 100 * nsPerMs, takeView);
    pc::schedule(pc::now() + 150 * nsPerMs, toggleFullscreenKeys);
    pc::schedule(pc::now() + 400 * nsPerMs, takeView);
    pc::schedule(pc::now() + 450 * nsPerMs, toggleFullscreenKeys);
    pc::schedule(pc::now() + 700 * nsPerMs, takeView);
    Nanos until = pc::now() + 800 * nsPerMs;
    while (pc::now() < until) pc::idle();
    return 0;
}

// Counts the pixels of the view that are not as the picture placed by pictureRect shows
// them: blue inside the rectangle, black outside.
int misplacedPixels(const front::WindowView& view) {
    // The expected rectangle comes from the same pictureRect, using the output size of the view.
    front::PictureRect r = front::pictureRect(view.outputWidth, view.outputHeight);
    int wrong = 0;
    for (int y = 0; y < view.outputHeight; ++y)
        for (int x = 0; x < view.outputWidth; ++x) {
            bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            // The top byte is masked off so only RGB is compared.
            uint32_t pixel = view.pixels[size_t(y) * size_t(view.outputWidth) + size_t(x)] & 0xFFFFFF;
            wrong += pixel != (inside ? 0x0000AAu : 0u);
        }
    return wrong;
}

// Started in full screen (--fullscreen), then Alt+Enter once: the window at its scale.
int bluePictureWithOneToggle(int, char**) {
    // The run starts full screen. It takes a view at 100 ms, toggles at 150, and takes a windowed
    // view at 400.
    fillBlueScreen();
    pc::schedule(pc::now() + 100 * nsPerMs, takeView);
    pc::schedule(pc::now() + 150 * nsPerMs, toggleFullscreenKeys);
    pc::schedule(pc::now() + 400 * nsPerMs, takeView);
    Nanos until = pc::now() + 500 * nsPerMs;
    while (pc::now() < until) pc::idle();
    return 0;
}

TEST_F(Window, StartedInFullScreenAltEnterGivesTheWindowItsScale) {
    options.scale = 2;
    options.fullscreen = true;
    views.clear();
    front::WindowResult result = front::runWindow(bluePictureWithOneToggle, options);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(views.size(), 2u);
    EXPECT_TRUE(views[0].fullscreen);
    EXPECT_FALSE(views[1].fullscreen);
    for (const front::WindowView& v : views) {
        EXPECT_EQ(v.width, v.hostWidth);
        EXPECT_EQ(v.height, v.hostHeight);
        EXPECT_EQ(misplacedPixels(v), 0);
    }
    // Leaving full screen restores 320×240 times scale 2.
    EXPECT_EQ(views[1].width, 640);
    EXPECT_EQ(views[1].height, 480);
}

TEST_F(Window, FullScreenAndBackShowTheWholePictureAtEveryScale) {
    // Each scale runs a fresh window with the same timeline.
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        views.clear();
        options.scale = scale;
        front::WindowResult result = front::runWindow(bluePictureWithTwoToggles, options);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(views.size(), 3u);
        for (size_t i = 0; i < views.size(); ++i) {
            const front::WindowView& v = views[i];
            SCOPED_TRACE("view " + std::to_string(i) + ": " + std::to_string(v.width) + "x" + std::to_string(v.height));
            // Only the middle view, taken after the first toggle, is full screen.
            EXPECT_EQ(v.fullscreen, i == 1);
            EXPECT_EQ(v.width, v.hostWidth);
            EXPECT_EQ(v.height, v.hostHeight);
            EXPECT_EQ(v.outputWidth, v.width);
            EXPECT_EQ(v.outputHeight, v.height);
            if (i != 1) {
                // A windowed view is 320×240 times the scale.
                EXPECT_EQ(v.width, 320 * scale);
                EXPECT_EQ(v.height, 240 * scale);
            }
            ASSERT_EQ(v.pixels.size(), size_t(v.outputWidth) * size_t(v.outputHeight));
            EXPECT_EQ(misplacedPixels(v), 0);
        }
        // Full screen must be wider than the window at every scale, including scale 3 at 960 wide.
        EXPECT_GT(views[1].width, views[0].width);
    }
}

// Time control against a wall clock that moves only when the window sleeps; host events
// arrive at set wall times, and every sleep notes the wall and virtual clocks and the title.
struct FakeClock {
    struct Sample {
        int64_t wallNs;
        Nanos virtualNs;
        std::string title;
    };
    // The fake wall time in nanoseconds. It moves only through the sleep function.
    int64_t nowNs = 0;
    std::vector<Sample> samples;
    // Only the front event is checked, so these must be listed in wall-time order.
    std::vector<std::pair<int64_t, std::function<void()>>> events;  // in wall-time order

    // Returns a now function and a sleep-until function, both capturing this, so the FakeClock
    // must outlive runWindow. Sleeping moves the wall clock, records a sample, then runs every
    // event now due. The events push SDL events that the window reads on its next poll.
    front::HostClock clock() {
        return {[this] { return nowNs; },
                [this](int64_t at) {
                    // Taking the max keeps the clock from going back when asked to sleep until a
                    // time already past.
                    nowNs = std::max(nowNs, at);
                    samples.push_back({nowNs, pc::now(), front::windowTitle()});
                    while (!events.empty() && events.front().first <= nowNs) {
                        // The action is copied out before erase destroys the element.
                        auto action = events.front().second;
                        events.erase(events.begin());
                        action();
                    }
                }};
    }
    // Virtual nanoseconds per wall nanosecond between two wall times.
    double rate(int64_t fromWall, int64_t toWall) const {
        // Uses the first and last samples inside the window. For example, virtual 100 ms at wall
        // 100 ms and virtual 1.7 s at wall 300 ms give 1.6 s / 0.2 s = 8. It returns -1 if there
        // are no samples or only one wall time.
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        for (const auto& s : samples) {
            if (s.wallNs < fromWall || s.wallNs > toWall) continue;
            if (!first) first = &s;
            last = &s;
        }
        if (!first || last->wallNs == first->wallNs) return -1;
        return double(last->virtualNs - first->virtualNs) / double(last->wallNs - first->wallNs);
    }
};

void tap(SDL_Scancode scancode) {
    pushKey(scancode, true);
    pushKey(scancode, false);
}

// Runs for a given virtual time, taking every key that arrives without waiting for one.
Nanos runFor = 0;
int takesKeysForAWhile(int, char**) {
    Nanos until = pc::now() + runFor;
    while (pc::now() < until) {
        pc::Regs r;
        // AH = 1 peeks at the keyboard. A clear zero flag means a key is waiting, which readKey
        // then takes without blocking.
        r.ax = 0x0100;
        pc::intr(0x16, r);
        if (!r.zero) keyWords.push_back(readKey());
        // Idling each turn is what advances virtual time toward until.
        pc::idle();
    }
    return 0;
}

// One millisecond in the fake clock's nanoseconds.
constexpr int64_t wallMs = 1'000'000;

// Pause at 100 ms, 'a' at 150 while paused, resume at 3100, 'b' at 3200. The 500 ms of program
// time are 100 ms before the pause and 400 ms after the resume, so the run ends near wall 3500 ms.
TEST_F(Window, PauseStopsTheVirtualClockAndDropsKeysUntilResumed) {
    FakeClock fake;
    fake.events = {{100 * wallMs, [] { tap(SDL_SCANCODE_PAUSE); }},
                   {150 * wallMs, [] { tap(SDL_SCANCODE_A); }},  // reaches nobody: the PC stands
                   {3100 * wallMs, [] { tap(SDL_SCANCODE_PAUSE); }},
                   {3200 * wallMs, [] { tap(SDL_SCANCODE_B); }}};
    options.clock = fake.clock();
    runFor = 500 * nsPerMs;
    front::WindowResult result = front::runWindow(takesKeysForAWhile, options);
    ASSERT_TRUE(result.ok) << result.error;
    // 500 ms of the program's time and three seconds of pause.
    EXPECT_NEAR(double(fake.nowNs), double(3500 * wallMs), double(40 * wallMs));
    // Virtual time must not move at all between samples inside the pause.
    EXPECT_EQ(fake.rate(130 * wallMs, 3090 * wallMs), 0.0);
    int pausedSamples = 0;
    for (const auto& sample : fake.samples)
        if (sample.wallNs > 130 * wallMs && sample.wallNs < 3090 * wallMs) {
            EXPECT_EQ(sample.title, "WINTEST - paused (Pause resumes)");
            ++pausedSamples;
        }
    // More than 100 sleeps in about three seconds of pause.
    EXPECT_GT(pausedSamples, 100);  // the window kept answering while paused
    EXPECT_NEAR(fake.rate(3150 * wallMs, 3400 * wallMs), 1.0, 0.01);
    ASSERT_EQ(keyWords.size(), 1u);
    // Only 'b' arrives: scan code 0x30, character 0x62.
    EXPECT_EQ(keyWords[0], 0x3062);  // b
}

// F10 is held from 100 ms to 300 ms. Of the 2 s of virtual time, 100 ms pass at normal speed, 200
// ms of wall time give 1.6 s at 8x, and the remaining 300 ms pass at normal speed again.
TEST_F(Window, HoldingF10RunsAtEightTimesRealSpeed) {
    FakeClock fake;
    fake.events = {{100 * wallMs, [] { pushKey(SDL_SCANCODE_F10, true); }},
                   {200 * wallMs, [] {
                        // The repeat event has repeat = 1 and no state or modifiers. The rate
                        // check between 120 and 290 ms shows it neither stops nor restarts fast
                        // forward.
                        SDL_Event repeat{};  // the host's key repeat changes nothing
                        repeat.type = SDL_KEYDOWN;
                        repeat.key.repeat = 1;
                        repeat.key.keysym.scancode = SDL_SCANCODE_F10;
                        SDL_PushEvent(&repeat);
                    }},
                   {300 * wallMs, [] { pushKey(SDL_SCANCODE_F10, false); }}};
    options.clock = fake.clock();
    runFor = 2 * nsPerSecond;
    front::WindowResult result = front::runWindow(takesKeysForAWhile, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_NEAR(fake.rate(0, 90 * wallMs), 1.0, 0.01);
    EXPECT_NEAR(fake.rate(120 * wallMs, 290 * wallMs), front::fastForwardSpeed, 0.05);
    EXPECT_NEAR(fake.rate(320 * wallMs, 600 * wallMs), 1.0, 0.01);
    // 100 ms, then 1.6 s of virtual time in 200 ms, then the last 300 ms.
    EXPECT_NEAR(double(fake.nowNs), double(600 * wallMs), double(30 * wallMs));
    bool titled = false;
    for (const auto& sample : fake.samples) titled = titled || sample.title == "WINTEST - 8x speed";
    EXPECT_TRUE(titled);
    // F10 itself must produce no key word.
    EXPECT_TRUE(keyWords.empty());
}

TEST_F(Window, SpeedStartsTheWindowAtThatMultiple) {
    FakeClock fake;
    options.clock = fake.clock();
    options.speed = 4;
    runFor = 2 * nsPerSecond;
    front::WindowResult result = front::runWindow(takesKeysForAWhile, options);
    ASSERT_TRUE(result.ok) << result.error;
    // At speed 4, 2 s of virtual time fill about 500 ms of wall time.
    EXPECT_NEAR(fake.rate(0, 500 * wallMs), 4.0, 0.02);
    EXPECT_NEAR(double(fake.nowNs), double(500 * wallMs), double(20 * wallMs));
    ASSERT_FALSE(fake.samples.empty());
    // The first sample is taken at the first sleep, so the title already shows the speed then.
    EXPECT_EQ(fake.samples.front().title, "WINTEST - 4x speed");
}

// F12 is tapped at 100 ms. The saved path must appear in the title before 150 ms and stay there
// until some time between 3000 and 3200 ms. The title must be plain again at the end of the 5 s
// run.
TEST_F(Window, F12SaysInTheTitleWhereItSavedForAMoment) {
    FakeClock fake;
    fake.events = {{100 * wallMs, [] { tap(SDL_SCANCODE_F12); }}};
    options.clock = fake.clock();
    runFor = 5 * nsPerSecond;
    front::WindowResult result = front::runWindow(takesKeysForAWhile, options);
    ASSERT_TRUE(result.ok) << result.error;
    std::string saved = "WINTEST - saved " + (std::filesystem::path(folder.path()) / "VVSHOT00.PNG").string();
    int64_t firstSaid = -1, lastSaid = -1;
    for (const auto& sample : fake.samples)
        if (sample.title == saved) {
            if (firstSaid < 0) firstSaid = sample.wallNs;
            lastSaid = sample.wallNs;
        }
    ASSERT_GE(firstSaid, 0) << "the title never said where the screenshot went";
    EXPECT_LT(firstSaid, 150 * wallMs);
    EXPECT_GT(lastSaid, 3000 * wallMs);
    EXPECT_LT(lastSaid, 3200 * wallMs);
    EXPECT_EQ(fake.samples.back().title, "WINTEST");
    EXPECT_TRUE(keyWords.empty());
}

// A program that writes its last screen and ends by itself, as memberlist's closing does.
int writesALastScreenAndEnds(int, char**) {
    const char text[] = "THE END";
    for (int i = 0; text[i]; ++i) {
        pc::pokeb(0xB800, uint16_t(i * 2), uint8_t(text[i]));
        pc::pokeb(0xB800, uint16_t(i * 2 + 1), 0x1F);
    }
    Nanos until = pc::now() + 100 * nsPerMs;
    while (pc::now() < until) pc::idle();
    return 0;
}

// Only a left-button press is sent, with no release.
void clickMouse() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

// An SDL_QUIT stands for closing the window.
void closeWindowEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// With keepLastScreen (memberlist) the window stays on the ended program's last screen, titled
// as ended, through modifier keys, F12 and Alt+Enter, until a key, a click or closing it.
TEST_F(Window, AnEndedProgramsLastScreenStaysUntilAKeyAClickOrClosing) {
    // Each closer runs at 1000 ms, after the shift, F12, both toggles and the view. None of those
    // earlier events may end the wait.
    const std::pair<const char*, void (*)()> closers[] = {
        {"a key", [] { tap(SDL_SCANCODE_A); }}, {"a click", clickMouse}, {"closing", closeWindowEvent}};
    for (const auto& [what, closer] : closers) {
        SCOPED_TRACE(what);
        views.clear();
        FakeClock fake;
        fake.events = {{400 * wallMs, [] { pushKey(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT); }},
                       {450 * wallMs, [] { pushKey(SDL_SCANCODE_LSHIFT, false); }},
                       {500 * wallMs, [] { tap(SDL_SCANCODE_F12); }},
                       {600 * wallMs, toggleFullscreenKeys},
                       {700 * wallMs, takeView},
                       {800 * wallMs, toggleFullscreenKeys},
                       {1000 * wallMs, closer}};
        options.clock = fake.clock();
        options.keepLastScreen = true;
        front::WindowResult result = front::runWindow(writesALastScreenAndEnds, options);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.programEnded);
        // The window must stay until the closer at 1000 ms and be gone before 1100 ms.
        EXPECT_GE(fake.nowNs, 1000 * wallMs);
        EXPECT_LT(fake.nowNs, 1100 * wallMs);
        int ended = 0;
        for (const auto& sample : fake.samples)
            ended += sample.title.rfind("WINTEST - ended (a key or a click closes the window)", 0) == 0;
        EXPECT_GT(ended, 10);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_TRUE(views[0].fullscreen);
        int text = 0;
        // Counts pure white pixels. The 0x1F text has a white foreground, so more than 100 of them
        // means the last screen is shown.
        for (uint32_t pixel : views[0].pixels) text += (pixel & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_GT(text, 100) << "the last screen's text is shown";
        std::error_code ec;
        // Removing the file both checks that F12 saved it and frees VVSHOT00 for the next closer.
        EXPECT_TRUE(std::filesystem::remove(std::filesystem::path(folder.path()) / "VVSHOT00.PNG", ec));
    }
    // Without it (vornview) the window closes with the program.
    FakeClock fake;
    options.clock = fake.clock();
    options.keepLastScreen = false;
    front::WindowResult result = front::runWindow(writesALastScreenAndEnds, options);
    ASSERT_TRUE(result.ok) << result.error;
    // Without keepLastScreen there are no events, and the window closes soon after the 100 ms
    // program ends.
    EXPECT_LT(fake.nowNs, 200 * wallMs);
}

// Reads keys until Esc while the host presses every key the window keeps for itself.
int readsKeysPastTheTimeControls(int, char**) {
    // Pause twice, F10, then F11 at 50 ms. F11 is tapped again at 250 ms, so about 200 ms are
    // recorded.
    pc::schedule(pc::now() + 50 * nsPerMs, [] {
        tap(SDL_SCANCODE_PAUSE);  // pause and resume at once
        tap(SDL_SCANCODE_PAUSE);
        tap(SDL_SCANCODE_F10);
        tap(SDL_SCANCODE_F11);  // starts recording VVREC00.GIF
    });
    pc::schedule(pc::now() + 250 * nsPerMs, [] {
        tap(SDL_SCANCODE_F11);  // and stops it
        tap(SDL_SCANCODE_A);
        tap(SDL_SCANCODE_ESCAPE);
    });
    for (;;) {
        uint16_t word = readKey();
        keyWords.push_back(word);
        if (word == 0x011B) return 0;
    }
}

TEST_F(Window, TimeControlAndRecordingKeysNeverReachTheProgram) {
    front::WindowResult result = front::runWindow(readsKeysPastTheTimeControls, options);
    ASSERT_TRUE(result.ok) << result.error;
    // Only 'a' and Esc reach the program.
    EXPECT_EQ(keyWords, (std::vector<uint16_t>{0x1E61, 0x011B}));
    testsupport::DecodedGif gif = testsupport::decodeGif((std::filesystem::path(folder.path()) / "VVREC00.GIF").string());
    ASSERT_TRUE(gif.ok) << gif.error;
    // About 200 ms between the two F11 taps gives about 20 hundredths of a second of GIF delay.
    EXPECT_NEAR(gif.totalHundredths(), 20, 2);
}

TEST_F(Window, RecordPathRecordsTheWholeRun) {
    FakeClock fake;
    options.clock = fake.clock();
    options.recordPath = (std::filesystem::path(folder.path()) / "run.gif").string();
    front::WindowResult result = front::runWindow(showsTextForAWhile, options);
    ASSERT_TRUE(result.ok) << result.error;
    testsupport::DecodedGif gif = testsupport::decodeGif(options.recordPath);
    ASSERT_TRUE(gif.ok) << gif.error;
    // The run lasts 300 ms of virtual time, so about 30 hundredths; the frames are 720×400.
    EXPECT_NEAR(gif.totalHundredths(), 30, 1);
    EXPECT_EQ(gif.width, 720);
    EXPECT_EQ(gif.height, 400);

    // The folders on this path do not exist, so opening must fail with an error that says "cannot
    // write".
    options.recordPath = (std::filesystem::path(folder.path()) / "no" / "such" / "run.gif").string();
    result = front::runWindow(showsTextForAWhile, options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot write"), std::string::npos) << result.error;
}

// Host CPU while a program waits for a key for 10 s in the window, with and without the
// window's opening and closing. Run by hand under a real X server:
// xvfb-run -a env SDL_VIDEODRIVER=x11 test_front_window --gtest_also_run_disabled_tests
// --gtest_filter='*CpuWhileWaiting*'
double cpuSeconds() {
    // Adds the process's user and system CPU time in seconds.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
// Kept global because the program passed to runWindow is a lambda with no captures.
double waitCpuStart = 0;
std::chrono::steady_clock::time_point waitWallStart;

TEST_F(Window, DISABLED_CpuWhileWaitingForAKey) {
    double cpuBefore = cpuSeconds();
    auto started = std::chrono::steady_clock::now();
    double waitCpu = 0, waitWall = 0;
    // These are static, so the captureless lambda can still write its results into this test's
    // locals.
    static double* waitCpuOut;
    static double* waitWallOut;
    waitCpuOut = &waitCpu;
    waitWallOut = &waitWall;
    front::WindowResult result = front::runWindow(
        [](int, char**) {
            waitCpuStart = cpuSeconds();
            waitWallStart = std::chrono::steady_clock::now();
            // Pressing Esc after 10 s of virtual time ends the readKey wait.
            pc::schedule(pc::now() + 10 * nsPerSecond, [] { pc::keyboard::press(*pc::keyboard::keyByName("Esc")); });
            readKey();
            *waitCpuOut = cpuSeconds() - waitCpuStart;
            *waitWallOut = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitWallStart).count();
            return 0;
        },
        options);
    double cpu = cpuSeconds() - cpuBefore;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(result.ok) << result.error;
    const char* driver = getenv("SDL_VIDEODRIVER");
    std::printf("video driver %s: whole run %.3f s CPU in %.2f s (%.2f%% of one core); the wait alone %.3f s CPU in "
                "%.2f s (%.2f%%); %llu services, %llu frames shown\n",
                driver ? driver : "(default)", cpu, wall, 100.0 * cpu / wall, waitCpu, waitWall,
                100.0 * waitCpu / waitWall, static_cast<unsigned long long>(result.services),
                static_cast<unsigned long long>(result.framesShown));
    // The wait must use less than 2% of one core.
    EXPECT_LT(waitCpu / waitWall, 0.02);
}

}  // namespace
