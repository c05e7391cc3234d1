// INT10TST: the intro. Four scenes, each a palette and a picture in mode 13h with one
// text scrolled through a band of 8 rows, pixel column by pixel column, until a key;
// then the closing screen in text mode.
#include "memberlist/int10tst.h"

#include <cstring>

#include "memberlist/0195_gfx.h"
#include "memberlist/8x8font.h"
#include "memberlist/95_exit.h"
#include "memberlist/loader.h"
#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_ports.h"

namespace intro {

#include "intro/int10tst_texts.inc"

uint16_t x;
uint16_t y;
uint16_t z;
uint8_t kb;
int8_t cur_char;
uint16_t counter;
pc::FarPtr FontChar[256];

namespace {

using pc::graphicsSegment;
constexpr uint16_t screenBytes = 64000;
constexpr uint16_t rowBytes = 320;
using namespace pc::vgaport;

// The upper-cased texts of scenes 3 and 4: static far pointers of main in the original,
// each set once when control first reaches it. Kept here so that every run of the
// program starts with them unset, as every load of the program did.
pc::FarPtr codstring;
pc::FarPtr sitstring;

// A scroller band: the screen row of glyph row 0 and the rows shifted each step.
struct Band {
    uint16_t glyphTop;
    uint16_t firstRow;
    uint16_t lastRow;
};
constexpr Band bottomBand{187, 186, 198};
constexpr Band topBand{0, 0, 13};

// The runtime's string functions take host pointers; the image is plain RAM, so its
// text is upper-cased where it lies, as strupr on a far pointer did.
pc::FarPtr upperCased(const char* text) {
    pc::FarPtr at = farAddress(text);
    pc::strupr(reinterpret_cast<char*>(pc::ramBase() + at.linear()));
    return at;
}

uint16_t farLength(pc::FarPtr text) {
    uint16_t n = 0;
    while (pc::peekb(text + n) != 0) ++n;
    return n;
}

void loadPalette(const uint8_t* palette) {
    pc::FarPtr p = farAddress(palette);
    for (x = 0; x < 256; ++x) {
        pc::outp(dacWriteIndex, uint8_t(x));
        pc::outp(dacData, pc::peekb(p + uint16_t(3 * x)));
        pc::outp(dacData, pc::peekb(p + uint16_t(3 * x + 1)));
        pc::outp(dacData, pc::peekb(p + uint16_t(3 * x + 2)));
    }
}

void showPicture(const uint8_t* upper, const uint8_t* lower) {
    pc::FarPtr a = farAddress(upper);
    pc::movedata(a.segment, a.offset, graphicsSegment, 0x0000, halfPictureBytes);
    pc::_fmemcpy(pc::FarPtr{graphicsSegment, 0x7D00}, farAddress(lower), halfPictureBytes);
}

void clearScreen() { pc::_fmemset(pc::FarPtr{graphicsSegment, 0}, 0, screenBytes); }

void waitStatus() {
    do {
        z = pc::inp(inputStatus1);
    } while (z == 0);
}

// Eight one-pixel steps: each enters one glyph column at column 318 of the glyph rows
// (a word write, so column 319 turns 0), then moves the whole band one pixel left.
void drawChar(const Band& band) {
    // Indexed by the byte, not the signed char, and a character without a glyph draws
    // as a blank: the shipped texts have neither, and the original read stray memory.
    pc::FarPtr glyph = FontChar[uint8_t(cur_char)];
    for (x = 0; x < 8; ++x) {
        for (y = 0; y < 8; ++y) {
            waitStatus();
            bool ink = !glyph.isNull() && pc::peekb(glyph + uint16_t(8 * y + x)) != 0;
            pc::pokew(graphicsSegment, uint16_t((band.glyphTop + y) * rowBytes + 318), ink ? 0x00FF : 0x0000);
        }
        waitStatus();
        for (y = band.firstRow; y <= band.lastRow; ++y)
            pc::movedata(graphicsSegment, uint16_t(rowBytes * y + 2), graphicsSegment, uint16_t(rowBytes * y + 1), 319);
    }
}

// Draws the text character by character, testing the keyboard once before each, until a
// key waits; the text starts over right after its last character.
template <typename CharAt>
void scrollUntilKey(CharAt charAt, uint16_t length, const Band& band) {
    while (kb == 0) {
        cur_char = int8_t(charAt(counter));
        kb = pc::kbhit() != 0;
        drawChar(band);
        ++counter;
        if (counter > uint16_t(length - 1)) counter = 0;
    }
}

void scrollFar(pc::FarPtr text, const Band& band) {
    scrollUntilKey([text](uint16_t i) { return char(pc::peekb(text + i)); }, farLength(text), band);
}

}  // namespace

void init_font() {
    struct Binding {
        uint8_t code;
        const uint8_t* glyph;
    };
    static const Binding bindings[] = {
        {' ', char32}, {'!', char33}, {'"', char34}, {'#', char35}, {'$', char36}, {'%', char37},
        {'&', char38}, {'(', char40}, {')', char41}, {'*', char42}, {'+', char43}, {',', char44},
        {'-', char45}, {'.', char46}, {'0', char48}, {'1', char49}, {'2', char50}, {'3', char51},
        {'4', char52}, {'5', char53}, {'6', char54}, {'7', char55}, {'8', char56}, {'9', char57},
        {':', char58}, {';', char59}, {'<', char60}, {'=', char61}, {'>', char62}, {'?', char63},
        {'@', char64}, {'A', char65}, {'B', char66}, {'C', char67}, {'D', char68}, {'E', char69},
        {'F', char70}, {'G', char71}, {'H', char72}, {'I', char73}, {'J', char74}, {'K', char75},
        {'L', char76}, {'M', char77}, {'N', char78}, {'O', char79}, {'P', char80}, {'Q', char81},
        {'R', char82}, {'S', char83}, {'T', char84}, {'U', char85}, {'V', char86}, {'W', char87},
        {'X', char88}, {'Y', char89}, {'Z', char90}, {'[', char91}, {']', char93},
        {'^', char39},   // the caret is drawn as an apostrophe
        {'`', char253},  // the grave accent as a raised 2
        {'~', char249},  // the tilde as a round bullet
    };
    for (pc::FarPtr& entry : FontChar) entry = {};
    for (const Binding& b : bindings) FontChar[b.code] = farAddress(b.glyph);
}

void InitVga320() {
    pc::Regs regs;
    regs.ax = 0x0013;
    pc::int86(0x10, &regs, &regs);
}

int main() {
    char scr_str[575];
    char gsstring[324];

    pc::copyToHost(scr_str, farAddress(scrText), sizeof scr_str);
    init_font();
    InitVga320();

    // Scene 1: the logo and the planet, greetings at the bottom. The palette lands on
    // whatever the screen shows; the key is tested before the pictures.
    loadPalette(s95_2_pal);
    kb = pc::kbhit() != 0;
    counter = 0;
    showPicture(s95_2_a, s95_2_b);
    scrollUntilKey([&](uint16_t i) { return scr_str[i]; }, uint16_t(std::strlen(scr_str)), bottomBand);
    pc::getch();

    // Scene 2: the skyline with the members at the top.
    loadPalette(s95_3_pal);
    showPicture(s95_3_a, s95_3_b);
    kb = pc::kbhit() != 0;
    counter = 0;
    pc::copyToHost(gsstring, farAddress(gsText), sizeof gsstring);
    scrollUntilKey([&](uint16_t i) { return gsstring[i]; }, uint16_t(std::strlen(gsstring)), topBand);
    pc::getch();

    // Scene 3: the plasma, from a black screen, with the crew at the bottom.
    if (codstring.isNull()) codstring = upperCased(codText);
    clearScreen();
    loadPalette(s95_4_pal);
    showPicture(s95_4_a, s95_4_b);
    kb = pc::kbhit() != 0;
    counter = 0;
    scrollFar(codstring, bottomBand);
    if (sitstring.isNull()) sitstring = upperCased(sitText);
    pc::getch();

    // Scene 4: the landscape, from a black screen, with the boards at the top; the rows
    // above the band's lower edge are cleared once more after the pictures.
    clearScreen();
    loadPalette(s95_5_pal);
    showPicture(s95_5_a, s95_5_b);
    pc::_fmemset(pc::FarPtr{graphicsSegment, 0}, 0, 4800);
    kb = pc::kbhit() != 0;
    counter = 0;
    scrollFar(sitstring, topBand);
    pc::getch();

    // Closing: text mode, the four rows at the top, the cursor at the start of row 24.
    pc::Regs regs;
    regs.ax = 0x0003;
    pc::int86(0x10, &regs, &regs);
    pc::_setcursortype(pc::_NOCURSOR);
    pc::puttext(1, 1, 80, 4, END_SCR);
    pc::gotoxy(1, 24);
    pc::_setcursortype(pc::_NORMALCURSOR);
    return 0;
}

void resetProgramState() {
    x = y = z = 0;
    kb = 0;
    cur_char = 0;
    counter = 0;
    for (pc::FarPtr& entry : FontChar) entry = {};
    codstring = {};
    sitstring = {};
}

}  // namespace intro
