// The browser's main loop and the key actions it runs: the menu ring, the path dialog,
// the help screen and opening the highlighted entry.
#pragma once
#include <cstdint>

namespace shell {

// The six menus of the ring, in the order of their function keys F2 to F7.
enum RingMenu { MenuResolution = 0, MenuPath, MenuAutoscroll, MenuDisplayMode, MenuSpeed, MenuColour, ringSize };

// Runs the loop until Esc; returns then (the caller runs the exit sequence).
void mainLoop();
// Runs one key word's action from the key table; false for Esc.
bool dispatchKey(uint16_t key);

// Opens a menu of the ring and follows Left and Right until a choice or Esc.
void runMenuRing(RingMenu first);
// The path dialog; returns -1 (Esc), -2 (Left) or -3 (Right) once it has closed.
int runPathDialog();
void showHelp();
void openEntry();

// 1 for a RIP file, 2 for a binary-text file, 0 for anything else, from the three
// characters after the first dot of the 13-byte name field.
int fileKind(const char* name);

}  // namespace shell
