// The BGI graphics library's interface: registering the EGA/VGA driver and the stroked
// fonts linked into the program (so initgraph needs no files on disk), and drawing.
#pragma once
#include <cstdint>

#include "pc/core/memory.h"

namespace bgi {

// Results of the graphics calls.
enum GraphicsResult : int {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
};

// Drivers and fonts by number.
enum GraphicsDriver : int { DETECT = 0, EGA = 3, VGA = 9 };
enum FontNumber : int {
    DEFAULT_FONT = 0,
    TRIPLEX_FONT = 1,
    SMALL_FONT = 2,
    SANS_SERIF_FONT = 3,
    GOTHIC_FONT = 4,
    SCRIPT_FONT = 5,
    SIMPLEX_FONT = 6,
    TRIPLEX_SCR_FONT = 7,
    COMPLEX_FONT = 8,
    EUROPEAN_FONT = 9,
    BOLD_FONT = 10,
};

// A driver or stroked font linked into the program: its four-letter name as in the
// file header (EGAVGA's is "EGAV"), and its data once the graphics library supplies it.
struct LinkedImage {
    char name[5];
    const uint8_t* data;
    uint32_t bytes;
};

extern const LinkedImage EGAVGA_driver;
extern const LinkedImage gothic_font, triplex_font, sansserif_font, small_font, script_font,
    simplex_font, triplex_script_font, complex_font, bold_font, european_font;

// Registers a linked driver; returns its driver number or grInvalidDriver.
int registerfarbgidriver(const LinkedImage* driver);
// Registers a linked stroked font; returns its font number or grInvalidFont.
int registerfarbgifont(const LinkedImage* font);

// What has been registered (for initgraph, settextstyle and tests).
bool driverRegistered();
bool fontRegistered(int font);
// The image registered for a stroked font, or nullptr.
const LinkedImage* registeredFont(int font);
void resetRegistrations();

// ---- Drawing: Borland's graphics.h interface, on the emulated EGA/VGA. ----
// Coordinates are relative to the viewport; colours are palette indexes 0-15.

enum GraphicsMode : int { EGALO = 0, EGAHI = 1, VGALO = 0, VGAMED = 1, VGAHI = 2 };
enum Colours : int {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
enum LineStyle : int { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum LineWidth : int { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum FillStyle : int {
    EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
    HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL
};
// setwritemode and putimage operations.
enum PutOperation : int { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum TextDirection : int { HORIZ_DIR = 0, VERT_DIR = 1 };
enum TextJustify : int { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

constexpr int MAXCOLORS = 15;
struct palettetype {
    uint8_t size;
    int8_t colors[MAXCOLORS + 1];
};
struct viewporttype {
    int left, top, right, bottom;
    int clip;
};
struct linesettingstype {
    int linestyle;
    unsigned upattern;
    int thickness;
};
struct fillsettingstype {
    int pattern;
    int color;
};
struct textsettingstype {
    int font, direction, charsize, horiz, vert;
};

// Start-up and shut-down. An empty path is fine: the driver and fonts are registered.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void closegraph();
int graphresult();  // the last error, then grOk
int getmaxx();
int getmaxy();
int getmaxcolor();
void getaspectratio(int* xasp, int* yasp);

// Viewport and position.
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* viewport);
void clearviewport();
void moveto(int x, int y);
int getx();
int gety();

// Lines and outlines in the current colour, line style and write mode.
void lineto(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void drawpoly(int numpoints, const int* polypoints);
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);

// Filled shapes in the fill pattern and colour, outlined in the current colour.
void bar(int left, int top, int right, int bottom);
void fillellipse(int x, int y, int xradius, int yradius);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillpoly(int numpoints, const int* polypoints);
void floodfill(int x, int y, int border);

// Pixels.
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);

// Colours and palette (EGA palette values 0-63; -1 in setallpalette keeps an entry).
void setcolor(int color);
int getcolor();
void setbkcolor(int color);
int getbkcolor();
void setpalette(int colornum, int color);
void setallpalette(const palettetype* palette);
void getpalette(palettetype* palette);

// Styles.
void setwritemode(int mode);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype* settings);
void setfillstyle(int pattern, int color);
void setfillpattern(const char* upattern, int color);
void getfillsettings(fillsettingstype* settings);

// Text: font 0 is the 8 x 8 bitmap font, 1-10 the stroked fonts.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype* settings);
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// Images in DOS memory (getimage's layout: width - 1, height - 1, then the planes).
// imagesize returns 0xFFFF when the image would need 64 KB or more.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, pc::FarPtr bitmap);
void putimage(int left, int top, pc::FarPtr bitmap, int op);

// Whether graphics is on (between initgraph and closegraph).
bool graphicsActive();

}  // namespace bgi
