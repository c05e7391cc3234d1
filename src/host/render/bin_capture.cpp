// The binary-text capture. The viewer's text display reads no keys, so the render steers its
// view at each vertical retrace: a page of a wide picture is taken in tiles of 80 columns,
// each tile captured two retraces after the view was moved there (when the display shows
// it), and a complete page's new rows go to the picture.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/render/render_job.h"
#include "pc/vga/vga.h"
#include "vornview/bin/text_display.h"
#include "vornview/bin/view_bin.h"

namespace render {
namespace {

using bin::binView;

// Retraces from moving the view until the screen shows it.
constexpr int settleRetraces = 2;

// Ends the render with `reason` and has the viewer quit.
void failAndQuit(const std::string& reason) {
    fail(reason);
    bin::quitRequested = 1;
}

// The highest top row the view can stand on.
int lastTop() { return std::max(0, int(binView.lineCount) - bin::textRows); }

// The view's first column for a tile: tiles of 80 columns, the last one against the right edge.
int tileColumn(int tile) {
    const int width = binView.width;
    return width > 80 ? std::min(tile * 80, width - 80) : 0;
}

// Moves the view to the job's tile and page; the screen shows it `settleRetraces` later.
void aimView() {
    binView.x = tileColumn(job->binTile) * 8;
    if (binView.storage == bin::LineChain) {
        bin::heldDown = binView.topRow < job->binPageTop ? 1 : 0;
    } else {
        binView.y = job->binPageTop * bin::rowSteps;
    }
    job->binSettle = settleRetraces;
}

// The first retrace with the picture loaded: its rows are those of its data (the viewer's
// count also takes in the SAUCE record and comments, and falls short when DOS memory ran out).
void startPicture() {
    job->binStarted = true;
    const int width = binView.width;
    const uint64_t fileRows = width > 0 ? job->binBytes / (uint64_t(width) * 2) : 0;
    job->lines = int(std::min<uint64_t>(binView.lineCount, fileRows));
    if (job->lines == 0) {
        failAndQuit("the file holds no complete row");
        return;
    }
    if (uint64_t(binView.lineCount) < fileRows)
        job->cut = "cut at " + withThousands(binView.lineCount) + " of " + withThousands((long long)fileRows) +
                   " rows: DOS memory is full";
    job->binTiles = (width + 79) / 80;
    loadHintedFont(job->hints, false);
    aimView();
}

// Whether the screen shows the view aimed at: a line-chain view scrolls to its page a row at
// a time (held down or up), then the screen needs its retraces to show where it stands.
bool viewSettled() {
    if (binView.storage == bin::LineChain && binView.topRow != job->binPageTop) {
        bin::heldDown = binView.topRow < job->binPageTop ? 1 : 0;
        job->binSettle = settleRetraces;
        return false;
    }
    bin::heldDown = 0;
    if (job->binSettle > 1) {
        --job->binSettle;
        return false;
    }
    return true;
}

// The screen as it shows the view. The view stands on whole cells (x is a multiple of 8),
// but its panning value 0 moves 9-dot cells one dot left; the capture takes the cells where
// they begin (value 8).
const pc::vga::IndexFrame& captureView() {
    EightDotScan scan(job->options.eightDot);
    pc::vga::CaptureRequest request;
    request.pixelPanning = 8;
    return pc::vga::capturePaletteFrame(request);
}

// The first screen gives the picture its header (the size of its cells, the palette); the
// later ones must have cells of that size, or the tiles would not fit the page.
bool screenFits(const pc::vga::IndexFrame& frame, const std::vector<uint32_t>& palette) {
    const int rowHeight = frame.height / bin::textRows;
    if (job->begun) {
        if (frame.width / 80 == job->dots && rowHeight == job->rowsPerLine) return true;
        failAndQuit("the viewer's screen changed its size");
        return false;
    }
    job->dots = frame.width / 80;
    if (rowHeight == 0 || job->dots == 0) {
        failAndQuit("the viewer's screen has no room for a row");
        return false;
    }
    job->rowsPerLine = rowHeight;
    if (!beginPicture(binView.width * job->dots, job->lines * rowHeight, palette, frame.width, frame.height)) {
        bin::quitRequested = 1;
        return false;
    }
    job->pageBuffer.assign(size_t(job->width) * size_t(bin::textRows * rowHeight), 0);
    return true;
}

// This tile's columns of the screen into the page.
void copyTileIntoPage(const pc::vga::IndexFrame& frame) {
    const int tile = job->binTile;
    const int firstColumn = tile * 80;
    const int shift = (firstColumn - tileColumn(tile)) * job->dots;
    const int columns = std::min(80, binView.width - firstColumn);
    for (int y = 0; y < bin::textRows * job->rowsPerLine; ++y)
        std::memcpy(&job->pageBuffer[size_t(y) * size_t(job->width) + size_t(firstColumn * job->dots)],
                    &frame.pixels[size_t(y) * size_t(frame.width) + size_t(shift)], size_t(columns * job->dots));
}

// The complete page's rows not yet in the picture go to it; false when the render failed.
bool emitPage() {
    const int top = job->binPageTop;
    const int end = std::min(top + bin::textRows, job->lines);
    const int rowHeight = job->rowsPerLine;
    for (int line = std::max(job->linesEmitted, top); line < end; ++line)
        for (int y = 0; y < rowHeight; ++y) {
            if (!job->sink->row(&job->pageBuffer[size_t((line - top) * rowHeight + y) * size_t(job->width)])) {
                failAndQuit("the picture could not be written");
                return false;
            }
            ++job->emitted;
        }
    job->linesEmitted = std::max(job->linesEmitted, end);
    return true;
}

// After a complete page: the next page's first tile, or the end of the picture.
void nextPage() {
    if (job->linesEmitted >= job->lines) {
        job->done = true;
        bin::quitRequested = 1;
        return;
    }
    job->binTile = 0;
    job->binPageTop = std::min(job->binPageTop + bin::textRows, lastTop());
    aimView();
}

}  // namespace

// The view set two retraces ago is on the screen now: its tile goes into the page, and the
// view moves to the next tile or page.
void binTextRetrace() {
    if (!job || job->done || bin::savedKeyVector == nullptr || bin::textRows == 0) return;
    if (!job->binStarted) {
        startPicture();
        return;
    }
    if (!viewSettled()) return;
    // A retrace listener cannot wait: a hidden blink phase is waited out retrace by retrace.
    if (pc::vga::blinkingTextHidden()) return;
    const std::vector<uint32_t> palette = job->begun ? std::vector<uint32_t>() : pc::vga::valuePalette();
    const pc::vga::IndexFrame& frame = captureView();
    if (!screenFits(frame, palette)) return;
    copyTileIntoPage(frame);
    if (++job->binTile < job->binTiles) {
        aimView();
        return;
    }
    if (emitPage()) nextPage();
}

}  // namespace render
