// The settings record with its defaults, the name table of the status panel, the
// speed table and the rules for the current path.
#include "vornview/kit/settings.h"

#include <cstring>

#include "pc/dos/dos.h"

namespace shell {

Settings settings;

const char* const nameTable[15] = {
    "80x25", "80x50",   "320x200", "320Wide", "640x480", "640Wide",                  // resolutions
    "Presto", "Allegro", "Andante", "Adagio", "Largo",                               // speeds
    "Normal", "   iCE",  "  Ascii", "   Gray",                                       // colour options
};

namespace {

// The speed table: PIT divisors for Presto .. Largo.
constexpr uint16_t speedDelays[5] = {0, 828, 1243, 4972, 9943};

// The longest directory text: 63 characters before the final backslash, then NUL.
constexpr size_t directoryLimit = 63;

// Cuts `text` to at most 63 characters and ends it with a backslash (the path rules).
void fitDirectory(char* text) {
    size_t length = std::strlen(text);
    if (length > directoryLimit) length = directoryLimit;
    text[length] = 0;
    if (length == 0 || text[length - 1] != '\\') {
        text[length] = '\\';
        text[length + 1] = 0;
    }
}

}  // namespace

void resetSettings() {
    std::memset(&settings, 0, sizeof settings);
    settings.drive[0] = char('A' + pc::dos::currentDrive());
    settings.drive[1] = ':';
    std::strcpy(settings.directory, "\\");
    std::strcpy(settings.masks[0], "*.VOR");
    std::strcpy(settings.masks[1], "*.RIP");
    settings.speed = Presto;
    settings.resolution = Res80x25;
    settings.colourOption = ColourIce;
    settings.scrollDelay = 0;
    settings.displayMode = Scrollback;
    settings.autoscroll = 1;
    settings.idleAnimation = 1;
    settings.idleDelay = 100;
    settings.fiftyLineSwitch = 1;
}

uint16_t speedToDelay(uint8_t speed) { return speed < 5 ? speedDelays[speed] : 0; }

void getCurrentPath() {
    uint8_t drive = pc::dos::currentDrive();
    settings.drive[0] = char('A' + (drive < 26 ? drive : 2));
    settings.drive[1] = ':';
    settings.drive[2] = 0;
    std::memset(settings.directory, 0, sizeof settings.directory);
    settings.directory[0] = '\\';
    char current[64] = {};
    if (pc::dos::currentDirectory(0, current) == pc::dos::ok) {
        current[63] = 0;
        std::strcpy(settings.directory + 1, current);
    }
    // A 63-character DOS directory plus both backslashes would overrun the field: cut it.
    if (std::strlen(settings.directory) > directoryLimit) settings.directory[directoryLimit] = 0;
}

void setPathFromText(const char* text, int length) {
    if (!text || length <= 0) return;
    char typed[65] = {};
    // The input line gives at most 64 characters; a longer text is cut there.
    std::memcpy(typed, text, size_t(length < 64 ? length : 64));
    const char* rest = typed;
    if (typed[1] == ':') {
        settings.drive[0] = typed[0];
        settings.drive[1] = ':';
        settings.drive[2] = 0;
        rest = typed + 2;
        if (*rest == 0) {
            settings.directory[0] = 0;
            return;
        }
    }
    char result[65 + 64] = {};
    if (rest[0] == '\\') {
        std::strcpy(result, rest);
    } else {
        std::strcpy(result, settings.directory);
        std::strcat(result, rest);
    }
    fitDirectory(result);
    std::strcpy(settings.directory, result);
}

void appendDirectory(const char* name) {
    char result[65 + 16] = {};
    std::strcpy(result, settings.directory);
    std::strncat(result, name, 12);
    fitDirectory(result);
    std::strcpy(settings.directory, result);
}

void removeLastDirectory() {
    size_t length = std::strlen(settings.directory);
    if (length == 0) return;
    // The root has no parent: it stays the root.
    if (length == 1 && settings.directory[0] == '\\') return;
    if (settings.directory[length - 1] == '\\') settings.directory[--length] = 0;
    char* last = std::strrchr(settings.directory, '\\');
    if (last) last[1] = 0;
    else settings.directory[0] = 0;
}

}  // namespace shell
