// The BGI graphics library's interface. So far: registering the EGA/VGA driver and
// the stroked fonts linked into the program, so that initgraph needs no files on disk.
#pragma once
#include <cstdint>

namespace bgi {

// Results of the graphics calls.
enum GraphicsResult : int {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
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
void resetRegistrations();

}  // namespace bgi
