// Key names for scripts and front ends, and the keys that type each printable character
// on a US keyboard.
#include <cctype>

#include "pc/keyboard.h"

namespace pc::keyboard {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr NamedKey namedKeys[] = {
    {"Esc", {0x01, false}},        {"1", {0x02, false}},          {"2", {0x03, false}},
    {"3", {0x04, false}},          {"4", {0x05, false}},          {"5", {0x06, false}},
    {"6", {0x07, false}},          {"7", {0x08, false}},          {"8", {0x09, false}},
    {"9", {0x0A, false}},          {"0", {0x0B, false}},          {"-", {0x0C, false}},
    {"=", {0x0D, false}},          {"Backspace", {0x0E, false}},  {"Tab", {0x0F, false}},
    {"Q", {0x10, false}},          {"W", {0x11, false}},          {"E", {0x12, false}},
    {"R", {0x13, false}},          {"T", {0x14, false}},          {"Y", {0x15, false}},
    {"U", {0x16, false}},          {"I", {0x17, false}},          {"O", {0x18, false}},
    {"P", {0x19, false}},          {"[", {0x1A, false}},          {"]", {0x1B, false}},
    {"Enter", {0x1C, false}},      {"Ctrl", {0x1D, false}},       {"A", {0x1E, false}},
    {"S", {0x1F, false}},          {"D", {0x20, false}},          {"F", {0x21, false}},
    {"G", {0x22, false}},          {"H", {0x23, false}},          {"J", {0x24, false}},
    {"K", {0x25, false}},          {"L", {0x26, false}},          {";", {0x27, false}},
    {"'", {0x28, false}},          {"`", {0x29, false}},          {"Shift", {0x2A, false}},
    {"\\", {0x2B, false}},         {"Z", {0x2C, false}},          {"X", {0x2D, false}},
    {"C", {0x2E, false}},          {"V", {0x2F, false}},          {"B", {0x30, false}},
    {"N", {0x31, false}},          {"M", {0x32, false}},          {",", {0x33, false}},
    {".", {0x34, false}},          {"/", {0x35, false}},          {"RShift", {0x36, false}},
    {"KP*", {0x37, false}},        {"Alt", {0x38, false}},        {"Space", {0x39, false}},
    {"CapsLock", {0x3A, false}},   {"F1", {0x3B, false}},         {"F2", {0x3C, false}},
    {"F3", {0x3D, false}},         {"F4", {0x3E, false}},         {"F5", {0x3F, false}},
    {"F6", {0x40, false}},         {"F7", {0x41, false}},         {"F8", {0x42, false}},
    {"F9", {0x43, false}},         {"F10", {0x44, false}},        {"NumLock", {0x45, false}},
    {"ScrollLock", {0x46, false}}, {"KP7", {0x47, false}},        {"KP8", {0x48, false}},
    {"KP9", {0x49, false}},        {"KP-", {0x4A, false}},        {"KP4", {0x4B, false}},
    {"KP5", {0x4C, false}},        {"KP6", {0x4D, false}},        {"KP+", {0x4E, false}},
    {"KP1", {0x4F, false}},        {"KP2", {0x50, false}},        {"KP3", {0x51, false}},
    {"KP0", {0x52, false}},        {"KP.", {0x53, false}},        {"F11", {0x57, false}},
    {"F12", {0x58, false}},        {"KPEnter", {0x1C, true}},     {"RCtrl", {0x1D, true}},
    {"KP/", {0x35, true}},         {"RAlt", {0x38, true}},        {"Home", {0x47, true}},
    {"Up", {0x48, true}},          {"PgUp", {0x49, true}},        {"Left", {0x4B, true}},
    {"Right", {0x4D, true}},       {"End", {0x4F, true}},         {"Down", {0x50, true}},
    {"PgDn", {0x51, true}},        {"Insert", {0x52, true}},      {"Ins", {0x52, true}},
    {"Delete", {0x53, true}},      {"Del", {0x53, true}},
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The US layout: each key with its unshifted and shifted character.
struct TypingKey {
    uint8_t scanCode;
    char plain;
    char shifted;
};

constexpr TypingKey typingKeys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'},  {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('},  {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'},  {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'},  {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'},  {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'},  {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'},  {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'},  {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'},  {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

}  // namespace

std::optional<Key> keyByName(std::string_view name) {
    for (const NamedKey& k : namedKeys) {
        if (sameName(name, k.name)) return k.key;
    }
    return std::nullopt;
}

std::optional<std::pair<Key, bool>> keyForCharacter(char c) {
    for (const TypingKey& k : typingKeys) {
        if (c == k.plain) return std::make_pair(Key{k.scanCode, false}, false);
        if (c == k.shifted) return std::make_pair(Key{k.scanCode, false}, true);
    }
    return std::nullopt;
}

}  // namespace pc::keyboard
