// Host keys to PC keys: SDL scancodes (the key's place on the keyboard, whatever the
// host layout) to set-1 make codes, grey keys with their E0 prefix.
#include <SDL.h>

#include "host/window/window.h"
#include "pc/keyboard/scan_codes.h"

namespace front {

std::optional<pc::keyboard::Key> pcKeyForScancode(int sdlScancode) {
    using pc::keyboard::Key;
    namespace scan = pc::scan;
    auto plain = [](uint8_t code) { return Key{code, false}; };
    auto grey = [](uint8_t code) { return Key{code, true}; };
    // Letters in SDL order A..Z.
    static constexpr uint8_t letters[26] = {scan::a, scan::b, scan::c, scan::d, scan::e, scan::f, scan::g,
                                            scan::h, scan::i, scan::j, scan::k, scan::l, scan::m, scan::n,
                                            scan::o, scan::p, scan::q, scan::r, scan::s, scan::t, scan::u,
                                            scan::v, scan::w, scan::x, scan::y, scan::z};
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return plain(letters[sdlScancode - SDL_SCANCODE_A]);
    // 1..9 then 0: make codes 02h..0Bh.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_0)
        return plain(uint8_t(scan::digit1 + (sdlScancode - SDL_SCANCODE_1)));
    if (sdlScancode >= SDL_SCANCODE_F1 && sdlScancode <= SDL_SCANCODE_F10)
        return plain(uint8_t(scan::f1 + (sdlScancode - SDL_SCANCODE_F1)));
    switch (sdlScancode) {
        case SDL_SCANCODE_RETURN: return plain(scan::enter);
        case SDL_SCANCODE_ESCAPE: return plain(scan::esc);
        case SDL_SCANCODE_BACKSPACE: return plain(scan::backspace);
        case SDL_SCANCODE_TAB: return plain(scan::tab);
        case SDL_SCANCODE_SPACE: return plain(scan::space);
        case SDL_SCANCODE_MINUS: return plain(scan::minus);
        case SDL_SCANCODE_EQUALS: return plain(scan::equals);
        case SDL_SCANCODE_LEFTBRACKET: return plain(scan::leftBracket);
        case SDL_SCANCODE_RIGHTBRACKET: return plain(scan::rightBracket);
        case SDL_SCANCODE_BACKSLASH: return plain(scan::backslash);
        case SDL_SCANCODE_NONUSHASH: return plain(scan::backslash);
        case SDL_SCANCODE_SEMICOLON: return plain(scan::semicolon);
        case SDL_SCANCODE_APOSTROPHE: return plain(scan::apostrophe);
        case SDL_SCANCODE_GRAVE: return plain(scan::backquote);
        case SDL_SCANCODE_COMMA: return plain(scan::comma);
        case SDL_SCANCODE_PERIOD: return plain(scan::period);
        case SDL_SCANCODE_SLASH: return plain(scan::slash);
        case SDL_SCANCODE_NONUSBACKSLASH: return plain(scan::nonUsBackslash);
        case SDL_SCANCODE_CAPSLOCK: return plain(scan::capsLock);
        case SDL_SCANCODE_F11: return plain(scan::f11);
        case SDL_SCANCODE_F12: return plain(scan::f12);
        case SDL_SCANCODE_SCROLLLOCK: return plain(scan::scrollLock);
        case SDL_SCANCODE_NUMLOCKCLEAR: return plain(scan::numLock);
        case SDL_SCANCODE_LCTRL: return plain(scan::ctrl);
        case SDL_SCANCODE_LSHIFT: return plain(scan::leftShift);
        case SDL_SCANCODE_RSHIFT: return plain(scan::rightShift);
        case SDL_SCANCODE_LALT: return plain(scan::alt);
        // The grey keys of the enhanced keyboard.
        case SDL_SCANCODE_RCTRL: return grey(scan::ctrl);
        case SDL_SCANCODE_RALT: return grey(scan::alt);
        case SDL_SCANCODE_LGUI: return grey(scan::leftWindows);
        case SDL_SCANCODE_RGUI: return grey(scan::rightWindows);
        case SDL_SCANCODE_APPLICATION: return grey(scan::menu);
        case SDL_SCANCODE_PRINTSCREEN: return grey(scan::keypadStar);
        case SDL_SCANCODE_INSERT: return grey(scan::insert);
        case SDL_SCANCODE_DELETE: return grey(scan::del);
        case SDL_SCANCODE_HOME: return grey(scan::home);
        case SDL_SCANCODE_END: return grey(scan::end);
        case SDL_SCANCODE_PAGEUP: return grey(scan::pageUp);
        case SDL_SCANCODE_PAGEDOWN: return grey(scan::pageDown);
        case SDL_SCANCODE_UP: return grey(scan::up);
        case SDL_SCANCODE_DOWN: return grey(scan::down);
        case SDL_SCANCODE_LEFT: return grey(scan::left);
        case SDL_SCANCODE_RIGHT: return grey(scan::right);
        case SDL_SCANCODE_KP_DIVIDE: return grey(scan::slash);
        case SDL_SCANCODE_KP_ENTER: return grey(scan::enter);
        // The keypad: always keypad codes; the emulated BIOS keeps its own NumLock.
        case SDL_SCANCODE_KP_MULTIPLY: return plain(scan::keypadStar);
        case SDL_SCANCODE_KP_MINUS: return plain(scan::keypadMinus);
        case SDL_SCANCODE_KP_PLUS: return plain(scan::keypadPlus);
        case SDL_SCANCODE_KP_7: return plain(scan::home);
        case SDL_SCANCODE_KP_8: return plain(scan::up);
        case SDL_SCANCODE_KP_9: return plain(scan::pageUp);
        case SDL_SCANCODE_KP_4: return plain(scan::left);
        case SDL_SCANCODE_KP_5: return plain(scan::keypad5);
        case SDL_SCANCODE_KP_6: return plain(scan::right);
        case SDL_SCANCODE_KP_1: return plain(scan::end);
        case SDL_SCANCODE_KP_2: return plain(scan::down);
        case SDL_SCANCODE_KP_3: return plain(scan::pageDown);
        case SDL_SCANCODE_KP_0: return plain(scan::insert);
        case SDL_SCANCODE_KP_PERIOD: return plain(scan::del);
        default: return std::nullopt;
    }
}

}  // namespace front
