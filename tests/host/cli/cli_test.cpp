// The programs' command lines: --help documents every option of both alike, usage errors
// exit with 2, renders with 0 or 1, a window run without a display with 1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/headless/text_dump.h"
#include "support/corpus.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"

namespace {


// Outcome.code stays at -1 when popen fails or the program does not exit normally, so any expected
// exit code then fails the check; out holds standard output and standard error together.
struct Outcome {
    int code = -1;
    std::string out;  // standard output and error
};

// Runs the command through the shell and collects everything it prints. " 2>&1" is appended so
// error lines come through the same pipe, in the order written. The pipe is read in 4096-byte
// pieces until fread returns 0, which happens at end of output. pclose then waits for the shell
// and gives its wait status.
Outcome run(const std::string& command) {
    Outcome o;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    // Without a pipe the empty Outcome is returned, and the caller's expectations fail instead of
    // the test crashing.
    if (!p) return o;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) o.out.append(buffer.data(), got);
    int status = ::pclose(p);
    // A wait status is not an exit code: WEXITSTATUS is read only after a normal exit, so a run
    // killed by a signal reports -1.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string, which the
// interrupt test relies on while it polls a log that may not exist yet.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The paths of the two built programs come from build-time macros, and every test runs them as
// separate processes.
const std::string vornview = VORNVIEW_BINARY;
const std::string memberlist = MEMBERLIST_BINARY;

// Both programs must print their help and exit 0. Options shared by the two must appear in both
// helps, and the rendering options only in vornview's.
TEST(CommandLine, HelpListsEveryOptionOfBothPrograms) {
    Outcome v = run(vornview + " --help");
    Outcome m = run(memberlist + " --help");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(m.code, 0);
    for (const char* option : {"--headless", "--script", "--drive", "--scale", "--fullscreen", "--speed", "--record"}) {
        EXPECT_NE(v.out.find(option), std::string::npos) << option;
        EXPECT_NE(m.out.find(option), std::string::npos) << option;
    }
    // "MASK" and "with --render, the PNG N times" are phrases from vornview's help text, not
    // option names.
    for (const char* option : {"MASK", "--render", "--output", "--resolution", "--colour", "--8dot", "--9dot",
                               "--width", "--recursive", "--mask", "--jobs", "--quiet", "--codepage", "--aspect",
                               "--no-aspect", "--info", "with --render, the PNG N times"})
        EXPECT_NE(v.out.find(option), std::string::npos) << option;
    EXPECT_NE(v.out.find("--truecolour"), std::string::npos);
    // memberlist cannot render, so its help must not mention --render.
    EXPECT_EQ(m.out.find("--render"), std::string::npos);
    // The same look: a usage line, then the same groups in the same order.
    for (const std::string* out : {&v.out, &m.out}) {
        // find returns npos, the largest size_t, for a missing heading. In the chain of
        // comparisons a missing usage, running or window heading breaks an order test. A missing
        // last heading would still pass window < script, so script is checked against npos on its
        // own.
        size_t usage = out->find("Usage: "), running = out->find("Running:"), window = out->find("Window:"),
               script = out->find("Script commands");
        EXPECT_TRUE(usage < running && running < window && window < script && script != std::string::npos) << *out;
    }
}

// Each argument list is a usage error: an unknown option, a value out of range, a drive letter
// given twice in different case, pairs of options that contradict each other, or options that need
// others. Every one must exit with 2 and print a line that starts with the program's name.
TEST(CommandLine, BadUsageExitsWithTwo) {
    testsupport::TempFolder folder;
    for (const std::string& args :
         {std::string("--bogus"), std::string("--scale 9"), std::string("--speed 1000"), std::string("--headless"),
          std::string("--script x.txt"), std::string("--drive C=/nonexistent/folder"),
          std::string("--drive C=") + folder.path() + " --drive c=" + folder.path(),
          std::string("--resolution 80x25"), std::string("--render x.ans --scale 9"),
          std::string("--render x.ans --codepage 123"), std::string("--render x.ans --aspect --no-aspect"),
          std::string("--render x.ans --8dot --9dot"), std::string("--info x.ans --render x.ans"),
          std::string("--render x.ans --resolution 100x100"), std::string("--render x.ans --colour blue"),
          std::string("--render ") + folder.path(), std::string("--headless --script s.txt --speed 2")}) {
        Outcome o = run(vornview + " " + args);
        EXPECT_EQ(o.code, 2) << args << "\n" << o.out;
        EXPECT_NE(o.out.find("vornview: "), std::string::npos) << args;
    }
    // memberlist takes neither --render nor a bare argument.
    EXPECT_EQ(run(memberlist + " --render x.ans").code, 2);
    EXPECT_EQ(run(memberlist + " extra").code, 2);
    // 24-bit cells are drawn as text cells: no graphic resolution.
    EXPECT_EQ(run(vornview + " --render x.ans --truecolour --resolution 320x200").code, 2);
}

// vornview is copied alone into an empty folder, so no window program sits beside it. A window run
// must then exit 2 and name vornview-window, while a render from the same copy still succeeds.
TEST(CommandLine, WindowRunsNeedTheWindowProgramBesideVornview) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder folder;
    std::filesystem::copy_file(vornview, folder.path() + "/vornview");
    // Gives the owner read, write and execute on the copy so that the shell can run it.
    std::filesystem::permissions(folder.path() + "/vornview", std::filesystem::perms::owner_all);
    Outcome o = run(folder.path() + "/vornview --scale 2");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.out.find("vornview-window"), std::string::npos) << o.out;
    // Rendering and headless runs need no window program.
    Outcome r = run(folder.path() + "/vornview --render " VV_CORPUS_DIR "/ansi/BLINK.ANS -o " + folder.path() + "/b.png");
    EXPECT_EQ(r.code, 0) << r.out;
}

// With every display variable removed, each program must print exactly one line, naming only the
// ways of running it that need no window, and exit 1.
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

// A single good file exits 0 and writes its PNG, and a missing file exits 1. A batch of one good
// and one empty file also exits 1, with counts in the summary and the failure's reason.
TEST(CommandLine, RenderExitCodes) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder folder;
    Outcome good = run(vornview + " --render " VV_CORPUS_DIR "/ansi/BLINK.ANS -o " + folder.path() + "/b.png");
    EXPECT_EQ(good.code, 0) << good.out;
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/b.png"));
    Outcome missing = run(vornview + " --render " + folder.path() + "/NONE.ANS -o " + folder.path() + "/n.png");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
    // A.ANS holds one coloured line. B.ANS is empty, and empty files fail with "the file is
    // empty".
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
    // With -q the whole output is the one failure line: the program's name, the full path and the
    // reason.
    EXPECT_EQ(quiet.out, "vornview: " + folder.path() + "/in/B.ANS: the file is empty\n");
}

// Before the list opens, the launcher says in one line what the list will show when the
// folder holds art its masks leave out (the defaults are *.VOR and *.RIP), and nothing when
// the list shows it all.
TEST(CommandLine, TheLauncherSaysWhatTheListWillShow) {
    // ansi/ holds two .ANS files, one .BIN and a dot-file. cfg/ holds a file plus a VORNVIEW.CFG
    // whose masks cover .ANS and .BIN. none/ holds no art. The launcher must speak only when masks
    // leave art out.
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    for (const char* name : {"ansi/A.ANS", "ansi/B.ANS", "ansi/C.BIN", "ansi/.HIDDEN.ANS", "cfg/A.ANS", "none/NOTES.DOC"})
        folder.write(name, "\x1b[36mA\r\n");
    folder.write("cfg/VORNVIEW.CFG", "Mask1=*.ANS\r\nMask2=*.BIN\r\n");
    // A script of one short wait, given to every headless run below.
    folder.write("short.script", "wait 100ms\n");
    struct Case {
        std::string args, said;
    };
    // This tail counts 2 .ANS files, not 3, so .HIDDEN.ANS is not counted among the art the masks
    // leave out.
    const std::string hidden = "; to see the 2 .ANS, 1 .BIN files here too: vornview '*.ANS', or masks in VORNVIEW.CFG\n";
    for (const Case& c : std::vector<Case>{
             {"--drive C=" + f + "/ansi", "vornview: the list shows *.VOR *.RIP" + hidden},
             {"--drive C=" + f + "/ansi '*.ANS'",
              "vornview: the list shows *.VOR *.RIP *.ANS; to see the 1 .BIN file here too: vornview '*.BIN', or masks "
              "in VORNVIEW.CFG\n"},
             {"--drive C=" + f + "/ansi '*.*'", ""},
             {"--drive C=" + f + "/cfg", ""},
             {"--drive C=" + f + "/none", ""},
         }) {
        // The output must match exactly. An empty expected string means the launcher says nothing
        // at all.
        Outcome o = run(vornview + " --headless --script " + f + "/short.script " + c.args);
        EXPECT_EQ(o.code, 0) << c.args;
        EXPECT_EQ(o.out, c.said) << c.args;
    }
}

// --version gives the version the programs' screens show (the list screen's VORNVIEW 2.60)
// and this build's release with its year.
TEST(CommandLine, VersionGivesTheProgramsVersionAndTheRelease) {
    // The release suffix is made by joining string literals from build macros at compile time.
    const std::string release = " (release " VV_RELEASE ", " VV_YEAR ")\n";
    EXPECT_EQ(run(vornview + " --version").out, "vornview " VV_PROGRAM_VERSION + release);
    EXPECT_EQ(run(memberlist + " --version").out, "memberlist from vornview " VV_PROGRAM_VERSION + release);
    // The list screen's art must show the same version that --version prints, so a version change
    // must touch both.
    EXPECT_NE(bytesOf(VV_SOURCE_DIR "/assets/shell/list_screen.art").find("VORNVIEW " VV_PROGRAM_VERSION),
              std::string::npos);
}

// Files that are plainly another kind are refused by their signature, alone or in a batch;
// nothing selected makes no output folder.
TEST(CommandLine, FilesThatAreNotArtAreRefused) {
    // Each file is written under an .ANS name, so only its first bytes can identify it. It must be
    // refused with exit 1 and an exact message naming its kind, and no PNG may be written. The PNG
    // bytes are built with an explicit length of 16 so that their NUL bytes are kept. The ELF
    // literal is split after \x7F so the hex escape does not take the following E as another
    // digit.
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    const std::pair<const char*, std::string> kinds[] = {
        {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"a GIF picture", "GIF89a\x01\0\x01\0"},
        {"a GIF picture", "GIF87a\x01\0\x01\0"},
        {"a JPEG picture", "\xFF\xD8\xFF\xE0\0\x10JFIF"},
        {"a ZIP archive", "PK\x03\x04\x14\0\0\0"},
        {"an ELF program", "\x7F" "ELF\x02\x01\x01"},
        {"a PDF document", "%PDF-1.4\n"},
    };
    for (const auto& [kind, bytes] : kinds) {
        // The same name is rewritten on each pass, and p.png must still be absent after every
        // kind.
        folder.write("one/PICTURE.ANS", bytes);
        Outcome o = run(vornview + " --render " + f + "/one/PICTURE.ANS -o " + f + "/p.png");
        EXPECT_EQ(o.code, 1) << kind;
        EXPECT_EQ(o.out, "vornview: " + f + "/one/PICTURE.ANS: " + kind + ", not art: nothing rendered\n");
        EXPECT_FALSE(std::filesystem::exists(f + "/p.png")) << kind;
    }
    // Text that merely starts like one renders as today.
    folder.write("one/PKNOTES.ANS", "PK is not a zip\r\n");
    EXPECT_EQ(run(vornview + " --render " + f + "/one/PKNOTES.ANS -o " + f + "/pk.png").code, 0);
    folder.write("batch/GOOD.ANS", "\x1b[32mgood\r\n");
    folder.write("batch/ZIPPED.ANS", "PK\x03\x04\x14\0\0\0");
    // In a batch, the refused file is reported on a "failed" line and the good file is still
    // rendered. The run exits 1.
    Outcome batch = run(vornview + " --render " + f + "/batch -o " + f + "/out");
    EXPECT_EQ(batch.code, 1);
    EXPECT_NE(batch.out.find("failed  " + f + "/batch/ZIPPED.ANS: a ZIP archive, not art"), std::string::npos)
        << batch.out;
    EXPECT_NE(batch.out.find("rendered 1,"), std::string::npos) << batch.out;
    folder.write("none/NOTES.DOC", "not art");
    // A folder in which no file is selected must exit 1 and must not create its output folder.
    Outcome none = run(vornview + " --render " + f + "/none -o " + f + "/none-out");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.out.find("nothing to render"), std::string::npos) << none.out;
    EXPECT_FALSE(std::filesystem::exists(f + "/none-out")) << "an output folder for nothing";
}

// A folder that cannot be made is reported with the system's reason for that step, and
// exit code 1. Tests run as root in CI, where a read-only folder is still writable: a
// regular file where a folder should be makes the same failure.
TEST(CommandLine, FoldersThatCannotBeMadeGiveTheSystemsReason) {
    // "blocker" is a regular file, so a folder below it cannot be made and the system reports "Not
    // a directory". This works even as root, where write permissions do not stop the run.
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    folder.write("in/ANSI/CANDY.ANS", "\x1b[35mcandy\r\n");
    folder.write("blocker", "a file");
    Outcome top = run(vornview + " --render " + f + "/in -o " + f + "/blocker/batch -r");
    EXPECT_EQ(top.code, 1);
    EXPECT_EQ(top.out, "vornview: cannot create the output folder '" + f + "/blocker/batch': Not a directory\n");
    // With -r the render makes out/ANSI for in/ANSI, and a file already in that place makes the
    // failure happen at the subfolder. The message then names the input file as well as the
    // folder.
    folder.write("out/ANSI", "a file where the subfolder goes");
    Outcome sub = run(vornview + " --render " + f + "/in -o " + f + "/out -r -q");
    EXPECT_EQ(sub.code, 1);
    EXPECT_EQ(sub.out, "vornview: " + f + "/in/ANSI/CANDY.ANS: cannot create the folder '" + f +
                           "/out/ANSI': Not a directory\n");
}

TEST(CommandLine, AReadOnlyOutputFolderGivesPermissionDenied) {
    // When the effective user is root, mode bits do not stop writes, so the failure this test
    // expects cannot happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders (the other test makes the failure)";
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    folder.write("in/ANSI/CANDY.ANS", "\x1b[35mcandy\r\n");
    std::filesystem::create_directory(f + "/ro");
    ::chmod((f + "/ro").c_str(), 0555);
    Outcome top = run(vornview + " --render " + f + "/in -o " + f + "/ro/batch -r");
    // Here the output folder is the read-only folder itself, so the first folder that cannot be
    // made is ro/ANSI.
    Outcome sub = run(vornview + " --render " + f + "/in -o " + f + "/ro -r -q");
    ::chmod((f + "/ro").c_str(), 0755);
    EXPECT_EQ(top.code, 1);
    EXPECT_EQ(top.out, "vornview: cannot create the output folder '" + f + "/ro/batch': Permission denied\n");
    EXPECT_EQ(sub.code, 1);
    EXPECT_EQ(sub.out, "vornview: " + f + "/in/ANSI/CANDY.ANS: cannot create the folder '" + f +
                           "/ro/ANSI': Permission denied\n");
}

// Ctrl+C at a terminal (SIGINT to the whole process group) or SIGTERM to vornview alone
// stops a batch: exit code 130, no unfinished picture left, every picture left complete,
// the progress ended with its line and what was done said.
TEST(CommandLine, AnInterruptedBatchLeavesNoPartialFiles) {
    // 40 copies of a demo picture give a batch long enough to interrupt part-way through.
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    const std::string depths = bytesOf(VV_SOURCE_DIR "/demo/ANSI/DEPTHS.ANS");
    // An empty source would make 40 empty files, which fail as "the file is empty" rather than
    // render.
    ASSERT_FALSE(depths.empty());
    for (int i = 0; i < 40; ++i) folder.write("in/D" + std::to_string(i) + ".ANS", depths);
    struct Case {
        const char* what;
        int signal;
        bool wholeGroup;
    };
    for (const Case& c : {Case{"Ctrl+C", SIGINT, true}, Case{"SIGTERM", SIGTERM, false}}) {
        SCOPED_TRACE(c.what);
        const std::string out = f + "/out-" + std::to_string(c.signal);
        const std::string errPath = out + ".err", outPath = out + ".out";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Standard output and error go to files. Standard error is therefore not a terminal,
        // progress comes as plain lines, and the test can poll it.
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Process group 0 puts vornview in a new group whose id is its pid. kill(-pid) can then
        // reach vornview and its workers, as Ctrl+C at a terminal would, without reaching the test
        // process.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<std::string> args = {vornview, "--render", f + "/in", "-o", out, "-j", "2"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, vornview.c_str(), &files, &attributes, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        // Two pictures done, the next ones under way.
        for (int wait = 0; wait < 6000 && bytesOf(errPath).find("[2/40]") == std::string::npos; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(bytesOf(errPath).find("[2/40]"), std::string::npos) << bytesOf(errPath);
        ::kill(c.wholeGroup ? -pid : pid, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The program must catch the signal and exit normally with 130, not be killed by it.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 130);
        // The workers are gone with it: nothing changes in the folder afterwards.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        size_t pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
            const std::string png = bytesOf(entry.path().string());
            // Every PNG ends with the empty IEND chunk and its CRC, 12 bytes in all. A file
            // shorter than 12 bytes compares its whole content and fails.
            EXPECT_EQ(png.substr(png.size() >= 12 ? png.size() - 12 : 0, 12),
                      std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12))
                << name << " is not a whole PNG";
            ++pictures;
        }
        const std::string err = bytesOf(errPath), said = bytesOf(outPath);
        // The counts come from the folder itself: with 5 PNGs present, standard error must say "5
        // rendered, 35 not rendered".
        EXPECT_NE(err.find("vornview: interrupted: " + std::to_string(pictures) + " rendered, " +
                           std::to_string(40 - pictures) + " not rendered"),
                  std::string::npos)
            << err;
        // The last byte of standard error must be a newline, so the progress line was ended before
        // the summary.
        EXPECT_EQ(err.back(), '\n');
        EXPECT_NE(said.find("interrupted: " + std::to_string(40 - pictures) + " not rendered\n"), std::string::npos)
            << said;
    }
}

// Counts the places where the words occur. Each search starts one character after the last match,
// so overlapping matches count: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& words) {
    size_t n = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++n;
    return n;
}

// A ZIP archive works as a drive. Its encrypted entry is left out with one line of output, a long
// name is listed in 8.3 form as LONGNA~1.ANS, and the subfolder appears as [ART]. The script
// waits, then writes the screen's text to list.txt.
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

    // A file with a .ZIP name that has no central directory is a usage error: exit 2 with the
    // exact reason.
    Outcome bad = run(vornview + " --headless --script " + f + "/list.script --drive C=" + f + "/NOTZIP.ZIP");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "vornview: drive C: '" + f + "/NOTZIP.ZIP' cannot be opened as a ZIP archive: not a ZIP archive, "
                       "or one damaged or cut short (no central directory found)\n");
    // A drive path that does not exist is also a usage error, here through memberlist.
    Outcome missing = run(memberlist + " --headless --script " + f + "/list.script --drive D=" + f + "/NONE.ZIP");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("is neither a folder nor a ZIP archive"), std::string::npos) << missing.out;

    // The same archive rendered: every file of it, the left-out entry failed by name.
    Outcome pack = run(vornview + " --render " + f + "/PACK.ZIP -o " + f + "/png -j 2");
    EXPECT_EQ(pack.code, 1) << pack.out;
    EXPECT_NE(pack.out.find("rendered 3, skipped 0, failed 1"), std::string::npos) << pack.out;
    EXPECT_NE(pack.out.find("failed  " + f + "/PACK.ZIP/SECRET.ANS: left out of the archive: encrypted"),
              std::string::npos) << pack.out;
    for (const char* png : {"/png/WELCOME.ANS.png", "/png/Long Name.ans.png", "/png/ART/X.ANS.png"})
        EXPECT_TRUE(std::filesystem::exists(f + png)) << png;
    // An archive render with no -o is refused with one line pointing to --help.
    EXPECT_EQ(run(vornview + " --render " + f + "/PACK.ZIP").out,
              "vornview: --render ARCHIVE needs -o OUTDIR (--help lists the options)\n");
    Outcome notZip = run(vornview + " --render " + f + "/NOTZIP.ZIP -o " + f + "/nz");
    EXPECT_EQ(notZip.code, 2);
    EXPECT_NE(notZip.out.find("neither a folder nor a ZIP archive"), std::string::npos) << notZip.out;
}

// Each case: the arguments, the exit code, words the output holds once, words it holds
// (at least once) and words it must not hold. F stands for the test's folder.
TEST(CommandLine, CasesANewUserMeets) {
    // Needs the art corpus. The folder is laid out for the cases below: a good and an empty ANSI,
    // a folder with no art, an existing out/ folder, a BIN file with a script that opens it and
    // dumps the screen, nested folders for -r, and a very large BIN file.
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder folder;
    const std::string f = folder.path();
    folder.write("in/A.ANS", "\x1b[36mA\r\n");
    folder.write("in/B.ANS", "");
    folder.write("only/NOTES.DOC", "not art");
    folder.write("out/.keep", "");
    folder.write("bin/SKARTEXT.BIN", bytesOf(VV_CORPUS_DIR "/bin/SKARTEXT.BIN"));
    folder.write("view.txt.script", "wait 500ms\nkey Enter\nwait 500ms\ntext " + f + "/view.txt\nkey Esc\nwait 300ms\n");
    folder.write("short.script", "wait 100ms\n");
    // 6,600 rows of 160 columns (2 MB) with a SAUCE record giving the width.
    std::string huge;
    // Each cell is two bytes, a character and an attribute cycling through 0x10 to 0x16. 6,600
    // rows of 160 cells make 1,056,000 cells, or 2,112,000 bytes.
    for (int i = 0; i < 6600 * 160; ++i) huge += std::string("\xb1") + char(0x10 + i % 7);
    std::string sauce(128, '\0');
    sauce.replace(0, 7, "SAUCE00");
    // Data type 5 at offset 94 and file type 80 at offset 95. The file-type byte is the
    // half-width, so the view is 160 columns wide.
    sauce[94] = 5;
    sauce[95] = 80;
    folder.write("big/HUGE.BIN", huge + "\x1a" + sauce);
    const std::string blink = VV_CORPUS_DIR "/ansi/BLINK.ANS", rip = VV_CORPUS_DIR "/rip/V_ARC.RIP",
                      xbin = VV_CORPUS_DIR "/xbin/AK-TORCH.XB";
    folder.write("mixed/AK-TORCH.XB", bytesOf(xbin));
    folder.write("mixed/V_ARC.RIP", bytesOf(rip));
    folder.write("tree/TOP.ANS", "top\r\n");
    folder.write("tree/one/LOW.ANS", "low\r\n");
    folder.write("tree/two/LOWER.ANS", "lower\r\n");
    folder.write("deep/one/LOW.ANS", "low\r\n");
    struct Case {
        std::string program, args;
        int code;
        std::vector<std::string> once, holds, lacks;
    };
    const std::string v = vornview, m = memberlist;
    // For each case the exit code is checked, along with words that must appear exactly once,
    // words that must appear at least once, and words that must not appear. A width of 81 fails
    // with exit 2 because widths go in steps of two columns, twice the half-width.
    for (const Case& c : std::vector<Case>{
             // --drive and --mask take one value each: options and the mask in any order.
             {v, "--headless --script " + f + "/view.txt.script --drive C=" + f + "/bin '*.BIN'", 0, {}, {}, {"--drive"}},
             {v, "--mask '*.ANS' --render " + f + "/in -o " + f + "/o1 --mask 'X*'", 1, {"rendered 1, skipped 0, failed 1"}, {}, {}},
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
             // The editors' pictures of cells choose their own mode and colours, but for ice.
             {v, "--render " + xbin + " -o " + f + "/x.png --width 80 --resolution 80x50 --colour gray", 0,
              {"--width does nothing for ANSI, RIP, XB,", "--resolution does nothing for XB,",
               "--colour does nothing for XB, ADF, IDF, PCB and AVT files but ice"}, {}, {}},
             {v, "--render " + xbin + " -o " + f + "/x.png --colour ice --keep-blank", 0, {}, {}, {"note"}},
             {v, "--render " + f + "/mixed -o " + f + "/o6 --resolution 80x50 -q", 0,
              {"--resolution does nothing for RIP files (always 640 x 350) and for XB,"}, {}, {}},
             {v, "--render " + f + "/bin/SKARTEXT.BIN -o " + f + "/k.png --width 81", 2, {"steps of two columns"}, {}, {}},
             {v, "--render " + f + "/only -o " + f + "/o4", 1, {"nothing to render"}, {"skipped 1"}, {"not walked"}},
             // Folders inside the input wait for -r, and the summary says so.
             {v, "--render " + f + "/tree -o " + f + "/o7", 0, {"2 folders inside were not walked (-r walks them)"},
              {"rendered 1, skipped 0"}, {}},
             {v, "--render " + f + "/tree -o " + f + "/o8 -r", 0, {}, {"rendered 3, skipped 0"}, {"not walked"}},
             {v, "--render " + f + "/deep -o " + f + "/o9 -q", 1,
              {"nothing to render: no file in '" + f + "/deep' is selected by the masks; 1 folder inside was not "
               "walked (-r walks it)"}, {}, {"rendered"}},
             {v, "--render " + blink + " '*.ANS'", 2, {"use --mask with --render"}, {}, {"window"}},
             // Too large for DOS memory: rendered in part, said, and still a success.
             {v, "--render " + f + "/big/HUGE.BIN -o " + f + "/h.png", 0, {"HUGE.BIN: cut at "}, {"of 6,600 rows: DOS memory is full"}, {}},
             {v, "--render " + f + "/big -o " + f + "/o5", 0, {"rendered in part", "cut     " + f + "/big/HUGE.BIN: cut at "},
              {"rendered 1, skipped 0, failed 0, cut 1"}, {}},
         }) {
        Outcome o = run(c.program + " " + c.args);
        // Every failure inside the loop reports the arguments and the program's full output.
        SCOPED_TRACE(c.args + "\n" + o.out);
        EXPECT_EQ(o.code, c.code);
        // Exactly once: a note printed twice fails, as does one that is missing.
        for (const std::string& w : c.once) EXPECT_EQ(occurrences(o.out, w), 1u) << w;
        for (const std::string& w : c.holds) EXPECT_NE(o.out.find(w), std::string::npos) << w;
        for (const std::string& w : c.lacks) EXPECT_EQ(o.out.find(w), std::string::npos) << w;
    }
    // -o naming an existing folder puts the PNG inside it, named after the input with ".png"
    // added.
    EXPECT_TRUE(std::filesystem::exists(f + "/out/BLINK.ANS.png")) << "-o naming a folder";
    // The headless text dump during the BIN view is the picture as the screen shows it.
    const std::string picture = bytesOf(VV_CORPUS_DIR "/bin/SKARTEXT.BIN");
    std::string firstRow;
    for (int column = 0; column < 80; ++column)
        front::appendUtf8(firstRow, front::cp437ToUnicode(uint8_t(picture[size_t(2 * column)])));
    const std::string view = bytesOf(f + "/view.txt");
    // The dump holds one line for each of the screen's 25 rows.
    EXPECT_EQ(occurrences(view, "\n"), 25u);
    EXPECT_EQ(view.substr(0, view.find('\n')), firstRow);
}

// A PNG's size from its header.
std::pair<int, int> pngSize(const std::string& path) {
    // Width and height are big-endian 32-bit numbers at offsets 16 and 20: after the 8-byte
    // signature, the IHDR chunk's length and its type. Files shorter than 24 bytes give {0, 0},
    // which fails any expected size.
    const std::string bytes = bytesOf(path);
    if (bytes.size() < 24) return {0, 0};
    auto word = [&](size_t at) {
        return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
               int(uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

// The text of a file and a SAUCE record with the given flags and font after it.
std::string withRecord(const std::string& text, uint8_t flags, const std::string& font) {
    // A 128-byte record with fields at fixed offsets: title, author, group, date as CCYYMMDD, file
    // size at 90, data type and file type at 94 and 95, columns and lines at 96 and 98, comment
    // count at 104, flags at 105 and font name from 106. Only the size's low byte is written, so
    // the text must be shorter than 256 bytes.
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, 5, "Title");
    r.replace(42, 6, "Artist");
    r.replace(62, 5, "Group");
    r.replace(82, 8, "19970301");
    r[90] = char(text.size());
    r[94] = 1;
    r[95] = 1;
    r[96] = 80;
    r[98] = 2;
    r[104] = 1;
    r[105] = char(flags);
    r.replace(106, font.size(), font);
    // The text is followed by the end-of-file byte 0x1A, then a COMNT block with one 64-byte
    // comment line (9 letters plus 55 spaces), then the record.
    return text + "\x1A" + "COMNT" + "a comment" + std::string(55, ' ') + r;
}

TEST(CommandLine, RenderScaleAspectAndCodePage) {
    testsupport::TempFolder folder;
    // The high bytes are letters whose glyphs the checks below expect to differ between code pages
    // 437 and 850.
    const std::string text = "Two lines: \x9B\x9D\xD0\r\n\x1B[1;33mof text \x80\x81\x82\r\n";
    folder.write("PLAIN.ANS", text);
    // The flags ask for 8-dot cells and the CRT's aspect; the font for code page 850.
    folder.write("HINTED.ANS", withRecord(text, 0x0A, "IBM VGA 850"));
    const std::string f = folder.path();
    struct Case {
        const char* file;
        const char* options;
        int width, height;
    };
    // Two rows at 16 lines and 80 columns at 9 dots give 720 x 32. Aspect sizes are rounded down:
    // 32 x 6/5 = 38.4 gives 38, and 16 x 27/20 = 21.6 gives 21. With --scale 3 the scaling is done
    // before rounding, so 96 x 6/5 = 115.2 gives 115, not 3 x 38 = 114. HINTED's flags give 640 x
    // 38 by default, and options override them.
    const Case cases[] = {
        {"PLAIN.ANS", "", 720, 32},
        {"PLAIN.ANS", "--scale 2", 1440, 64},
        {"PLAIN.ANS", "--scale 8", 5760, 256},
        {"PLAIN.ANS", "--aspect", 720, 43},             // 720 x 400 shown as 720 x 540: 32 x 27/20
        {"PLAIN.ANS", "--8dot --aspect", 640, 38},      // 640 x 400 as 640 x 480: 32 x 6/5
        {"PLAIN.ANS", "--8dot --aspect --scale 3", 1920, 115},
        {"PLAIN.ANS", "--codepage 850", 720, 32},
        {"PLAIN.ANS", "--resolution 80x50 --aspect", 720, 21},  // 8-line rows: 16 x 27/20
        {"HINTED.ANS", "", 640, 38},
        {"HINTED.ANS", "--no-aspect", 640, 32},
        {"HINTED.ANS", "--9dot --no-aspect --scale 2", 1440, 64},
        {"HINTED.ANS", "--codepage 437 --no-aspect", 640, 32},
    };
    for (const Case& c : cases) {
        const std::string out = f + "/out.png";
        Outcome o = run(vornview + " --render " + f + "/" + c.file + " -o " + out + " " + c.options);
        EXPECT_EQ(o.code, 0) << c.file << " " << c.options << "\n" << o.out;
        EXPECT_EQ(pngSize(out), std::make_pair(c.width, c.height)) << c.file << " " << c.options;
    }
    // The code page changes the letters: 850's by option or by the record, 437's by default.
    auto render = [&](const std::string& file, const std::string& options) {
        const std::string out = f + "/cp.png";
        EXPECT_EQ(run(vornview + " --render " + f + "/" + file + " -o " + out + " " + options).code, 0);
        return bytesOf(out);
    };
    const std::string plain = render("PLAIN.ANS", ""), by850 = render("PLAIN.ANS", "--codepage 850");
    EXPECT_NE(plain, by850);
    EXPECT_EQ(render("PLAIN.ANS", "--codepage 437"), plain);
    // The record's font alone selects code page 850 for HINTED.ANS, and --codepage 437 overrides
    // it.
    EXPECT_EQ(render("HINTED.ANS", "--9dot --no-aspect"), by850);
    EXPECT_EQ(render("HINTED.ANS", "--9dot --no-aspect --codepage 437"), plain);
}

TEST(CommandLine, InfoPrintsTheSauceRecord) {
    testsupport::TempFolder folder;
    // Flags 0x0B are the render test's 0x0A plus iCE colours, as the expected flags line shows.
    // The VGA50 font gives 8x8 cells and 50 rows.
    folder.write("HINTED.ANS", withRecord("text\r\n", 0x0B, "IBM VGA50 866"));
    folder.write("PLAIN.ANS", "text\r\n");
    const std::string f = folder.path();
    // The size line reads 6 bytes because the record stores the text's length, and "text\r\n" is 6
    // bytes.
    Outcome hinted = run(vornview + " --info " + f + "/HINTED.ANS");
    EXPECT_EQ(hinted.code, 0);
    EXPECT_EQ(hinted.out, f + "/HINTED.ANS\n"
                              "  SAUCE     version 00\n"
                              "  title     Title\n"
                              "  author    Artist\n"
                              "  group     Group\n"
                              "  date      1997-03-01\n"
                              "  type      Character, ANSi\n"
                              "  size      6 bytes\n"
                              "  picture   80 columns, 2 lines\n"
                              "  flags     0Bh: iCE colours (bright backgrounds, no blinking), 8-dot letter spacing, "
                              "stretched to the CRT's aspect\n"
                              "  font      IBM VGA50 866 (code page 866, 8x8, 50 rows)\n"
                              "  comments  1 line\n"
                              "    a comment\n"
                              "  render: ANSI, through the viewer's ANSI display; font of code page 866, 80 x 50, "
                              "8-dot cells, stretched to 4:3\n");
    // Options given with --info change what the render would do.
    Outcome square = run(vornview + " --info " + f + "/HINTED.ANS --no-aspect --codepage 850");
    EXPECT_NE(square.out.find("font of code page 850, 80 x 50, 8-dot cells, square pixels\n"), std::string::npos)
        << square.out;
    // A file without a record still gets a render line, with the defaults: code page 437, 9-dot
    // cells and square pixels.
    Outcome plain = run(vornview + " --info " + f + "/PLAIN.ANS");
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(plain.out, f + "/PLAIN.ANS\n  no SAUCE record\n"
                             "  render: ANSI, through the viewer's ANSI display; font of code page 437, 9-dot cells, "
                             "square pixels\n");
    // A file that cannot be read exits 1 with one line.
    Outcome missing = run(vornview + " --info " + f + "/NONE.ANS");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "vornview: " + f + "/NONE.ANS: cannot read the file\n");
}

}  // namespace
