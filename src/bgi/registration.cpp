// Registration of the driver and fonts linked into the program: the library records
// them and later loads them from memory instead of from .BGI and .CHR files.
#include <cstring>

#include "bgi/graphics.h"

namespace bgi {

const LinkedImage EGAVGA_driver{"EGAV", nullptr, 0};
// The stroked fonts' images are generated from the Hershey fonts (bgi_stroke_fonts.cpp).

namespace {

// Font names in the order of their numbers, 1 to 10.
constexpr const char* fontNames[11] = {"", "TRIP", "LITT", "SANS", "GOTH", "SCRI",
                                       "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};

const LinkedImage* registeredDriver = nullptr;
const LinkedImage* registeredFonts[11] = {};

}  // namespace

int registerfarbgidriver(const LinkedImage* driver) {
    if (!driver || std::strncmp(driver->name, "EGAV", 4) != 0) return grInvalidDriver;
    registeredDriver = driver;
    return VGA;
}

int registerfarbgifont(const LinkedImage* font) {
    if (!font) return grInvalidFont;
    for (int n = TRIPLEX_FONT; n <= BOLD_FONT; ++n) {
        if (std::strncmp(font->name, fontNames[n], 4) == 0) {
            registeredFonts[n] = font;
            return n;
        }
    }
    return grInvalidFont;
}

bool driverRegistered() { return registeredDriver != nullptr; }

bool fontRegistered(int font) { return font > DEFAULT_FONT && font <= BOLD_FONT && registeredFonts[font]; }

const LinkedImage* registeredFont(int font) { return fontRegistered(font) ? registeredFonts[font] : nullptr; }

void resetRegistrations() {
    registeredDriver = nullptr;
    for (auto& font : registeredFonts) font = nullptr;
}

}  // namespace bgi
