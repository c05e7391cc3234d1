// One headless run of the browser over the whole shared corpus: a robot, driven by the
// machine's clock, walks every folder of the list and presses Enter on every file, with
// the resolution, display mode, Autoscroll, speed and colour option changing from file to
// file, presses a few keys inside each view and Esc. After every view the list must come
// back with the DOS arena, the open files, vectors 08h and 09h, the timer, the keyboard
// buffer and the settings as they were before it; one view leaves things for the next
// otherwise. One combination per file, taken in turn, so every file is opened and every
// resolution meets both display modes and both Autoscroll states on many files. The same
// walk runs on a ZIP archive of the corpus, made by the test, as drive C:, and must go as it
// goes on the folder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "host/headless/headless.h"
#include "pc/archive/zip_volume.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos_internal.h"
#include "pc/keyboard/keyboard.h"
#include "pc/timer/pit.h"
#include "support/corpus.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"
#include "vornview/bin/text_display.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/file_list.h"
#include "vornview/shell/vornview.h"
#include "vornview/store/line_store.h"

namespace {

constexpr pc::Nanos stepNs = 100 * pc::nsPerMs;
constexpr pc::Nanos viewLimitNs = 150 * pc::nsPerSecond;

// What a view must give back, as it stood on the list before Enter.
struct ListState {
    std::vector<pc::dos::arena::Block> arena;
    pc::Isr timer = nullptr;
    pc::Isr keyboard = nullptr;
    shell::Settings settings{};
};

ListState listState() {
    ListState s;
    s.arena = pc::dos::arena::blocks();
    s.timer = pc::getVector(0x08);
    s.keyboard = pc::getVector(0x09);
    std::memcpy(&s.settings, &shell::settings, sizeof s.settings);
    return s;
}

bool sameArena(const std::vector<pc::dos::arena::Block>& a, const std::vector<pc::dos::arena::Block>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].segment != b[i].segment || a[i].paragraphs != b[i].paragraphs || a[i].owner != b[i].owner)
            return false;
    return true;
}

// What differs from the list's state before the view; empty when the list is back whole.
std::string differences(const ListState& before) {
    std::string d;
    auto note = [&d](bool bad, const char* what) {
        if (bad) d += std::string(d.empty() ? "" : ", ") + what;
    };
    const shell::Settings& s = shell::settings;
    const shell::Settings& b = before.settings;
    note(pc::peekb(pc::bda::segment, pc::bda::videoMode) != 0x03, "video mode");
    note(bgi::graphicsActive(), "graphics still on");
    note(reader::firstLine != 0, "line store not freed");
    note(bin::savedKeyVector != nullptr, "binary-text key hook");
    note(!sameArena(pc::dos::arena::blocks(), before.arena), "DOS arena");
    note(pc::dos::detail::openFileCount() != 0, "open files");
    note(pc::getVector(0x08) != before.timer, "vector 08h");
    note(pc::getVector(0x09) != before.keyboard, "vector 09h");
    note(pc::pit::divisor() != 65536, "timer divisor");
    note(pc::peekw(pc::bda::segment, pc::bda::keyboardHead) != pc::peekw(pc::bda::segment, pc::bda::keyboardTail),
         "keyboard buffer");
    note(s.resolution != b.resolution || s.displayMode != b.displayMode || s.autoscroll != b.autoscroll ||
             s.speed != b.speed || s.scrollDelay != b.scrollDelay || s.colourOption != b.colourOption ||
             std::memcmp(s.masks, b.masks, sizeof s.masks) != 0 || std::strcmp(s.drive, b.drive) != 0 ||
             std::strcmp(s.directory, b.directory) != 0,
         "settings");
    std::string screen = front::textScreen();
    note(screen.find("Path:") == std::string::npos, "list screen");
    note(screen.find("Width of image") != std::string::npos, "width prompt");
    return d;
}

void tap(pc::keyboard::Key key) {
    pc::keyboard::press(key);
    pc::schedule(pc::now() + 20 * pc::nsPerMs, [key] { pc::keyboard::release(key); });
}
void tap(const char* name) { tap(*pc::keyboard::keyByName(name)); }

// The robot: on the list, once it has stood still for a step, it moves to the next entry
// not yet done and presses Enter. In a view it presses keys that do nothing on the list
// (arrows, PgDn, then Space, which ends every view but the binary-text display; that one
// gets Esc, sent only while its key hook is in), answers the width prompt, and waits for
// the list to come back whole. A picture rolling past (Scrollback with Autoscroll) gets
// only Space: it leaves other keys waiting, and a waiting key keeps Space from stopping it.
struct Robot {
    enum Phase { onList, inView };
    Phase phase = onList;
    int views = 0;
    std::set<std::string> done;  // directory + entry name
    std::vector<std::string> order;  // the same, in the order they were entered
    std::vector<std::string> failures;
    std::vector<int> combinationsSeen = std::vector<int>(24, 0);
    ListState before;
    std::string viewing;
    bool rolling = false;  // Scrollback with Autoscroll
    pc::Nanos enteredAt = 0;
    int steps = 0;
    int readySteps = 0;
    std::string lastList;  // what the list looked like at the last step
    bool finished = false;

    std::string key(const shell::FileEntry* e) const { return std::string(shell::settings.directory) + "|" + e->name; }

    // The entry to go to next: files first, then folders not yet entered, then "..".
    const shell::FileEntry* target() const {
        const shell::FileEntry* up = nullptr;
        for (const shell::FileEntry* e = shell::listHead; e; e = e->next)
            if (!shell::isDirectory(e) && !done.count(key(e))) return e;
        for (const shell::FileEntry* e = shell::listHead; e; e = e->next) {
            if (!shell::isDirectory(e)) continue;
            if (std::strcmp(e->name + 1, "..") == 0)
                up = e;
            else if (std::strcmp(e->name + 1, ".") != 0 && !done.count(key(e)))
                return e;
        }
        return up;
    }

    static int indexOf(const shell::FileEntry* wanted) {
        int i = 0;
        for (const shell::FileEntry* e = shell::listHead; e; e = e->next, ++i)
            if (e == wanted) return i;
        return -1;
    }

    void chooseSettings() {
        const int i = views;
        shell::settings.resolution = uint8_t(i % 6);
        shell::settings.displayMode = uint8_t((i / 6) % 2);
        shell::settings.autoscroll = uint8_t((i / 12) % 2);
        shell::settings.speed = uint8_t(i % 5);
        shell::settings.scrollDelay = shell::speedToDelay(shell::settings.speed);
        shell::settings.colourOption = uint8_t((i / 2) % 4);
        rolling = shell::settings.displayMode == shell::Scrollback && shell::settings.autoscroll == 1;
        ++combinationsSeen[size_t(i % 6 + 6 * ((i / 6) % 2) + 12 * ((i / 12) % 2))];
    }

    void onListStep() {
        // The list and the highlight as the previous step saw them: no key still on its way.
        std::string list = std::string(shell::settings.directory) + "|" + std::to_string(indexOf(shell::currentEntry));
        for (const shell::FileEntry* e = shell::listHead; e; e = e->next) list += std::string("|") + e->name;
        bool still = list == lastList;
        lastList = list;
        if (!still) return;
        lastList.clear();  // after a key, wait for the list to stand still again
        const shell::FileEntry* next = target();
        if (!next) {
            finished = true;
            pc::requestStop();
            return;
        }
        int at = indexOf(shell::currentEntry), want = indexOf(next);
        if (at < want) return tap("Down");
        if (at > want) return tap("Up");
        done.insert(key(next));
        order.push_back(key(next));
        if (shell::isDirectory(next)) return tap("Enter");  // a folder: the list of its entries
        chooseSettings();
        before = listState();
        viewing = key(next);
        enteredAt = pc::now();
        steps = 0;
        readySteps = 0;
        phase = inView;
        ++views;
        tap("Enter");
    }

    void inViewStep() {
        ++steps;
        std::string d = differences(before);
        if (d.empty()) {
            // Back on the list with everything given back, twice in a row: the redraw is done.
            if (++readySteps == 2) phase = onList;
            return;
        }
        readySteps = 0;
        if (pc::now() - enteredAt > viewLimitNs) {
            failures.push_back(viewing + ": not back after 150 s: " + d);
            finished = true;
            pc::requestStop();
            return;
        }
        if (front::textScreen().find("Width of image") != std::string::npos) {
            if (steps % 10 == 1) {  // typed once, and again should the prompt still be there
                for (char c : std::string("160")) tap(pc::keyboard::keyForCharacter(c)->first);
                tap("Enter");
            }
            return;
        }
        const char* end = bin::savedKeyVector != nullptr ? "Esc" : "Space";
        static const char* const keys[] = {"Down", "PgDn", "Right", "Up"};
        if (steps >= 3 && steps < 7 && !rolling) tap(keys[steps - 3]);
        else if (steps == 7 || (steps > 7 && steps % 30 == 0)) tap(end);  // again for a view that was drawing
    }

    void step() {
        if (finished) return;
        if (phase == onList) onListStep();
        else inViewStep();
    }
};

std::unique_ptr<Robot> robot;

void robotStep() {
    robot->step();
    if (!robot->finished) pc::schedule(pc::now() + stepNs, robotStep);
}

int robotMain(int argc, char** argv) {
    pc::schedule(pc::now() + 1500 * pc::nsPerMs, robotStep);  // after the first list draw
    return shell::vornviewMain(argc, argv);
}

// The whole walk with drive C: as given; the robot is left in `robot` for the checks.
void walk(const pc::dos::DriveMapping& driveC) {
    robot = std::make_unique<Robot>();
    testsupport::TempFolder output;
    front::HeadlessOptions options;
    options.programName = "VORNVIEW";
    options.boot.dos.drives = {driveC};
    options.programArgs = {"*.*"};
    options.script = "wait 3600s\n";
    options.outputDir = output.path();
    front::HeadlessResult result = front::runHeadless(robotMain, options);
    ASSERT_TRUE(result.ok) << result.error;
    for (const std::string& failure : robot->failures) ADD_FAILURE() << failure;
    EXPECT_TRUE(robot->finished) << "the run ended before the robot did, after " << robot->views << " views";
    EXPECT_FALSE(result.programEnded) << "the browser ended on a key meant for a view";
    EXPECT_GT(robot->views, 180);
    for (int c = 0; c < 24; ++c) EXPECT_GT(robot->combinationsSeen[size_t(c)], 0) << "combination " << c;
}

TEST(CorpusSession, EveryFileInOneRunLeavesTheListAsItFoundIt) {
    SKIP_WITHOUT_CORPUS();
    walk({'C', VV_CORPUS_DIR});
    robot.reset();
}

TEST(CorpusSession, TheCorpusAsAZipArchiveWalksAsTheFolder) {
    SKIP_WITHOUT_CORPUS();
    walk({'C', VV_CORPUS_DIR});
    const std::vector<std::string> onFolder = robot->order;
    const int viewsOnFolder = robot->views;
    testsupport::TempFolder packs;
    const std::string zip = packs.path() + "/CORPUS.ZIP";
    testsupport::zipFolder(VV_CORPUS_DIR, zip);
    std::string error;
    auto volume = pc::archive::openZip(zip, error, [](const std::string& name, const std::string& reason) {
        ADD_FAILURE() << name << " left out: " << reason;
    });
    ASSERT_TRUE(volume) << error;
    walk({'C', zip, volume});
    EXPECT_EQ(robot->views, viewsOnFolder);
    EXPECT_EQ(robot->order, onFolder);
    robot.reset();
}

}  // namespace
