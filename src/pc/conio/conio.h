// The DOS C runtime's console and memory services, as the programs call them: text
// output into text video memory at the cursor in the current attribute, the keyboard,
// far copies and fills, the pseudo-random generator, string helpers and int86.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/core/machine.h"
#include "pc/core/memory.h"

namespace pc {

// Cursor types for _setcursortype.
constexpr int _NOCURSOR = 0;
constexpr int _SOLIDCURSOR = 1;
constexpr int _NORMALCURSOR = 2;

// Console: 1-based columns and rows of the current text screen.
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int colour);
void textbackground(int colour);
void textattr(int attribute);
int cprintf(const char* format, ...);
int cputs(const char* text);
int putch(int c);
void clrscr();
// Rectangles of cells (character, attribute) between host buffers and the screen.
int puttext(int left, int top, int right, int bottom, const void* source);
int gettext(int left, int top, int right, int bottom, void* destination);
void _setcursortype(int type);

// Keyboard through the BIOS: kbhit tests, getch waits (an extended key gives 0, then
// its scan code on the next call).
int kbhit();
int getch();

// Far memory.
void movedata(uint16_t srcSegment, uint16_t srcOffset, uint16_t dstSegment, uint16_t dstOffset, size_t count);
void _fmemcpy(FarPtr dst, FarPtr src, size_t count);
void _fmemset(FarPtr dst, int value, size_t count);

// Pseudo-random numbers: the C runtime's linear congruential generator
// (seed = seed * 22695477 + 1, result bits 16-30), seeded 1 at start.
void srand(unsigned seed);
int rand();

char* strupr(char* text);

// A software interrupt with a register record, as the C library's int86.
int int86(int number, Regs* in, Regs* out);
// The video BIOS (INT 10h) with AX, BX and CX, the way the programs call it; returns the
// registers after the call.
Regs videoBios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0);

// Resets the runtime's state (cursor, attribute, random seed, pending extended key);
// the text attribute starts as the one under the cursor.
void resetConio();

}  // namespace pc
