// The viewer's settings: where the browser looks and how pictures are shown. One
// record for the whole run, filled from defaults, VORNVIEW.CFG and the keyboard.
#pragma once
#include <cstdint>

namespace shell {

enum ResolutionCode : uint8_t { Res80x25 = 0, Res80x50 = 1, Res320x200 = 2, Res320Wide = 3, Res640x480 = 4, Res640Wide = 5 };
enum ColourOption : uint8_t { ColourNormal = 0, ColourIce = 1, ColourAscii = 2, ColourGray = 3 };
enum DisplayMode : uint8_t { Scrollback = 0, Ansimation = 1 };
enum ScrollSpeed : uint8_t { Presto = 0, Allegro = 1, Andante = 2, Adagio = 3, Largo = 4 };

struct Settings {
    char drive[3];         // letter, ':', NUL
    char directory[65];    // begins and ends with a backslash; empty after a bare drive
    char masks[4][13];     // NUL-terminated, at most 12 characters; empty adds nothing
    uint8_t speed;
    uint8_t resolution;
    uint8_t colourOption;
    uint16_t scrollDelay;  // PIT divisor derived from speed; 0 = no pacing
    uint8_t displayMode;
    uint8_t autoscroll;
    uint8_t idleAnimation;
    uint16_t idleDelay;    // timer ticks without a key before the animation starts
    uint8_t fiftyLineSwitch;
};

extern Settings settings;

// Puts the built-in defaults in place (the start of every run).
void resetSettings();

// The status panel's names, indexed as the fields: resolutions 0-5, speeds 6-10,
// colour options 11-14.
extern const char* const nameTable[15];
constexpr int resolutionNames = 0;
constexpr int speedNames = 6;
constexpr int colourNames = 11;

uint16_t speedToDelay(uint8_t speed);
void loadConfig();
void getCurrentPath();
void setPathFromText(const char* text, int length);
// Enter on a list directory: append its name and a backslash, or for ".." drop the
// last component (\ART\NEW\ becomes \ART\; an empty directory stays empty).
void appendDirectory(const char* name);
void removeLastDirectory();

}  // namespace shell
