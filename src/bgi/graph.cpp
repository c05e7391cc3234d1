// Start-up and shut-down of graphics, the viewport, colours, palette and the drawing
// settings, single pixels.
#include "bgi/internal.h"
#include "pc/core/machine.h"
#include "pc/core/ports.h"
#include "pc/vga/vga_ports.h"

namespace bgi {
namespace detail {

// The single settings record that every drawing call shares; ready() checks its active flag before
// any call uses the rest, and initgraph fills the rest through setDefaults.
State state;

namespace {

// The standard EGA palette that mode sets load into the attribute controller.
constexpr int8_t egaPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The predefined fill patterns, one byte per row, bit 7 the leftmost pixel of a byte.
constexpr uint8_t fillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SLASH_FILL
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BKSLASH_FILL
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LTBKSLASH_FILL
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

// Line style patterns (solid, dotted, centre, dashed); bit 15 is the first pixel of a line.
constexpr uint16_t linePatterns[4] = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};

// One supported driver and mode pair: biosMode is the mode number passed to the video BIOS, maxX
// and maxY are the largest pixel coordinates, and the aspect pair is what getaspectratio reports.
struct ModeInfo {
    int driver, mode;
    uint8_t biosMode;
    int maxX, maxY;
    int xAspect, yAspect;
};

// The modes the emulated video BIOS can set.
constexpr ModeInfo modeTable[] = {
    {EGA, EGAHI, 0x10, 639, 349, 7750, 10000},
    {VGA, VGAMED, 0x10, 639, 349, 7750, 10000},
    {VGA, VGAHI, 0x12, 639, 479, 10000, 10000},
};

// Puts ax in AX and raises interrupt 10h through r, so mode sets (AH 0) and mode queries (AH 0Fh)
// share one path and r carries back what the BIOS returns.
void videoBios(uint16_t ax, pc::Regs& r) {
    r.ax = ax;
    pc::intr(0x10, r);
}

void writeAttribute(int index, int value) {
    (void)pc::inp(pc::vgaport::inputStatus1);  // the index/data flip-flop to index
    // The index is kept to 0-31 and the value to 6 bits (0-63), the range of an EGA palette entry.
    pc::outp(pc::vgaport::attributeIndex, uint8_t(index & 0x1F));
    pc::outp(pc::vgaport::attributeIndex, uint8_t(value & 0x3F));
    pc::outp(pc::vgaport::attributeIndex, pc::vgaport::attributePaletteSource);  // the display takes the palette again
}

}  // namespace

// The whole screen in absolute pixels, read from maxX and maxY, so it is only meaningful after
// initgraph has set them.
Rect screenRect() { return {0, 0, state.maxX, state.maxY}; }

// With clipping off, drawing may go outside the viewport but still stops at the screen's edges.
Rect clipRect() { return state.clip ? state.view : screenRect(); }

void setResult(int code) { state.result = code; }

// Resets every drawing setting to its start-up value but leaves driver, mode, size and aspect
// alone; view = screenRect() needs maxX and maxY set first.
void setDefaults() {
    state.view = screenRect();
    state.clip = true;
    state.cpX = state.cpY = 0;
    state.colour = 15;
    state.bkColour = 0;
    state.writeMode = COPY_PUT;
    state.lineStyle = SOLID_LINE;
    state.userLinePattern = 0xFFFF;
    state.linePattern = 0xFFFF;
    state.thickness = NORM_WIDTH;
    state.fillStyle = SOLID_FILL;
    state.fillColour = 15;
    for (int i = 0; i < 8; ++i) state.userFill[i] = 0xFF;
    for (int i = 0; i < 8; ++i) state.fillPattern[i] = fillPatterns[SOLID_FILL][i];
    // The shadow palette becomes the one the mode set loaded, so it matches the hardware without
    // any attribute writes.
    state.palette.size = 16;
    for (int i = 0; i < 16; ++i) state.palette.colors[i] = egaPalette[i];
    state.font = DEFAULT_FONT;
    state.direction = HORIZ_DIR;
    state.charSize = 1;
    state.horiz = LEFT_TEXT;
    state.vert = TOP_TEXT;
}

// A false result also leaves grNoInitGraph for graphresult, so callers can simply return.
bool ready() {
    if (state.active) return true;
    state.result = grNoInitGraph;
    return false;
}

}  // namespace detail

using namespace detail;

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    if (!graphdriver || !graphmode) {
        state.result = grError;
        return;
    }
    int driver = *graphdriver, mode = *graphmode;
    // DETECT always chooses VGA in VGAHI mode, with no probing of the hardware.
    if (driver == DETECT) {
        driver = VGA;
        mode = VGAHI;
    }
    if (driver != EGA && driver != VGA) {
        // Each failure is stored both as the pending result and in *graphdriver.
        state.result = *graphdriver = grInvalidDriver;
        return;
    }
    // The driver is only ever loaded from memory: without registration there is no file to find.
    if (!driverRegistered()) {
        state.result = *graphdriver = grFileNotFound;
        return;
    }
    const ModeInfo* info = nullptr;
    for (const ModeInfo& m : modeTable)
        if (m.driver == driver && m.mode == mode) info = &m;
    if (!info) {
        state.result = *graphdriver = grInvalidMode;
        return;
    }
    pc::Regs r;
    // The text mode is saved only on the first initgraph, so a second one before closegraph keeps
    // the mode that closegraph must return to; bit 7 of AL, the BIOS's no-clear flag, is dropped.
    if (!state.active) {
        videoBios(0x0F00, r);
        state.savedMode = uint8_t(r.al() & 0x7F);
    }
    videoBios(info->biosMode, r);
    state.driver = driver;
    state.mode = mode;
    state.maxX = info->maxX;
    state.maxY = info->maxY;
    state.xAspect = info->xAspect;
    state.yAspect = info->yAspect;
    // setDefaults must come after maxX and maxY, because the new viewport is the full screen.
    setDefaults();
    state.active = true;
    state.result = grOk;
    *graphdriver = driver;
    *graphmode = mode;
}

// Restores the saved BIOS mode and frees the flood fill and image buffers; a later initgraph saves
// the mode again.
void closegraph() {
    if (!ready()) return;
    pc::Regs r;
    videoBios(state.savedMode, r);
    releaseWorkBuffers();
    state.active = false;
}

bool graphicsActive() { return state.active; }

// Returns the pending code and clears it, so a second call returns grOk.
int graphresult() {
    int result = state.result;
    state.result = grOk;
    return result;
}

int getmaxx() { return state.maxX; }
int getmaxy() { return state.maxY; }
int getmaxcolor() { return 15; }

void getaspectratio(int* xasp, int* yasp) {
    if (xasp) *xasp = state.xAspect;
    if (yasp) *yasp = state.yAspect;
}

// Takes absolute screen coordinates; e.g. 0,0,639,479 on VGAHI is accepted, while right 640 or
// right < left gives grError and keeps the old viewport.
void setviewport(int left, int top, int right, int bottom, int clip) {
    if (!ready()) return;
    if (left < 0 || top < 0 || right > state.maxX || bottom > state.maxY || right < left || bottom < top) {
        state.result = grError;
        return;
    }
    state.view = {left, top, right, bottom};
    state.clip = clip != 0;
    // The current position goes to the new viewport's origin.
    state.cpX = state.cpY = 0;
}

void getviewsettings(viewporttype* viewport) {
    if (!viewport) return;
    *viewport = {state.view.left, state.view.top, state.view.right, state.view.bottom, state.clip ? 1 : 0};
}

void clearviewport() {
    if (!ready()) return;
    beginDraw();
    // With colour 0 every plane takes its set/reset value 0, so each byte becomes colour 0
    // whatever the pattern; the viewport is cleared even when clipping is off.
    prepareFill(0);
    for (int y = state.view.top; y <= state.view.bottom; ++y) fillSpan(y, state.view.left, state.view.right, 0);
    endDraw();
    state.cpX = state.cpY = 0;
}

void moveto(int x, int y) {
    state.cpX = x;
    state.cpY = y;
}

int getx() { return state.cpX; }
int gety() { return state.cpY; }

// For absolute x 13, the byte is 13 >> 3 = 1 of its row and the mask is 0x80 >> 5 = 0x04; plotByte
// reads the byte first so the latches keep the other seven pixels.
void putpixel(int x, int y, int color) {
    if (!ready()) return;
    long ax = long(state.view.left) + x, ay = long(state.view.top) + y;
    Rect clip = clipRect();
    if (ax < clip.left || ax > clip.right || ay < clip.top || ay > clip.bottom) return;
    beginDraw();
    preparePlot(color, false);
    plotByte(uint16_t(ay * bytesPerRow + (ax >> 3)), uint8_t(0x80 >> (ax & 7)));
    endDraw();
}

// Only the screen's edges are checked, not the clip rectangle, so pixels outside the viewport can
// still be read.
unsigned getpixel(int x, int y) {
    if (!ready()) return 0;
    long ax = long(state.view.left) + x, ay = long(state.view.top) + y;
    // Off the screen there is nothing to read.
    if (ax < 0 || ax > state.maxX || ay < 0 || ay > state.maxY) return 0;
    beginDraw();
    int colour = readPixel(int(ax), int(ay));
    endDraw();
    return unsigned(colour);
}

// Colours above 15 keep their low four bits, the bits the four planes hold.
void setcolor(int color) { state.colour = color & 15; }
int getcolor() { return state.colour; }

// Palette entry 0 takes the value that entry color currently shows; e.g. after setbkcolor(1) with
// the default palette, entry 0 holds 1, in the shadow and on the hardware.
void setbkcolor(int color) {
    if (!ready()) return;
    state.bkColour = color & 15;
    // The background is palette entry 0 showing the colour that entry `color` shows.
    int value = state.palette.colors[state.bkColour];
    state.palette.colors[0] = int8_t(value);
    writeAttribute(0, value);
}

int getbkcolor() { return state.bkColour; }

void setpalette(int colornum, int color) {
    if (!ready()) return;
    if (colornum < 0 || colornum > 15) {
        state.result = grError;
        return;
    }
    // The shadow keeps the 6-bit value that writeAttribute also sends, so getpalette matches the
    // hardware.
    state.palette.colors[colornum] = int8_t(color & 0x3F);
    writeAttribute(colornum, color);
}

// At most 16 entries are taken; entries past size and those marked -1 keep their values.
void setallpalette(const palettetype* palette) {
    if (!ready() || !palette) return;
    int count = palette->size > 16 ? 16 : palette->size;
    for (int i = 0; i < count; ++i) {
        if (palette->colors[i] == -1) continue;
        state.palette.colors[i] = int8_t(palette->colors[i] & 0x3F);
        writeAttribute(i, palette->colors[i]);
    }
}

void getpalette(palettetype* palette) {
    if (palette) *palette = state.palette;
}

// Needs no active graphics, since it changes only the stored mode.
void setwritemode(int mode) {
    // Only copy and XOR exist for lines; another value leaves the mode as it was.
    if (mode == COPY_PUT || mode == XOR_PUT)
        state.writeMode = mode;
    else
        state.result = grError;
}

// Invalid arguments change nothing; the user pattern is cut to 16 bits, and other styles leave the
// stored user pattern as it was.
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        state.result = grError;
        return;
    }
    state.lineStyle = linestyle;
    state.thickness = thickness;
    if (linestyle == USERBIT_LINE) {
        state.userLinePattern = upattern & 0xFFFF;
        state.linePattern = uint16_t(upattern);
    } else {
        state.linePattern = linePatterns[linestyle];
    }
}

void getlinesettings(linesettingstype* settings) {
    if (settings) *settings = {state.lineStyle, state.lineStyle == USERBIT_LINE ? state.userLinePattern : state.linePattern,
                               state.thickness};
}

// The chosen rows go into fillPattern, the only copy the fill code reads; USER_FILL takes
// userFill, so setfillpattern stores those rows first.
void setfillstyle(int pattern, int color) {
    if (pattern < EMPTY_FILL || pattern > USER_FILL) {
        state.result = grError;
        return;
    }
    state.fillStyle = pattern;
    state.fillColour = color & 15;
    const uint8_t* rows = pattern == USER_FILL ? state.userFill : fillPatterns[pattern];
    for (int i = 0; i < 8; ++i) state.fillPattern[i] = rows[i];
}

// Reads exactly eight bytes from upattern, one per pattern row.
void setfillpattern(const char* upattern, int color) {
    if (!upattern) {
        state.result = grError;
        return;
    }
    for (int i = 0; i < 8; ++i) state.userFill[i] = uint8_t(upattern[i]);
    setfillstyle(USER_FILL, color);
}

void getfillsettings(fillsettingstype* settings) {
    if (settings) *settings = {state.fillStyle, state.fillColour};
}

}  // namespace bgi
