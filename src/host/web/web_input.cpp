// Browser key names to the window's keys, and dropped files written into a folder and
// named as the list names them.
#include "host/web/web_input.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

#include "host/window/window.h"
#include "pc/dos/dos_names.h"

namespace front {
namespace {

// KeyboardEvent.code names whose SDL scancode is not a run of letters, digits or F keys.
constexpr std::pair<std::string_view, int> namedKeys[] = {
    {"Enter", SDL_SCANCODE_RETURN},
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"Space", SDL_SCANCODE_SPACE},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"IntlHash", SDL_SCANCODE_NONUSHASH},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Slash", SDL_SCANCODE_SLASH},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"AltRight", SDL_SCANCODE_RALT},
    {"MetaLeft", SDL_SCANCODE_LGUI},
    {"MetaRight", SDL_SCANCODE_RGUI},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"Pause", SDL_SCANCODE_PAUSE},
    {"Insert", SDL_SCANCODE_INSERT},
    {"Delete", SDL_SCANCODE_DELETE},
    {"Home", SDL_SCANCODE_HOME},
    {"End", SDL_SCANCODE_END},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"Numpad2", SDL_SCANCODE_KP_2},
    {"Numpad3", SDL_SCANCODE_KP_3},
    {"Numpad4", SDL_SCANCODE_KP_4},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6},
    {"Numpad7", SDL_SCANCODE_KP_7},
    {"Numpad8", SDL_SCANCODE_KP_8},
    {"Numpad9", SDL_SCANCODE_KP_9},
};

// The substr call clamps to the string's length, so a prefix longer than s simply compares unequal
// instead of throwing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "F1".."F12", "Digit0".."Digit9", "KeyA".."KeyZ": the number or letter after the prefix.
std::optional<int> numberAfter(std::string_view code, std::string_view prefix) {
    // Only one or two characters may follow the prefix. "F13" still yields 13 here and is turned
    // down by the caller's range check; "F", "F123" and "Digit" yield nothing.
    if (!startsWith(code, prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2) return {};
    int n = 0;
    for (char c : code.substr(prefix.size())) {
        if (c < '0' || c > '9') return {};
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// Letters map as an offset from SDL_SCANCODE_A, so "KeyQ" gives A + 16; lower-case or longer names
// ("Keya", "KeyAB") fall through to the table and find nothing.
std::optional<int> sdlScancodeForCode(std::string_view code) {
    if (startsWith(code, "Key") && code.size() == 4 && code[3] >= 'A' && code[3] <= 'Z')
        return SDL_SCANCODE_A + (code[3] - 'A');
    // Digit 0 is handled on its own, apart from the run 1..9. "Digit3" gives SDL_SCANCODE_1 + 2,
    // and "Digit10" is refused by the <= 9 test.
    if (auto digit = numberAfter(code, "Digit"); digit && *digit <= 9)
        return *digit == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + (*digit - 1);
    // F1 to F10 are taken as an offset from F1, while F11 and F12 are named directly. "F7" gives
    // F1 + 6, and "F0" or "F13" give nothing.
    if (auto f = numberAfter(code, "F"); f && *f >= 1 && *f <= 12)
        return *f <= 10 ? SDL_SCANCODE_F1 + (*f - 1) : *f == 11 ? SDL_SCANCODE_F11 : SDL_SCANCODE_F12;
    // The table is searched in a straight line only after the three patterned families have
    // failed.
    for (const auto& [name, scancode] : namedKeys)
        if (name == code) return scancode;
    return std::nullopt;
}

// The key goes through the same scancode-to-key mapping the window uses, so a key the window would
// not pass on gives nothing here as well.
std::optional<pc::keyboard::Key> pcKeyForCode(std::string_view code) {
    auto scancode = sdlScancodeForCode(code);
    if (!scancode) return std::nullopt;
    return pcKeyForScancode(*scancode);
}

// Cutting at the last '/' or '\\' keeps only the final component, so "a/../b.txt" becomes "b.txt"
// and "dir/" becomes empty.
std::string droppedFileName(std::string_view name) {
    // Browsers give base names, but a name is never trusted to stay in its folder.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string clean;
    // The name counts as usable once any character other than '.' or ' ' appears. A replaced
    // character counts too, so "?" gives "_", while ".." or " . " give an empty result.
    bool meaningful = false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        bool bad = u < 0x20 || u == 0x7F || std::string_view("\"*:<>?|+,;=[]").find(c) != std::string_view::npos;
        clean += bad ? '_' : c;
        meaningful = meaningful || (c != '.' && c != ' ');
    }
    return meaningful ? clean : std::string();
}

std::string storeDroppedFile(const std::string& folder, std::string_view name, const uint8_t* data, size_t size,
                             std::string& error) {
    namespace fs = std::filesystem;
    // The checks run in this order: the name, then the size, then the contents. As a result, the
    // size and ZIP messages can always quote the cleaned name.
    std::string clean = droppedFileName(name);
    if (clean.empty()) {
        error = "the file has no usable name";
        return {};
    }
    if (size > largestDroppedFile) {
        // Shifting right by 20 gives whole megabytes, so the 16u << 20 limit is reported as "16
        // MB".
        error = clean + " is larger than " + std::to_string(largestDroppedFile >> 20) + " MB";
        return {};
    }
    // The page unpacks an archive dropped onto it (page.js); one inside it is refused by its
    // first bytes rather than shown as text.
    if (size >= 4 && data[0] == 'P' && data[1] == 'K' && ((data[2] == 3 && data[3] == 4) || (data[2] == 5 && data[3] == 6))) {
        error = clean + " is a ZIP archive inside the archive, which the page does not open";
        return {};
    }
    std::error_code ec;
    // A failure to create the folder is not reported here. It surfaces as the write error below,
    // once the stream cannot open.
    fs::create_directories(folder, ec);
    fs::path path = fs::path(folder) / clean;
    if (fs::is_directory(path, ec)) {
        error = clean + " is a folder on drive C:";
        return {};
    }
    // The trunc flag replaces an existing file of the same name. When size is 0, no write is made
    // and an empty file is left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out && size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) {
        error = "cannot write " + clean;
        return {};
    }
    return clean;
}

std::string storeArchiveEntry(const std::string& root, std::string_view archiveName, std::string_view entryPath,
                              const uint8_t* data, size_t size, std::string& error) {
    // The ".zip" suffix is stripped in any letter case, but only when something comes before it.
    // "Pack.ZIP" gives "Pack", while ".zip" alone stays and is then cleaned as a name.
    std::string_view stem = archiveName;
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    if (stem.size() > 4 && lower(stem[stem.size() - 3]) == 'z' && lower(stem[stem.size() - 2]) == 'i' &&
        lower(stem[stem.size() - 1]) == 'p' && stem[stem.size() - 4] == '.')
        stem.remove_suffix(4);
    std::vector<std::string> parts{droppedFileName(stem)};
    // The loop runs while at <= size, so an empty path, a leading slash or a trailing slash each
    // produce an empty part, which is refused below. For example, "art/b.ans" gives the parts
    // {stem, "art", "b.ans"}.
    for (size_t at = 0, next; at <= entryPath.size(); at = next + 1) {
        next = std::min(entryPath.find_first_of("/\\", at), entryPath.size());
        std::string_view part = entryPath.substr(at, next - at);
        // No part may climb out or stand for nothing: "..", ".", an empty one (a leading '/').
        parts.push_back(part == ".." || part == "." ? std::string() : droppedFileName(part));
    }
    // A stem that cleans to nothing is refused here as well, with the same message as a bad entry
    // part.
    for (const std::string& part : parts)
        if (part.empty()) {
            error = std::string(entryPath) + " has a name that leads outside the archive";
            return {};
        }
    std::string folder = root, stored;
    // Every part except the last becomes a folder. For example, root "/c" with parts {"pack",
    // "art", "b.ans"} gives the folder "/c/pack/art" and the stored prefix "pack/art/".
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        folder += "/" + parts[i];
        stored += parts[i] + "/";
    }
    std::error_code ec;
    // Only the innermost folder is checked here; a file standing in for an outer folder shows up
    // as the write error. The stored prefix always ends with '/', which is dropped for the
    // message.
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        error = stored.substr(0, stored.size() - 1) + " is a file, not a folder, on drive C:";
        return {};
    }
    // Parts are already cleaned, and cleaning them again changes nothing, so the name returned
    // matches parts.back().
    const std::string name = storeDroppedFile(folder, parts.back(), data, size, error);
    return name.empty() ? std::string() : stored + name;
}

std::string dosPathOf(const std::string& root, const std::string& storedPath) {
    std::string folder = root, dosPath;
    // Each part is looked up in the folder its predecessors lead to, with no masks. A part the
    // folder does not list keeps its host spelling, and an empty storedPath gives an empty result.
    for (size_t at = 0, next; at < storedPath.size(); at = next + 1) {
        next = std::min(storedPath.find('/', at), storedPath.size());
        const std::string part = storedPath.substr(at, next - at);
        const ListedName listed = listedName(folder, part, {});
        dosPath += (dosPath.empty() ? "" : "\\") + (listed.dosName.empty() ? part : listed.dosName);
        folder += "/" + part;
    }
    return dosPath;
}

ListedName listedName(const std::string& folder, const std::string& hostName, const std::vector<std::string>& masks) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // A listing error ends the loop silently, so an unreadable folder yields no DOS name and the
    // result stays listed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // The DOS names are worked out for the whole listing at once and matched back to the host
    // names by index.
    std::vector<std::string> dosNames = pc::dos::dosNamesFor(names);
    ListedName result;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == hostName) result.dosName = dosNames[i];
    if (result.dosName.empty() || masks.empty()) return result;
    // The list leaves out hidden files (a leading dot) whatever the masks.
    result.listed = false;
    // This line is reached only when hostName matched a directory entry, and such names are never
    // empty, so indexing [0] is in range.
    if (hostName[0] == '.') return result;
    pc::dos::FcbName name = pc::dos::nameToFcb(result.dosName);
    // Any one mask that parses and matches the name is enough. Masks that fail to parse are
    // skipped.
    for (const std::string& mask : masks) {
        pc::dos::FcbName pattern;
        if (pc::dos::parseName(mask, true, pattern) && pc::dos::fcbMatches(pattern, name)) result.listed = true;
    }
    return result;
}

}  // namespace front
