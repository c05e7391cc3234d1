// The loading pipeline: one ANSI file from the shell's open handle to the viewer and back.
// The settings this file overrides (display mode, colour option, resolution as a view
// layout) are put back before it returns.
#include "vornview/ansi/read_text_art.h"

#include "pc/conio/conio.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/display/scrollback_viewer.h"
#include "vornview/display/view_modes.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/store/line_store.h"
#include "vornview/store/palette.h"
#include "vornview/store/status_row.h"
#include "vornview/store/timer_hook.h"

namespace reader {

uint8_t ansimationAborted = 0;
uint8_t followAnimationHint = 1;

namespace {

using shell::settings;

void greySumming(bool on) { pc::videoBios(on ? 0x1200 : 0x1201, 0x0033); }

uint32_t fileSize(uint16_t handle) {
    uint32_t size = 0;
    if (pc::dos::seek(handle, pc::dos::seekEnd, 0, size) != pc::dos::ok) size = 0;
    shell::seekToStart(handle);
    return size;
}

void applySauceHints(uint16_t handle) {
    shell::SauceHints hints;
    if (!shell::readSauceHints(handle, hints)) return;
    if (hints.fileType == 2 && followAnimationHint) settings.displayMode = shell::Ansimation;
    if ((hints.commentFlags & 1) && settings.colourOption == shell::ColourNormal)
        settings.colourOption = shell::ColourIce;
    if (settings.fiftyLineSwitch == 1 && hints.lineHint == 50)
        settings.resolution = display::partnerResolution(settings.resolution);
}

}  // namespace

uint16_t setUpReader() {
    if (settings.colourOption == shell::ColourGray) greySumming(true);
    lineCount = 1;
    lineSize = ansiLineSize;
    uint8_t layout = settings.resolution < display::viewLayoutCount ? settings.resolution : uint8_t(display::Text25);
    const display::LayoutGeometry& geometry = display::layoutTable[layout];
    bytesPerCell = geometry.bytesPerCell;
    rowBytes = geometry.rowBytes;
    rowsPerPage = geometry.rowsPerPage;
    homeOffset = geometry.homeOffset;
    if (layout == display::Chunky320) {
        // Scrollback loads the whole buffer into the DAC before showing the picture;
        // Ansimation writes each new entry at once, summed to grey under Grayscale.
        uint8_t dacUpdate = DacWithBuffer;
        if (settings.displayMode == shell::Ansimation)
            dacUpdate = settings.colourOption == shell::ColourGray ? DacAtOnceGrey : DacAtOnce;
        resetPalette(dacUpdate);
    }
    resetInterpreter();
    if (settings.displayMode != shell::Ansimation) return startStore();

    firstLine = currentLine = lastLine = geometry.videoSegment;
    switch (layout) {
    case display::Text25:
    case display::Text50: display::setTextViewMode(layout, settings.colourOption); break;
    case display::Chunky320: pc::videoBios(0x0013); break;  // chained planes, drawn linearly
    case display::Planar640: pc::videoBios(0x0012); break;
    }
    display::hideCursor();
    cursorOffset = homeOffset;
    return 0;
}

void readTextArt(uint16_t handle) {
    uint8_t keptResolution = settings.resolution;
    uint8_t keptDisplayMode = settings.displayMode;
    uint8_t keptColourOption = settings.colourOption;

    applySauceHints(handle);
    uint32_t size = fileSize(handle);
    uint32_t blocks = size < readBlockBytes ? 1 : size / readBlockBytes;
    settings.resolution = display::viewLayoutOf(settings.resolution, wideFlag);
    bool ansimation = settings.displayMode == shell::Ansimation;

    pc::gotoxy(1, 25);
    clearStatusRow(0);
    auto* buffer = static_cast<uint8_t*>(pc::dos::heapAlloc(readBlockBytes + 1));
    // Without a read buffer the file is skipped, as one that does not open.
    if (buffer) {
        printWorkingLine();
        if (blocks == 1 || ansimation) drawWorkingBar(fullBar);
        bool paced = settings.scrollDelay != 0;
        if (paced) installTimerHook();
        // No first line for the store: nothing is read and there is nothing to show.
        if (setUpReader() == 0) {
            uint32_t done = 0;
            uint16_t got = 0;
            do {
                // A read that fails ends the file like a short read; what came is shown.
                got = shell::readBytes(handle, readBlockBytes, buffer);
                buffer[got] = 0;
                if (!interpretBlock(buffer, got)) break;
                if (!ansimation) {
                    ++done;
                    uint32_t eighths = done * fullBar / blocks;
                    drawWorkingBar(uint16_t(eighths > fullBar ? fullBar : eighths));
                }
            } while (got == readBlockBytes);

            if (!ansimation) {
                drawWorkingBar(fullBar);
                if (firstLine != 0) display::runScrollbackViewer();
            } else {
                if (ansimationAborted == 0) shell::readKey();
                ansimationAborted = 0;
                // The store's fields named the screen; no block of the store is left.
                firstLine = currentLine = lastLine = 0;
            }
        }
        if (paced) removeTimerHook();
        pc::dos::heapFree(buffer);
    }
    greySumming(false);
    shell::closeFile(handle);
    settings.resolution = keptResolution;
    settings.displayMode = keptDisplayMode;
    settings.colourOption = keptColourOption;
    wideFlag = 0;
}

}  // namespace reader
