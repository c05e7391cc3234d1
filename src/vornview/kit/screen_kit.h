// The shell's screen kit: CrunchedScreen streams and their decoder, the shell's text
// mode and font, the stored screens and boxes, pop-up menus, the input line and boxes
// that save the rows they cover.
#pragma once
#include <cstdint>

namespace shell {

// A stored screen: its stream and the number of units to decode.
struct CrunchedScreen {
    const uint8_t* stream;
    uint16_t units;
};

// Start cells are 0-based cell indexes of the 80 x 25 screen: (row - 1) * 80 + (column - 1).
constexpr uint16_t cellAt(int column, int row) { return uint16_t((row - 1) * 80 + (column - 1)); }

void drawCrunched(const uint8_t* stream, uint16_t units, uint16_t startCell);
void setShellTextMode();
void drawHelpScreen();
void drawListScreenArt();

// The stored boxes, drawn by popupMenu from row 2 at their box column.
extern const CrunchedScreen listScreen;
extern const CrunchedScreen helpScreen;
extern const CrunchedScreen resolutionMenuBox;
extern const CrunchedScreen pathDialogBox;
extern const CrunchedScreen autoscrollMenuBox;
extern const CrunchedScreen displayModeMenuBox;
extern const CrunchedScreen speedMenuBox;
extern const CrunchedScreen colourMenuBox;
extern const CrunchedScreen directoryBox;

// Returns the chosen item (0 or more), -1 (dialog only: Esc), -2 (Left), -3 (Right).
int popupMenu(int rows, const uint8_t* box, uint16_t units, int boxColumn, int barWidth, int lastItem,
              int firstItem, int dialog, int barColumn);

// The path dialog kept open between calls: its saved block and the cells in it.
extern uint8_t keptDialog;
extern uint16_t keptBlock;
extern uint16_t keptCells;

// How each menu of the ring opens: rows saved from row 2, box column, last item index,
// selection bar (item i on row i + 4), dialog flag and box stream.
struct MenuGeometry {
    int rows;
    int boxColumn;
    int lastItem;
    int barColumn;
    int barWidth;
    int dialog;
    const CrunchedScreen* box;
};
inline constexpr MenuGeometry resolutionMenu{13, 5, 5, 8, 16, 0, &resolutionMenuBox};
inline constexpr MenuGeometry pathDialog{12, 11, 4, 16, 21, 1, &pathDialogBox};
inline constexpr MenuGeometry autoscrollMenu{7, 24, 1, 30, 3, 0, &autoscrollMenuBox};
inline constexpr MenuGeometry displayModeMenu{9, 38, 1, 44, 10, 0, &displayModeMenuBox};
inline constexpr MenuGeometry speedMenu{10, 53, 4, 58, 8, 0, &speedMenuBox};
inline constexpr MenuGeometry colourMenu{10, 64, 3, 67, 10, 0, &colourMenuBox};

// popupMenu with a menu's geometry and the item to highlight first.
int openMenu(const MenuGeometry& menu, int firstItem);

// The path dialog's mask fields (row = mask number + 4) and the directory box, which is
// drawn over rows 2 to 9 and reads a path of up to 64 characters.
constexpr int maskFieldColumn = 25;
constexpr int maskFieldWidth = 12;
constexpr uint16_t directoryBoxCell = cellAt(2, 3);
constexpr int directoryBoxRows = 8;
constexpr int directoryInputColumn = 11;
constexpr int directoryInputRow = 5;
constexpr int directoryInputWidth = 64;

// Reads a line of at most `width` characters at (column, row) into buffer (width + 1 bytes).
void inputLine(int column, int row, int width, char* buffer, uint8_t attribute);

// Saves `rows` screen rows from row 2 into a new DOS block, draws the stream from
// startCell and returns the block's segment (0 when no memory could be had).
uint16_t saveAndDrawBox(uint16_t startCell, const uint8_t* stream, uint16_t units, int rows);
// Copies saved rows back to the screen from row 2 and frees the block.
void restoreBox(uint16_t segment, int rows);

}  // namespace shell
