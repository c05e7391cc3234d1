// The ANSI page capture: each time the scrollback viewer waits with a page on the screen,
// the rows of the store's lines new on that page go to the picture, so that the pages
// stitch into the whole picture line by line.
#include <algorithm>
#include <iterator>
#include <vector>

#include "host/render/render_job.h"
#include "pc/vga/vga.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/display/scrollback_viewer.h"
#include "vornview/display/view_modes.h"
#include "vornview/kit/settings.h"
#include "vornview/store/line_store.h"

namespace render {
namespace {

using shell::settings;

// A stored line that shows nothing: in the cell layout every cell a space, NUL or FFh on
// background 0 (blink or bright background bit clear too); in the pixel layout every pixel
// an index the DAC shows as black.
bool blankLine(uint16_t line) {
    const uint8_t* bytes = reader::lineBytes(line);
    const int payload = reader::ansiLineSize - 4;
    // While a file is viewed, Settings' resolution holds its view layout: only the 320 x 200
    // layout stores pixels; the 640 x 480 one stores cells, as text memory does.
    if (settings.resolution == display::Chunky320) {
        for (int i = 0; i < payload; ++i)
            if (pc::vga::dacOutput(bytes[i]) != 0) return false;
        return true;
    }
    for (int i = 0; i < payload; i += 2) {
        uint8_t character = bytes[i];
        if ((character != 0x00 && character != 0x20 && character != 0xFF) || (bytes[i + 1] & 0xF0)) return false;
    }
    return true;
}

// The store's lines in order, and how many of them the picture takes: up to its last line
// that shows something (one line at least), unless the blank lines are to be kept.
void indexStoreLines() {
    int index = 0, shown = 1;
    job->lineIndex.clear();
    for (uint16_t line = reader::firstLine; line != 0 && index < 0x10000; line = reader::nextSeg(line)) {
        job->lineIndex.emplace_back(line, index++);
        if (job->options.keepBlank || !blankLine(line)) shown = index;
    }
    // Sorted once for the look-ups of each page: a file of a thousand lines is indexed in
    // microseconds, where a hash map allocated a node for each.
    std::stable_sort(job->lineIndex.begin(), job->lineIndex.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    job->lines = std::min(index, shown);
    job->pageLines = reader::rowsPerPage;
}

// Where the store's line at `segment` is in the picture; -1 when it is not one of its lines.
// A segment met twice (a broken chain) is taken where it was met last.
int pictureLineOf(uint16_t segment) {
    auto after = std::upper_bound(job->lineIndex.begin(), job->lineIndex.end(), segment,
                                  [](uint16_t s, const auto& entry) { return s < entry.first; });
    if (after == job->lineIndex.begin() || std::prev(after)->first != segment) return -1;
    return std::prev(after)->second;
}

// Lines [top, end) are on the screen: the rows of those not yet in the picture go to it.
void emitNewLines(int top, int end) {
    if (end <= job->linesEmitted) {
        // PgDn moved nothing new into view twice: the viewer is stuck, so give up.
        if (++job->stalls > 1) fail("the viewer stopped moving through the picture");
        return;
    }
    int from = std::max(job->linesEmitted, top);
    if (!emitScreenRows((from - top) * job->rowsPerLine, (end - top) * job->rowsPerLine)) return;
    job->linesEmitted = end;
    job->stalls = 0;
}

}  // namespace

void ansiPageShown() {
    if (reader::firstLine == 0 || display::topLine == 0) {
        fail("the viewer did not show the picture");
        return;
    }
    if (!job->begun) {
        indexStoreLines();
        waitForRetrace();
    }
    loadHintedFont(job->hints, false);
    waitForVisibleBlink();
    if (!job->begun) {
        job->rowsPerLine = job->pageLines ? pc::vga::frameHeight() / job->pageLines : 0;
        if (job->rowsPerLine == 0) {
            fail("the viewer's screen has no room for a line");
            return;
        }
    }
    const int top = pictureLineOf(display::topLine);
    if (top < 0) {
        fail("the viewer's top line is not in the picture");
        return;
    }
    const int end = std::min(top + job->pageLines, job->lines);
    std::vector<uint32_t> palette = job->begun ? std::vector<uint32_t>() : pc::vga::valuePalette();
    EightDotScan scan(job->options.eightDot);
    if (!job->begun && !beginPicture(pc::vga::frameWidth(), job->lines * job->rowsPerLine, palette)) return;
    emitNewLines(top, end);
    if (job->linesEmitted >= job->lines) job->done = true;
}

}  // namespace render
