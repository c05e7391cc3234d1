// Key names for scripts and front ends, and the keys that type each printable character
// on a US keyboard.
#include <cctype>

#include "pc/keyboard/keyboard.h"
#include "pc/keyboard/scan_codes.h"

namespace pc::keyboard {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr NamedKey namedKeys[] = {
    {"Esc", {scan::esc, false}},        {"1", {scan::digit1, false}},          {"2", {scan::digit2, false}},
    {"3", {scan::digit3, false}},          {"4", {scan::digit4, false}},          {"5", {scan::digit5, false}},
    {"6", {scan::digit6, false}},          {"7", {scan::digit7, false}},          {"8", {scan::digit8, false}},
    {"9", {scan::digit9, false}},          {"0", {scan::digit0, false}},          {"-", {scan::minus, false}},
    {"=", {scan::equals, false}},          {"Backspace", {scan::backspace, false}},  {"Tab", {scan::tab, false}},
    {"Q", {scan::q, false}},          {"W", {scan::w, false}},          {"E", {scan::e, false}},
    {"R", {scan::r, false}},          {"T", {scan::t, false}},          {"Y", {scan::y, false}},
    {"U", {scan::u, false}},          {"I", {scan::i, false}},          {"O", {scan::o, false}},
    {"P", {scan::p, false}},          {"[", {scan::leftBracket, false}},          {"]", {scan::rightBracket, false}},
    {"Enter", {scan::enter, false}},      {"Ctrl", {scan::ctrl, false}},       {"A", {scan::a, false}},
    {"S", {scan::s, false}},          {"D", {scan::d, false}},          {"F", {scan::f, false}},
    {"G", {scan::g, false}},          {"H", {scan::h, false}},          {"J", {scan::j, false}},
    {"K", {scan::k, false}},          {"L", {scan::l, false}},          {";", {scan::semicolon, false}},
    {"'", {scan::apostrophe, false}},          {"`", {scan::backquote, false}},          {"Shift", {scan::leftShift, false}},
    {"\\", {scan::backslash, false}},         {"Z", {scan::z, false}},          {"X", {scan::x, false}},
    {"C", {scan::c, false}},          {"V", {scan::v, false}},          {"B", {scan::b, false}},
    {"N", {scan::n, false}},          {"M", {scan::m, false}},          {",", {scan::comma, false}},
    {".", {scan::period, false}},          {"/", {scan::slash, false}},          {"RShift", {scan::rightShift, false}},
    {"KP*", {scan::keypadStar, false}},        {"Alt", {scan::alt, false}},        {"Space", {scan::space, false}},
    {"CapsLock", {scan::capsLock, false}},   {"F1", {scan::f1, false}},         {"F2", {scan::f2, false}},
    {"F3", {scan::f3, false}},         {"F4", {scan::f4, false}},         {"F5", {scan::f5, false}},
    {"F6", {scan::f6, false}},         {"F7", {scan::f7, false}},         {"F8", {scan::f8, false}},
    {"F9", {scan::f9, false}},         {"F10", {scan::f10, false}},        {"NumLock", {scan::numLock, false}},
    {"ScrollLock", {scan::scrollLock, false}}, {"KP7", {scan::home, false}},        {"KP8", {scan::up, false}},
    {"KP9", {scan::pageUp, false}},        {"KP-", {scan::keypadMinus, false}},        {"KP4", {scan::left, false}},
    {"KP5", {scan::keypad5, false}},        {"KP6", {scan::right, false}},        {"KP+", {scan::keypadPlus, false}},
    {"KP1", {scan::end, false}},        {"KP2", {scan::down, false}},        {"KP3", {scan::pageDown, false}},
    {"KP0", {scan::insert, false}},        {"KP.", {scan::del, false}},        {"F11", {scan::f11, false}},
    {"F12", {scan::f12, false}},        {"KPEnter", {scan::enter, true}},     {"RCtrl", {scan::ctrl, true}},
    {"KP/", {scan::slash, true}},         {"RAlt", {scan::alt, true}},        {"Home", {scan::home, true}},
    {"Up", {scan::up, true}},          {"PgUp", {scan::pageUp, true}},        {"Left", {scan::left, true}},
    {"Right", {scan::right, true}},       {"End", {scan::end, true}},         {"Down", {scan::down, true}},
    {"PgDn", {scan::pageDown, true}},        {"Insert", {scan::insert, true}},      {"Ins", {scan::insert, true}},
    {"Delete", {scan::del, true}},      {"Del", {scan::del, true}},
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
    {scan::digit1, '1', '!'}, {scan::digit2, '2', '@'},  {scan::digit3, '3', '#'}, {scan::digit4, '4', '$'},  {scan::digit5, '5', '%'},
    {scan::digit6, '6', '^'}, {scan::digit7, '7', '&'},  {scan::digit8, '8', '*'}, {scan::digit9, '9', '('},  {scan::digit0, '0', ')'},
    {scan::minus, '-', '_'}, {scan::equals, '=', '+'},  {scan::q, 'q', 'Q'}, {scan::w, 'w', 'W'},  {scan::e, 'e', 'E'},
    {scan::r, 'r', 'R'}, {scan::t, 't', 'T'},  {scan::y, 'y', 'Y'}, {scan::u, 'u', 'U'},  {scan::i, 'i', 'I'},
    {scan::o, 'o', 'O'}, {scan::p, 'p', 'P'},  {scan::leftBracket, '[', '{'}, {scan::rightBracket, ']', '}'},  {scan::a, 'a', 'A'},
    {scan::s, 's', 'S'}, {scan::d, 'd', 'D'},  {scan::f, 'f', 'F'}, {scan::g, 'g', 'G'},  {scan::h, 'h', 'H'},
    {scan::j, 'j', 'J'}, {scan::k, 'k', 'K'},  {scan::l, 'l', 'L'}, {scan::semicolon, ';', ':'},  {scan::apostrophe, '\'', '"'},
    {scan::backquote, '`', '~'}, {scan::backslash, '\\', '|'}, {scan::z, 'z', 'Z'}, {scan::x, 'x', 'X'},  {scan::c, 'c', 'C'},
    {scan::v, 'v', 'V'}, {scan::b, 'b', 'B'},  {scan::n, 'n', 'N'}, {scan::m, 'm', 'M'},  {scan::comma, ',', '<'},
    {scan::period, '.', '>'}, {scan::slash, '/', '?'},  {scan::space, ' ', ' '},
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
