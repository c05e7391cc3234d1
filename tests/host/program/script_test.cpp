// Script parsing: good lines become timed actions, bad lines name their line number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/program/script.h"
#include "pc/keyboard/keyboard.h"

using front::ActionKind;
using front::parseScript;
using front::Script;
using front::ScriptAction;
using pc::Nanos;
using pc::nsPerMs;
using pc::keyboard::Key;

namespace {

Key named(const char* name) {
    // On an unknown name the test fails and a default Key is returned so the caller can go on.
    auto key = pc::keyboard::keyByName(name);
    EXPECT_TRUE(key) << name;
    return key.value_or(Key{});
}

// A compact form of an action, times in microseconds: "P 38 @0", "R E0 48 @20000", "T a.txt @40000".
std::string describe(const ScriptAction& a) {
    char buffer[96];
    const char* kind = a.kind == ActionKind::press     ? "P"
                       : a.kind == ActionKind::release ? "R"
                       : a.kind == ActionKind::text    ? "T"
                       : a.kind == ActionKind::snap    ? "S"
                       : a.kind == ActionKind::record  ? "REC"
                                                       : "STOP";
    // Press and release show the scan code, prefixed by "E0 " for extended keys. Other kinds show
    // their file name, so STOP, which has none, prints two spaces.
    if (a.kind == ActionKind::press || a.kind == ActionKind::release)
        std::snprintf(buffer, sizeof buffer, "%s %s%02X @%llu", kind, a.key.extended ? "E0 " : "", a.key.scanCode,
                      static_cast<unsigned long long>(a.atNs / 1000));
    else
        std::snprintf(buffer, sizeof buffer, "%s %s @%llu", kind, a.file.c_str(), static_cast<unsigned long long>(a.atNs / 1000));
    return buffer;
}

std::vector<std::string> describeAll(const Script& s) {
    std::vector<std::string> out;
    for (const auto& a : s.actions) out.push_back(describe(a));
    return out;
}

struct GoodCase {
    const char* script;
    std::vector<std::string> actions;  // times in microseconds
    // Held in microseconds despite the Nanos type, and scaled by 1000 in the check.
    Nanos endUs;
};

class GoodScripts : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodScripts, ParseIntoTimedActions) {
    const GoodCase& c = GetParam();
    Script s = parseScript(c.script);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(describeAll(s), c.actions);
    // endNs is where the time cursor stands after the last command, including the 20 ms gap after
    // a key's release.
    EXPECT_EQ(s.endNs, c.endUs * 1000);
}

// A key presses at its slot, releases 20 ms later, and the next key starts 40 ms after the first.
// "key Esc\nkey Enter" gives Esc at 0/20000 and Enter at 40000/60000, ending at 80000. press and
// release take no time.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodScripts,
    ::testing::Values(
        GoodCase{"key F2", {"P 3C @0", "R 3C @20000"}, 40000},
        GoodCase{"key Esc\nkey Enter", {"P 01 @0", "R 01 @20000", "P 1C @40000", "R 1C @60000"}, 80000},
        // Modifiers are pressed first and released last.
        GoodCase{"key Alt+H", {"P 38 @0", "P 23 @0", "R 23 @20000", "R 38 @20000"}, 40000},
        GoodCase{"key Shift+Tab", {"P 2A @0", "P 0F @0", "R 0F @20000", "R 2A @20000"}, 40000},
        GoodCase{"key Ctrl+C", {"P 1D @0", "P 2E @0", "R 2E @20000", "R 1D @20000"}, 40000},
        GoodCase{"key Ctrl+Alt+Del",
                 {"P 1D @0", "P 38 @0", "P E0 53 @0", "R E0 53 @20000", "R 38 @20000", "R 1D @20000"}, 40000},
        GoodCase{"key KP+", {"P 4E @0", "R 4E @20000"}, 40000},
        GoodCase{"key Shift+KP+", {"P 2A @0", "P 4E @0", "R 4E @20000", "R 2A @20000"}, 40000},
        GoodCase{"key KP5\nkey NumLock", {"P 4C @0", "R 4C @20000", "P 45 @40000", "R 45 @60000"}, 80000},
        GoodCase{"key Up", {"P E0 48 @0", "R E0 48 @20000"}, 40000},
        // Typing: one key a character, Shift around capitals and shifted signs.
        GoodCase{"type aB",
                 {"P 1E @0", "R 1E @20000", "P 2A @40000", "P 30 @40000", "R 30 @60000", "R 2A @60000"}, 80000},
        GoodCase{"type a b", {"P 1E @0", "R 1E @20000", "P 39 @40000", "R 39 @60000", "P 30 @80000", "R 30 @100000"},
                 120000},
        // Only the one separator after `type` is taken: the second space is typed.
        GoodCase{"type  !", {"P 39 @0", "R 39 @20000", "P 2A @40000", "P 02 @40000", "R 02 @60000", "R 2A @60000"},
                 80000},
        GoodCase{"wait 250ms\nkey F1", {"P 3B @250000", "R 3B @270000"}, 290000},
        GoodCase{"wait 1.5s\ntext a.txt\nwait 2000us\nsnap b.png", {"T a.txt @1500000", "S b.png @1502000"}, 1502000},
        GoodCase{"wait 6s", {}, 6000000},
        GoodCase{"press Right\nwait 1s\nrelease Right", {"P E0 4D @0", "R E0 4D @1000000"}, 1000000},
        GoodCase{"press Shift+A\nrelease Shift+A", {"P 2A @0", "P 1E @0", "R 1E @0", "R 2A @0"}, 0},
        // Comments, blank lines, indentation and CRLF line ends.
        GoodCase{"# a comment\n\n   \n  # indented comment\r\n  key F3\r\n", {"P 3D @0", "R 3D @20000"}, 40000},
        GoodCase{"text  out file.txt  ", {"T out file.txt @0"}, 0},
        // Recording: `record` and `stop` happen at the cursor; a second recording may follow.
        GoodCase{"record a.gif\nwait 1s\nstop\nrecord b.gif", {"REC a.gif @0", "STOP  @1000000", "REC b.gif @1000000"},
                 1000000},
        // `end` ends the script; what follows is not read, even a bad line.
        GoodCase{"key F4\nend\nkey F13\nfrobnicate", {"P 3E @0", "R 3E @20000"}, 40000},
        GoodCase{"", {}, 0}));

struct BadCase {
    const char* script;
    const char* error;
};

class BadScripts : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScripts, ReportTheLineAndLeaveNoActions) {
    const BadCase& c = GetParam();
    Script s = parseScript(c.script);
    // Only the start of the message is compared, because some expected messages end before the
    // quoted text.
    EXPECT_EQ(s.error.substr(0, std::string(c.error).size()), c.error) << s.error;
    EXPECT_TRUE(s.actions.empty());
}

// Line numbers count blank lines and comment lines, and CRLF counts as one line end.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScripts,
    ::testing::Values(BadCase{"key F13", "line 1: unknown key name 'F13'"},
                      BadCase{"key F2\n\nkey F13", "line 3: unknown key name 'F13'"},
                      BadCase{"# c\r\nkey F2\r\nkey Ctrl+F13\r\n", "line 3: unknown key name 'Ctrl+F13'"},
                      BadCase{"key Alt+", "line 1: unknown key name 'Alt+'"},
                      BadCase{"press Hyper", "line 1: unknown key name 'Hyper'"},
                      BadCase{"frobnicate", "line 1: unknown command 'frobnicate'"},
                      BadCase{"Key F2", "line 1: unknown command 'Key'"},
                      BadCase{"key", "line 1: 'key' needs a key name"},
                      BadCase{"key   ", "line 1: 'key' needs a key name"},
                      BadCase{"release", "line 1: 'release' needs a key name"},
                      BadCase{"wait", "line 1: 'wait' needs a duration"},
                      BadCase{"wait 5", "line 1: bad duration '5'"},
                      BadCase{"wait 1.s", "line 1: bad duration '1.s'"},
                      BadCase{"wait -1s", "line 1: bad duration '-1s'"},
                      BadCase{"wait 1h", "line 1: bad duration '1h'"},
                      BadCase{"wait 1e3ms", "line 1: bad duration '1e3ms'"},
                      BadCase{"wait 3601s", "line 1: bad duration '3601s'"},
                      BadCase{"wait 99999999999999999999999us", "line 1: bad duration"},
                      BadCase{"type", "line 1: 'type' needs text"},
                      BadCase{"type \xC3\xA9", "line 1: no key types the character C3h"},
                      BadCase{"key F2\n\x01\x02\xFF\xFE\x80", "line 2: unknown command"},
                      BadCase{"\xFF\xD8\xFF\xE0\x10JFIF", "line 1: unknown command"},
                      BadCase{"wait 1s\r\ntype ok\x7F\x80", "line 2: no key types the character"},
                      BadCase{"text", "line 1: 'text' needs a file name"},
                      BadCase{"snap  ", "line 1: 'snap' needs a file name"},
                      BadCase{"end now", "line 1: 'end' takes no argument"},
                      BadCase{"record", "line 1: 'record' needs a file name"},
                      BadCase{"record a.gif\nrecord b.gif", "line 2: 'record' while a recording runs"},
                      BadCase{"stop", "line 1: 'stop' without a recording"},
                      BadCase{"record a.gif\nstop\nstop", "line 3: 'stop' without a recording"},
                      BadCase{"record a.gif\nstop now", "line 2: 'stop' takes no argument"}));

struct DurationCase {
    const char* text;
    Nanos ns;
};

TEST(Durations, ParseExactly) {
    // Durations are parsed to the exact nanosecond, as with 1.000000001s. 3600s is the largest
    // accepted, and one nanosecond more is refused.
    const DurationCase cases[] = {
        {"250ms", 250 * nsPerMs}, {"6s", 6'000'000'000}, {"1.5s", 1'500'000'000}, {"2000us", 2 * nsPerMs},
        {"0s", 0},                {"0.001ms", 1000},     {".5s", 500'000'000},    {"3600s", 3'600'000'000'000},
        {"1.000000001s", 1'000'000'001},
    };
    for (const auto& c : cases) {
        auto d = front::parseDuration(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(*d, c.ns) << c.text;
    }
    for (const char* bad : {"", "s", "ms", "us", "1", "1.s", "1..5s", "1,5s", "1 s", "3600.000000001s", "1ns", "+1s"})
        EXPECT_FALSE(front::parseDuration(bad)) << bad;
}

TEST(Typing, EveryPrintableAsciiCharacterHasAKey) {
    std::string all;
    for (char c = ' '; c <= '~'; ++c) all += c;
    Script s = parseScript("type " + all);
    ASSERT_EQ(s.error, "");
    // 95 characters, each taking one keyStrideNs slot.
    EXPECT_EQ(s.endNs, all.size() * front::keyStrideNs);
    // Each character's press of its own key falls on its 40 ms slot; Shift brackets the shifted ones.
    size_t i = 0;
    for (char c : all) {
        auto typed = pc::keyboard::keyForCharacter(c);
        ASSERT_TRUE(typed) << c;
        Nanos at = i * front::keyStrideNs;
        int found = 0;
        for (const auto& a : s.actions) {
            // A press of the character's own key adds 1 and a Shift press adds 10, so 11 means a
            // shifted character and 1 an unshifted one, with no stray Shift.
            if (a.atNs == at && a.kind == ActionKind::press && a.key == typed->first) ++found;
            if (a.atNs == at && a.kind == ActionKind::press && a.key == named("Shift")) found += 10;
        }
        EXPECT_EQ(found, typed->second ? 11 : 1) << "character '" << c << "'";
        ++i;
    }
}

TEST(Timing, KeysNeverOverlapAndActionsStayInTimeOrder) {
    // A, x, y, z and C each take a slot. press and release take none, so the text action falls at
    // 5 slots.
    Script s = parseScript("key A\ntype xyz\npress B\nkey C\nrelease B\ntext t.txt");
    ASSERT_EQ(s.error, "");
    for (size_t i = 1; i < s.actions.size(); ++i) EXPECT_LE(s.actions[i - 1].atNs, s.actions[i].atNs);
    // Each `key` and typed character keeps its key down for 20 ms within a 40 ms slot.
    EXPECT_EQ(s.endNs, 5 * front::keyStrideNs);
    EXPECT_EQ(s.actions.back().kind, ActionKind::text);
    EXPECT_EQ(s.actions.back().atNs, 5 * front::keyStrideNs);
    // Actions keep the 1-based line of the command that made them.
    EXPECT_EQ(s.actions.back().line, 6);
}

TEST(Robustness, RandomLinesParseOrFailWithALineNumber) {
    // Fragments of real commands and noise, glued at random: never a crash, and every
    // failure names a line that exists.
    const char* pieces[] = {"key ", "type ", "wait ", "press ", "release ", "text ", "snap ", "record ", "stop", "end", "#", "\n", "\r\n",
                            " ", "\t", "F2", "Alt+", "Ctrl+", "KP+", "+", "250ms", "1.5s", "99999999999s", ".", "s",
                            "\xC3\xA9", "\x01", "\xFF", "A", "Up", "x.txt"};
    uint32_t seed = 12345;
    // The fixed seed makes all 3000 rounds the same on every run, so any failure can be
    // reproduced.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int count = int(next() % 40);
        for (int i = 0; i < count; ++i) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        // About one round in four also ends with a random raw byte.
        if (next() % 4 == 0) text += char(next() & 0xFF);
        Script s = parseScript(text);
        if (s.error.empty()) {
            for (size_t i = 1; i < s.actions.size(); ++i) ASSERT_LE(s.actions[i - 1].atNs, s.actions[i].atNs);
            continue;
        }
        // The number of lines is the newline count plus one, since the last line need not end with
        // a newline.
        int lines = 1;
        for (char c : text) lines += c == '\n';
        int line = 0;
        ASSERT_EQ(std::sscanf(s.error.c_str(), "line %d:", &line), 1) << s.error;
        EXPECT_GE(line, 1);
        EXPECT_LE(line, lines) << s.error;
        EXPECT_TRUE(s.actions.empty());
    }
}

}  // namespace
