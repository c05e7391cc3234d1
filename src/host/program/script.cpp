// Parsing headless scripts into timed actions; every bad line is reported with its number.
#include "host/program/script.h"

#include <algorithm>
#include <cstdio>

namespace front {
namespace {

using pc::keyboard::Key;

// Falls back to Key{0x2A, false} when the keyboard's table has no key named "Shift".
Key shiftKey() { return pc::keyboard::keyByName("Shift").value_or(Key{0x2A, false}); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Builds the script while the lines are read; the first bad line ends the parse.
class Parser {
public:
    Script script;

    // Clearing the actions means a failed script carries only its error; returning false lets each
    // check end the line with `return fail(...)`.
    bool fail(int line, const std::string& message) {
        script.error = "line " + std::to_string(line) + ": " + message;
        script.actions.clear();
        return false;
    }

    void add(ActionKind kind, pc::Nanos at, Key key, int line, std::string file = {}) {
        ScriptAction a;
        a.atNs = at;
        a.kind = kind;
        a.key = key;
        a.file = std::move(file);
        a.line = line;
        script.actions.push_back(std::move(a));
    }

    // Presses at the cursor, releases 20 ms later and moves the cursor by 40 ms.
    void strike(const std::vector<Key>& keys, int line) {
        for (Key k : keys) add(ActionKind::press, cursor, k, line);
        // Releases go in reverse order, so modifiers come up last: "key Ctrl+C" at cursor 0
        // presses Ctrl and C at 0, releases C and then Ctrl at 20 ms, and leaves the cursor at 40
        // ms.
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) add(ActionKind::release, cursor + keyHoldNs, *it, line);
        cursor += keyStrideNs;
    }

    // Returns false when the line is bad or is `end`.
    bool line(std::string_view text, int number, bool& ended) {
        // A trailing CR is dropped so that CR LF scripts parse like LF ones.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        std::string_view body = text;
        while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
        // Only a '#' as the first character after leading blanks makes a comment; a '#' later in a
        // line stays part of its argument.
        if (body.empty() || body.front() == '#') return true;

        size_t space = body.find_first_of(" \t");
        std::string_view command = body.substr(0, space);
        // `type` takes the rest of the line after exactly one separator, spaces and all.
        std::string_view raw = space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
        std::string_view argument = trim(raw);
        std::string name(command);

        if (command == "end") {
            if (!argument.empty()) return fail(number, "'end' takes no argument");
            ended = true;
            return false;
        }
        if (command == "key" || command == "press" || command == "release") {
            if (argument.empty()) return fail(number, "'" + name + "' needs a key name");
            auto keys = parseKeyCombination(argument);
            if (!keys) return fail(number, "unknown key name '" + std::string(argument) + "'");
            if (command == "key") {
                strike(*keys, number);
            } else if (command == "press") {
                for (Key k : *keys) add(ActionKind::press, cursor, k, number);
            } else {
                // Releasing goes in reverse order, as in strike, so "release Ctrl+C" lets go of C
                // before Ctrl.
                for (auto it = keys->rbegin(); it != keys->rend(); ++it) add(ActionKind::release, cursor, *it, number);
            }
            return true;
        }
        if (command == "type") {
            if (raw.empty()) return fail(number, "'type' needs text");
            // The first character with no key fails the whole line, naming its byte in hex (byte
            // 0x80 shows as "80h").
            for (char c : raw) {
                auto typed = pc::keyboard::keyForCharacter(c);
                if (!typed) {
                    char code[8];
                    std::snprintf(code, sizeof code, "%02Xh", static_cast<unsigned char>(c));
                    return fail(number, std::string("no key types the character ") + code);
                }
                // When the character needs Shift, Shift is pressed before the key and released
                // after it within the same 40 ms stride.
                if (typed->second)
                    strike({shiftKey(), typed->first}, number);
                else
                    strike({typed->first}, number);
            }
            return true;
        }
        if (command == "wait") {
            if (argument.empty()) return fail(number, "'wait' needs a duration");
            auto d = parseDuration(argument);
            if (!d) return fail(number, "bad duration '" + std::string(argument) + "' (examples: 250ms, 1.5s, 2000us; at most 3600s)");
            // Each wait is capped at an hour by parseDuration; the waits of a script add up
            // without any cap.
            cursor += *d;
            return true;
        }
        if (command == "text" || command == "snap") {
            if (argument.empty()) return fail(number, "'" + name + "' needs a file name");
            add(command == "text" ? ActionKind::text : ActionKind::snap, cursor, Key{}, number, std::string(argument));
            return true;
        }
        if (command == "record") {
            if (argument.empty()) return fail(number, "'record' needs a file name");
            // Recording state is tracked only while parsing, so each `record` must be followed by
            // `stop` before the next `record`; one left open at the end of the script is allowed.
            if (recording) return fail(number, "'record' while a recording runs ('stop' it first)");
            recording = true;
            add(ActionKind::record, cursor, Key{}, number, std::string(argument));
            return true;
        }
        if (command == "stop") {
            if (!argument.empty()) return fail(number, "'stop' takes no argument");
            if (!recording) return fail(number, "'stop' without a recording");
            recording = false;
            add(ActionKind::stop, cursor, Key{}, number);
            return true;
        }
        return fail(number, "unknown command '" + name + "'");
    }

    // The time of the next action, in nanoseconds from the program's start; when parsing is done
    // it becomes the script's endNs.
    pc::Nanos cursor = 0;
    bool recording = false;
};

}  // namespace

// Suffixes are tested "us" and "ms" before "s", since both of those also end in 's'; a suffix
// alone fails, because endsWith needs at least one character before it.
std::optional<pc::Nanos> parseDuration(std::string_view text) {
    pc::Nanos unitNs = 0;
    std::string_view number;
    auto endsWith = [&](std::string_view suffix) {
        return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
    };
    if (endsWith("us")) {
        unitNs = 1'000;
        number = text.substr(0, text.size() - 2);
    } else if (endsWith("ms")) {
        unitNs = pc::nsPerMs;
        number = text.substr(0, text.size() - 2);
    } else if (endsWith("s")) {
        unitNs = pc::nsPerSecond;
        number = text.substr(0, text.size() - 1);
    } else {
        return std::nullopt;
    }
    // Whole part and fraction as exact integers, so 1.5s is 1,500,000,000 ns.
    size_t dot = number.find('.');
    std::string_view whole = number.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : number.substr(dot + 1);
    // ".5s" is accepted as half a second, while "5.s" and "s" are refused.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
    const pc::Nanos limit = longestWaitNs;
    pc::Nanos total = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        total = total * 10 + pc::Nanos(c - '0');
        // The limit is checked after each digit, so a long string of digits is refused before the
        // total can overflow: "3601s" is refused at its fourth digit.
        if (total * unitNs > limit) return std::nullopt;
    }
    total *= unitNs;
    pc::Nanos scale = unitNs;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "1.5s" the scale drops from 1e9 to 1e8 and adds 5e8, giving 1,500,000,000; in
        // "2.0001us" the fourth fraction digit meets a scale of 0 and adds nothing.
        scale /= 10;  // digits below a nanosecond add nothing
        total += pc::Nanos(c - '0') * scale;
    }
    // A fraction can still carry the total past the limit: "3600.5s" is refused here.
    if (total > limit) return std::nullopt;
    return total;
}

std::optional<std::vector<pc::keyboard::Key>> parseKeyCombination(std::string_view name) {
    std::vector<Key> keys;
    for (;;) {
        size_t plus = name.find('+');
        // A '+' at the start or as the last character ends the splitting, so "+" and "KP+" are
        // looked up whole.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 >= name.size()) break;
        // Any key name is accepted before a '+', not only Shift, Ctrl or Alt: "A+B" yields A then
        // B.
        auto modifier = pc::keyboard::keyByName(name.substr(0, plus));
        if (!modifier) break;  // "KP+" and the like are names of their own
        keys.push_back(*modifier);
        name.remove_prefix(plus + 1);
    }
    auto key = pc::keyboard::keyByName(name);
    if (!key) return std::nullopt;
    keys.push_back(*key);
    return keys;
}

// Lines are numbered from 1; a text that ends in '\n' yields an empty last line, which is skipped
// like any blank line.
Script parseScript(std::string_view text) {
    Parser parser;
    int number = 0;
    bool ended = false;
    size_t start = 0;
    while (start <= text.size() && !ended) {
        size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        ++number;
        // A bad line returns at once with the error and no actions, and endNs stays 0; `end` stops
        // the loop without an error.
        if (!parser.line(line, number, ended) && !ended) return parser.script;
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    parser.script.endNs = parser.cursor;
    // Actions were added in script order; a key's release may fall after later actions.
    std::stable_sort(parser.script.actions.begin(), parser.script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.atNs < b.atNs; });
    return parser.script;
}

}  // namespace front
