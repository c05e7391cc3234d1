// The binary-text viewer's entry: the width from SAUCE or the prompt, then the display the
// resolution setting chooses.
#include "vornview/bin/view_bin.h"

#include <cstdlib>

#include "pc/conio/conio.h"
#include "vornview/bin/stop_guard.h"
#include "vornview/bin/text_display.h"
#include "vornview/bin/thumbnail.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/store/status_row.h"

namespace bin {
namespace {

constexpr uint8_t promptColour = 9;
constexpr int answerColumn = 18, answerRow = 25, answerWidth = 5;

uint8_t askHalfWidth() {
    reader::clearStatusRow(0);
    pc::gotoxy(1, 25);
    pc::textcolor(promptColour);
    pc::cprintf("Width of image : ");
    char answer[answerWidth + 1] = {};
    shell::inputLine(answerColumn, answerRow, answerWidth, answer, promptColour);
    return halfWidthFromAnswer(answer);
}

}  // namespace

uint8_t halfWidthFromAnswer(const char* answer) {
    int value = std::atoi(answer);
    int half = value >= 0 ? value / 2 : -((1 - value) / 2);
    return uint8_t(half & 0xFF);
}

void showBinPicture(uint16_t handle, uint8_t halfWidth) {
    if (shell::settings.resolution <= shell::Res80x50)
        showBinText(handle, halfWidth);
    else
        showBinThumbnail(handle, halfWidth);
}

void viewBinFile(uint16_t handle) {
    uint8_t colourOption = shell::settings.colourOption;
    auto finish = [&] {
        shell::closeFile(handle);
        shell::settings.colourOption = colourOption;
    };
    finishEvenIfStopped(
        [&] {
            shell::SauceHints hints;
            uint8_t halfWidth = 0;
            if (shell::readSauceHints(handle, hints)) {
                halfWidth = hints.fileType;
                if ((hints.commentFlags & 1) && shell::settings.colourOption == shell::ColourNormal)
                    shell::settings.colourOption = shell::ColourIce;
            } else {
                halfWidth = askHalfWidth();
            }
            shell::seekToStart(handle);
            // A half-width of 0 (no answer, Esc, or a SAUCE width byte of 0) has rows of no
            // bytes, which neither display can show: the view ends at once.
            if (halfWidth != 0) showBinPicture(handle, halfWidth);
        },
        finish);
    finish();
}

}  // namespace bin
