// The binary-text thumbnail: each file row becomes two pixel rows of palette entries in a
// line of the reader's store, the dynamic palette goes to the DAC, and the first 100 rows
// are copied plane by plane into the unchained 256-colour screen.
#include "vornview/bin/thumbnail.h"

#include <vector>

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/scan_codes.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"
#include "vornview/bin/stop_guard.h"
#include "vornview/display/display_start.h"
#include "vornview/display/unchained256.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"
#include "vornview/store/line_store.h"
#include "vornview/store/palette.h"
#include "vornview/store/raster.h"
#include "vornview/store/raster_tables.h"

namespace bin {

ThumbnailView thumbnailView;

namespace {

using namespace pc::vgaport;
using namespace pc::vgareg;
constexpr uint16_t screenPixels = 320;
constexpr uint16_t shownLines = 100;

uint16_t readBuffer = 0;
bool storeBuilt = false;

// The two pixel rows of one file row: upper row in bytes 0 to width - 1 of the line's
// payload, lower row in bytes width to 2 width - 1.
void encodeRow(const uint8_t* cells, uint16_t line) {
    const uint16_t width = thumbnailView.width;
    const uint8_t option = shell::settings.colourOption;
    uint8_t* payload = reader::lineBytes(line);
    for (uint16_t k = 0; k < width; ++k) {
        uint8_t character = cells[2 * k], attribute = cells[2 * k + 1];
        uint8_t foreground = reader::cellForeground(attribute);
        uint8_t background = reader::cellBackground(attribute, option);
        if (option == shell::ColourAscii) {
            foreground = 7;
            background = 0;
        }
        reader::cellPixels320(character, foreground, background, payload[k], payload[width + k]);
    }
}

void loadPicture(uint16_t handle) {
    const uint16_t lineLength = thumbnailView.lineLength;
    uint16_t largest = 0;
    // No read buffer or no first line: the picture has no rows (nothing is read into a
    // segment DOS did not give).
    if (pc::dos::allocate(uint16_t(lineLength / 16 + 1), readBuffer, largest) != pc::dos::ok) readBuffer = 0;
    reader::resetPalette(reader::DacWithBuffer);
    reader::lineSize = uint16_t(lineLength + 4);
    if (readBuffer == 0) return;
    if (reader::startStore() != 0) return;
    storeBuilt = true;
    std::vector<uint8_t> cells(lineLength);
    for (;;) {
        uint16_t got = 0;
        if (pc::dos::readFar(handle, {readBuffer, 0}, lineLength, got) != pc::dos::ok || got < lineLength) break;
        pc::copyToHost(cells.data(), {readBuffer, 0}, lineLength);
        encodeRow(cells.data(), reader::currentLine);
        ++thumbnailView.lineCount;
        uint16_t before = reader::lineCount;
        reader::lineDown();
        // DOS refusing a line ends the picture at the rows it has, rather than letting the
        // next row overwrite this one.
        if (reader::lineCount == before) break;
    }
}

void copyToPlanes() {
    const uint16_t width = thumbnailView.width;
    const uint16_t first = width < screenPixels ? uint16_t((screenPixels - width) / 8) : 0;
    const uint16_t pitch = thumbnailView.scanLineBytes;
    std::vector<uint8_t> upper, lower;  // one plane's pixels of a line's two rows
    for (uint16_t plane = 0; plane < 4; ++plane) {
        pc::outpw(sequencerIndex, indexedWord(sequencer::mapMask, uint8_t(1u << plane)));
        uint16_t line = reader::firstLine;
        for (uint16_t row = 0; row < shownLines && row < thumbnailView.lineCount && line != 0; ++row) {
            const uint8_t* payload = reader::lineBytes(line);
            // Every pixel of the row goes to the screen, also the last one or two of a width
            // that is not a multiple of 4 (a count of width / 4 per plane would drop them).
            const size_t count = size_t(width + 3 - plane) / 4;  // pixels plane, plane + 4 ... below width
            upper.resize(count);
            lower.resize(count);
            for (size_t byte = 0; byte < count; ++byte) {
                upper[byte] = payload[plane + 4 * byte];
                lower[byte] = payload[width + plane + 4 * byte];
            }
            // The upper row to one scan line, the lower to the next.
            const uint16_t top = uint16_t(2 * row * pitch + first);
            pc::copyFromHost({pc::graphicsSegment, top}, upper.data(), uint32_t(upper.size()));
            pc::copyFromHost({pc::graphicsSegment, uint16_t(top + pitch)}, lower.data(), uint32_t(lower.size()));
            line = reader::nextSeg(line);
        }
    }
    pc::outpw(sequencerIndex, indexedWord(sequencer::mapMask, 0x0F));
}

void waitForKeys() {
    const bool wide = thumbnailView.width > screenPixels;
    const uint16_t lastStart = wide ? uint16_t(thumbnailView.width / 4 - 80) : 0;
    for (;;) {
        uint16_t key = shell::readKey();
        uint8_t scan = uint8_t(key >> 8);
        if (scan == pc::scan::up || scan == pc::scan::down) continue;
        if (scan == pc::scan::left) {
            if (wide && thumbnailView.displayStart > 0) display::setDisplayStart(--thumbnailView.displayStart);
            continue;
        }
        if (scan == pc::scan::right) {
            if (wide && thumbnailView.displayStart < lastStart) display::setDisplayStart(++thumbnailView.displayStart);
            continue;
        }
        return;
    }
}

// What the view took goes back, also after a view stopped half-way; mode 03h resets the
// display start and the Offset register.
void endThumbnail() {
    if (readBuffer != 0) {
        pc::dos::free(readBuffer);
        readBuffer = 0;
    }
    if (storeBuilt) {
        reader::lineSize = uint16_t(thumbnailView.lineLength + 4);
        reader::freeStore();
        storeBuilt = false;
    }
    reader::lineSize = reader::ansiLineSize;
    pc::Regs r;
    r.ax = 0x0003;
    pc::intr(0x10, r);
    // Emptied last: the view returns with the buffer empty even when a key came during
    // the mode set.
    shell::emptyKeyboardBuffer();
}

}  // namespace

void showBinThumbnail(uint16_t handle, uint8_t halfWidth) {
    thumbnailView = ThumbnailView{};
    thumbnailView.lineLength = uint16_t(4 * halfWidth);
    thumbnailView.width = uint16_t(2 * halfWidth);
    thumbnailView.scanLineBytes = halfWidth > 160 ? uint16_t(2 * (halfWidth / 4 + 1)) : 80;
    readBuffer = 0;
    storeBuilt = false;
    // Without rows there is nothing to show (the caller never asks for that).
    if (halfWidth == 0) return;
    finishEvenIfStopped(
        [&] {
            display::setUnchained256();
            if (halfWidth > 160) {
                pc::outp(crtcIndex, crtc::offset);
                pc::outp(crtcData, uint8_t(halfWidth / 4 + 1));
            }
            loadPicture(handle);
            display::loadPaletteDac(reader::dynamicPalette.paletteBuffer);
            if (shell::settings.colourOption == shell::ColourGray) display::sumDacToGrey(0, 256);
            copyToPlanes();
            if (readBuffer != 0) {
                pc::dos::free(readBuffer);
                readBuffer = 0;
            }
            waitForKeys();
        },
        endThumbnail);
    endThumbnail();
}

}  // namespace bin
