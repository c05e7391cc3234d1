// The values beside the labels of the list screen (speed, resolution, colour option,
// the two check boxes) and the path on its bottom row.
#pragma once

namespace shell {

void printSpeedName();       // column 72, row 7
void printResolutionName();  // column 72, row 8
void printColourName();      // column 72, row 9
void drawScrollbackBox();    // column 77, row 10
void drawAutoscrollBox();    // column 77, row 11, dim while Ansimation is on
// Both check boxes; the autoscroll cell is not written in Scrollback with autoscroll
// off (it is blank already).
void drawCheckBoxes();
// 45 blanks at column 9, row 25, then the drive and at most 43 characters of the directory.
void printPath();
// The BIOS cursor shape 2020h: no cursor.
void hideCursor();

}  // namespace shell
