// Scripts of the headless runner: one command a line, parsed into a plain list of
// actions timed from the moment the program starts.
//
//   key NAME        press and release (modifiers first: Alt+H, Shift+Tab, Ctrl+C)
//   type TEXT       each character as its key, with Shift where needed
//   press NAME      press only (with its modifiers)
//   release NAME    release only (the key first, then its modifiers)
//   wait DURATION   250ms, 6s, 1.5s, 2000us
//   text FILE       the text screen as UTF-8
//   snap FILE       the current frame as PNG
//   record FILE     starts recording the screen as an animated GIF
//   stop            ends that recording (the script's end ends it too)
//   end             ends the script here; later lines are not read
//
// Blank lines and lines starting with # are ignored. `key` and each typed character
// press at the cursor, release 20 ms later and move the cursor by 40 ms; `wait` moves
// the cursor; the other commands happen at the cursor.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/core/machine.h"
#include "pc/keyboard/keyboard.h"

namespace front {

constexpr pc::Nanos keyHoldNs = 20 * pc::nsPerMs;
constexpr pc::Nanos keyStrideNs = 40 * pc::nsPerMs;
constexpr pc::Nanos longestWaitNs = 3600 * pc::nsPerSecond;

enum class ActionKind { press, release, text, snap, record, stop };

struct ScriptAction {
    pc::Nanos atNs = 0;  // from the program's start
    ActionKind kind = ActionKind::press;
    pc::keyboard::Key key;  // press, release
    std::string file;       // text, snap, record: as written in the script
    int line = 0;           // where the action came from
};

struct Script {
    std::vector<ScriptAction> actions;  // in time order; equal times in script order
    pc::Nanos endNs = 0;                // when the script is done
    std::string error;                  // "line N: ..." when a line is bad; empty when good
};

Script parseScript(std::string_view text);

// "250ms", "6s", "1.5s", "2000us" in nanoseconds; nothing for anything else or for
// more than an hour.
std::optional<pc::Nanos> parseDuration(std::string_view text);

// The keys of a name with modifiers ("Ctrl+Alt+Del": Ctrl, Alt, Del), modifiers first;
// nothing when a part is not a key name. "KP+" is one key.
std::optional<std::vector<pc::keyboard::Key>> parseKeyCombination(std::string_view name);

}  // namespace front
