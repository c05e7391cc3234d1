// The programs' command lines: --help documents every option of both alike, usage errors
// exit with 2, renders with 0 or 1, a window run without a display with 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/text_dump.h"
#include "support/corpus.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"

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

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    SKIP_WITHOUT_CORPUS();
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
    SKIP_WITHOUT_CORPUS();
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
    // Quiet: no progress and no summary, but the failure and its reason.
    Outcome quiet = run(vornview + " --render " + folder.path() + "/in -o " + folder.path() + "/out -q");
    EXPECT_EQ(quiet.code, 1);
    EXPECT_EQ(quiet.out, "vornview: " + folder.path() + "/in/B.ANS: the file is empty\n");
}

size_t occurrences(const std::string& text, const std::string& words) {
    size_t n = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++n;
    return n;
}

TEST(CommandLine, AZipArchiveIsADrive) {
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    testsupport::ZipItem secret{"SECRET.ANS", "hidden art"};
    secret.encrypted = true;
    testsupport::writeBytes(f + "/PACK.ZIP", testsupport::makeZip({{"WELCOME.ANS", "\x1b[36mHello\r\n"},
                                                                   {"Long Name.ans", "long"},
                                                                   {"ART/X.ANS", "x"},
                                                                   secret}));
    folder.write("NOTZIP.ZIP", "plain text");
    folder.write("list.script", "wait 1500ms\ntext " + f + "/list.txt\n");
    Outcome o = run(vornview + " --headless --script " + f + "/list.script --drive C=" + f + "/PACK.ZIP '*.*'");
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(o.out, "vornview: " + f + "/PACK.ZIP: left out SECRET.ANS: encrypted\n");
    const std::string list = bytesOf(f + "/list.txt");
    for (const char* name : {"[ART]", "WELCOME.ANS", "LONGNA~1.ANS"}) EXPECT_NE(list.find(name), std::string::npos) << list;
    EXPECT_EQ(list.find("SECRET"), std::string::npos) << list;

    Outcome bad = run(vornview + " --headless --script " + f + "/list.script --drive C=" + f + "/NOTZIP.ZIP");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "vornview: drive C: '" + f + "/NOTZIP.ZIP' cannot be opened as a ZIP archive: not a ZIP archive, "
                       "or one damaged or cut short (no central directory found)\n");
    Outcome missing = run(memberlist + " --headless --script " + f + "/list.script --drive D=" + f + "/NONE.ZIP");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("is neither a folder nor a ZIP archive"), std::string::npos) << missing.out;
}

// Each case: the arguments, the exit code, words the output holds once, words it holds
// (at least once) and words it must not hold. F stands for the test's folder.
TEST(CommandLine, CasesANewUserMeets) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    folder.write("in/A.ANS", "\x1b[36mA\r\n");
    folder.write("in/B.ANS", "");
    folder.write("only/NOTES.TXT", "not art");
    folder.write("out/.keep", "");
    folder.write("bin/SKARTEXT.BIN", bytesOf(VV_CORPUS_DIR "/bin/SKARTEXT.BIN"));
    folder.write("view.txt.script", "wait 500ms\nkey Enter\nwait 500ms\ntext " + f + "/view.txt\nkey Esc\nwait 300ms\n");
    folder.write("short.script", "wait 100ms\n");
    // 6,600 rows of 160 columns (2 MB) with a SAUCE record giving the width.
    std::string huge;
    for (int i = 0; i < 6600 * 160; ++i) huge += std::string("\xb1") + char(0x10 + i % 7);
    std::string sauce(128, '\0');
    sauce.replace(0, 7, "SAUCE00");
    sauce[94] = 5;
    sauce[95] = 80;
    folder.write("big/HUGE.BIN", huge + "\x1a" + sauce);
    const std::string blink = VV_CORPUS_DIR "/ansi/BLINK.ANS", rip = VV_CORPUS_DIR "/rip/V_ARC.RIP";
    struct Case {
        std::string program, args;
        int code;
        std::vector<std::string> once, holds, lacks;
    };
    const std::string v = vornview, m = memberlist;
    const std::string version = " " VV_VERSION " (" VV_YEAR ")\n";
    for (const Case& c : std::vector<Case>{
             // --drive and --mask take one value each: options and the mask in any order.
             {v, "--headless --script " + f + "/view.txt.script --drive C=" + f + "/bin '*.BIN'", 0, {}, {}, {"--drive"}},
             {v, "--mask '*.ANS' --render " + f + "/in -o " + f + "/o1 --mask 'X*'", 1, {"rendered 1, skipped 0, failed 1"}, {}, {}},
             {v, "--version", 0, {"vornview" + version}, {}, {}},
             {m, "--version", 0, {"memberlist" + version}, {}, {}},
             {v, "--render " + f + "/in -o " + f + "/o2 -q", 1, {"B.ANS: the file is empty"}, {}, {"rendered", "[2/2]"}},
             {v, "--render " + blink + " -o " + f + "/out", 0, {}, {}, {"note"}},
             {v, "--render " + blink + " -o " + f + "/none/x.png", 1,
              {"cannot write '" + f + "/none/x.png': No such file or directory"}, {}, {}},
             {m, "--headless --script " + f + "/short.script --record " + f + "/none/x.gif", 2,
              {"memberlist: cannot write '" + f + "/none/x.gif': No such file or directory"}, {}, {"short.script"}},
             // Options that do nothing for the files at hand say so once.
             {v, "--render " + blink + " -o " + f + "/w.png --width 100", 0, {"--width does nothing"}, {}, {}},
             {v, "--render " + rip + " -o " + f + "/r.png --resolution 80x50 --colour ice", 0,
              {"--resolution does nothing", "--colour does nothing"}, {}, {}},
             {v, "--render " + blink + " -o " + f + "/j.png -j 2 -r --mask '*.ANS'", 0,
              {"-j does nothing", "-r does nothing", "--mask does nothing"}, {}, {}},
             {v, "--render " + f + "/in -o " + f + "/o3 --width 80", 1, {"--width does nothing"}, {}, {}},
             {v, "--render " + f + "/bin/SKARTEXT.BIN -o " + f + "/k.png --width 81", 2, {"steps of two columns"}, {}, {}},
             {v, "--render " + f + "/only -o " + f + "/o4", 1, {"nothing to render"}, {"skipped 1"}, {}},
             {v, "--render " + blink + " '*.ANS'", 2, {"use --mask with --render"}, {}, {"window"}},
             // Too large for DOS memory: rendered in part, said, and still a success.
             {v, "--render " + f + "/big/HUGE.BIN -o " + f + "/h.png", 0, {"HUGE.BIN: cut at "}, {"of 6,600 rows: DOS memory is full"}, {}},
             {v, "--render " + f + "/big -o " + f + "/o5", 0, {"rendered in part", "cut     " + f + "/big/HUGE.BIN: cut at "},
              {"rendered 1, skipped 0, failed 0, cut 1"}, {}},
         }) {
        Outcome o = run(c.program + " " + c.args);
        SCOPED_TRACE(c.args + "\n" + o.out);
        EXPECT_EQ(o.code, c.code);
        for (const std::string& w : c.once) EXPECT_EQ(occurrences(o.out, w), 1u) << w;
        for (const std::string& w : c.holds) EXPECT_NE(o.out.find(w), std::string::npos) << w;
        for (const std::string& w : c.lacks) EXPECT_EQ(o.out.find(w), std::string::npos) << w;
    }
    EXPECT_TRUE(std::filesystem::exists(f + "/out/BLINK.ANS.png")) << "-o naming a folder";
    // The headless text dump during the BIN view is the picture as the screen shows it.
    const std::string picture = bytesOf(VV_CORPUS_DIR "/bin/SKARTEXT.BIN");
    std::string firstRow;
    for (int column = 0; column < 80; ++column)
        front::appendUtf8(firstRow, front::cp437ToUnicode(uint8_t(picture[size_t(2 * column)])));
    const std::string view = bytesOf(f + "/view.txt");
    EXPECT_EQ(occurrences(view, "\n"), 25u);
    EXPECT_EQ(view.substr(0, view.find('\n')), firstRow);
}

}  // namespace
