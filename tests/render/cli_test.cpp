// The programs' command lines: --help documents every option of both alike, usage errors
// exit with 2, renders with 0 or 1, a window run without a display with 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_machine.h"

namespace {


struct Outcome {
    int code = -1;
    std::string out;  // standard output and error
};

Outcome run(const std::string& command) {
    Outcome o;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return o;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) o.out.append(buffer.data(), got);
    int status = ::pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

const std::string vornview = VORNVIEW_BINARY;
const std::string memberlist = MEMBERLIST_BINARY;

TEST(CommandLine, HelpListsEveryOptionOfBothPrograms) {
    Outcome v = run(vornview + " --help");
    Outcome m = run(memberlist + " --help");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(m.code, 0);
    for (const char* option : {"--headless", "--script", "--drive", "--scale", "--fullscreen", "--speed", "--record"}) {
        EXPECT_NE(v.out.find(option), std::string::npos) << option;
        EXPECT_NE(m.out.find(option), std::string::npos) << option;
    }
    for (const char* option : {"MASK", "--render", "--output", "--resolution", "--colour", "--8dot", "--width",
                               "--recursive", "--mask", "--jobs", "--quiet"})
        EXPECT_NE(v.out.find(option), std::string::npos) << option;
    EXPECT_EQ(m.out.find("--render"), std::string::npos);
    // The same look: a usage line, then the same groups in the same order.
    for (const std::string* out : {&v.out, &m.out}) {
        size_t usage = out->find("Usage: "), running = out->find("Running:"), window = out->find("Window:"),
               script = out->find("Script commands");
        EXPECT_TRUE(usage < running && running < window && window < script && script != std::string::npos) << *out;
    }
}

TEST(CommandLine, BadUsageExitsWithTwo) {
    testsupport::TempFolder folder;
    for (const std::string& args :
         {std::string("--bogus"), std::string("--scale 9"), std::string("--speed 1000"), std::string("--headless"),
          std::string("--script x.txt"), std::string("--drive C=/nonexistent/folder"),
          std::string("--drive C=") + folder.path() + " --drive c=" + folder.path(),
          std::string("--resolution 80x25"), std::string("--render x.ans --scale 2"),
          std::string("--render x.ans --resolution 100x100"), std::string("--render x.ans --colour blue"),
          std::string("--render ") + folder.path(), std::string("--headless --script s.txt --speed 2")}) {
        Outcome o = run(vornview + " " + args);
        EXPECT_EQ(o.code, 2) << args << "\n" << o.out;
        EXPECT_NE(o.out.find("vornview: "), std::string::npos) << args;
    }
    EXPECT_EQ(run(memberlist + " --render x.ans").code, 2);
    EXPECT_EQ(run(memberlist + " extra").code, 2);
}

TEST(CommandLine, WindowRunsNeedTheWindowProgramBesideVornview) {
    testsupport::TempFolder folder;
    std::filesystem::copy_file(vornview, folder.path() + "/vornview");
    std::filesystem::permissions(folder.path() + "/vornview", std::filesystem::perms::owner_all);
    Outcome o = run(folder.path() + "/vornview --scale 2");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.out.find("vornview-window"), std::string::npos) << o.out;
    // Rendering and headless runs need no window program.
    Outcome r = run(folder.path() + "/vornview --render " VV_CORPUS_DIR "/ansi/BLINK.ANS -o " + folder.path() + "/b.png");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(CommandLine, WithoutADisplayBothProgramsSaySoAndExitWithOne) {
    struct Case {
        std::string program;
        std::string line;
    };
    const Case cases[] = {
        {vornview, "vornview: cannot open a window (no display): use --headless or --render\n"},
        {vornview + " --scale 2 *.ANS", "vornview: cannot open a window (no display): use --headless or --render\n"},
        {memberlist, "memberlist: cannot open a window (no display): use --headless\n"},
    };
    for (const Case& c : cases) {
        // timeout ends a run that waits for a window that never comes (exit 124).
        Outcome o = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " + c.program);
        EXPECT_EQ(o.code, 1) << c.program << "\n" << o.out;
        EXPECT_EQ(o.out, c.line) << c.program;
    }
    // A DISPLAY with no server behind it: SDL falls back to a driver that shows nothing. SDL
    // may print its own lines before ours, and leaves allocations of its probing behind.
    Outcome o = run("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97 ASAN_OPTIONS=detect_leaks=0 timeout 20 " +
                    memberlist);
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_NE(o.out.find("memberlist: cannot open a window (no display answers): use --headless\n"), std::string::npos)
        << o.out;
}

TEST(CommandLine, RenderExitCodes) {
    testsupport::TempFolder folder;
    Outcome good = run(vornview + " --render " VV_CORPUS_DIR "/ansi/BLINK.ANS -o " + folder.path() + "/b.png");
    EXPECT_EQ(good.code, 0) << good.out;
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/b.png"));
    Outcome missing = run(vornview + " --render " + folder.path() + "/NONE.ANS -o " + folder.path() + "/n.png");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
    folder.write("in/A.ANS", "\x1b[36mA\r\n");
    folder.write("in/B.ANS", "");
    Outcome batch = run(vornview + " --render " + folder.path() + "/in -o " + folder.path() + "/out -j 2");
    EXPECT_EQ(batch.code, 1);
    EXPECT_NE(batch.out.find("rendered 1, skipped 0, failed 1"), std::string::npos) << batch.out;
    EXPECT_NE(batch.out.find("B.ANS: the file is empty"), std::string::npos) << batch.out;
    // Standard error is not a terminal here: progress comes as plain lines.
    EXPECT_NE(batch.out.find("[2/2]"), std::string::npos) << batch.out;
    Outcome quiet = run(vornview + " --render " + folder.path() + "/in -o " + folder.path() + "/out -q");
    EXPECT_EQ(quiet.code, 1);
    EXPECT_EQ(quiet.out, "");
}

}  // namespace
