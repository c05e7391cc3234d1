// Graphic thumbnail screen operations: Planar640 rows painted with set/reset and moved with
// latch copies; Chunky320 lines written plane by plane into a twin picture that the display
// start walks over.
#include "vornview/display/graphic.h"

#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"
#include "vornview/display/display_start.h"
#include "vornview/store/raster_planar.h"
#include "vornview/store/raster_tables.h"

namespace display {

uint8_t graphicWide = 0;
uint8_t graphicColourOption = 0;
uint16_t graphicLineSize = 164;
uint8_t windowLine = 0;
uint16_t windowOffset = 0;

namespace {

using pc::graphicsSegment;
constexpr uint16_t scanLineBytes = 80;
using namespace pc::vgaport;
using namespace pc::vgareg;
constexpr int lineCells = 80;

constexpr int planarRows = 120;
constexpr uint16_t planarScanLines = 480;
constexpr uint16_t planarRowScanLines = 4;

constexpr int chunkyRows = 100;
constexpr uint16_t chunkyScanLines = 200;  // one copy of the picture
constexpr uint16_t copyDistance = chunkyScanLines * scanLineBytes;  // 16000: to the twin
constexpr uint16_t chunkyLineStep = 2 * scanLineBytes;             // one text line

uint16_t nextLine(uint16_t line) { return pc::peekw(line, uint16_t(graphicLineSize - 2)); }

void setWriteMode(uint8_t mode) {
    pc::outp(graphicsIndex, graphics::graphicsMode);
    const uint8_t value = pc::inp(graphicsData);
    pc::outp(graphicsData, uint8_t((value & ~0x03) | mode));
}

void setMapMask(uint8_t planes) { pc::outpw(sequencerIndex, indexedWord(sequencer::mapMask, planes)); }

}  // namespace

void startGraphicView(uint8_t wideFlag, uint8_t colourOption, uint16_t lineSize) {
    graphicWide = wideFlag;
    graphicColourOption = colourOption;
    // Lines too short for 80 cells and their links are never walked past their payload.
    graphicLineSize = lineSize >= 164 ? lineSize : 164;
    windowLine = 0;
    windowOffset = bandStart();
}

uint16_t bandStart() { return graphicWide ? 20 : 30; }
uint16_t bandBytes() { return graphicWide ? 40 : 20; }

void drawPlanarRow(uint16_t line, int row) {
    if (line == 0 || row < 0 || row >= planarRows) return;
    uint8_t cells[2 * lineCells];
    pc::copyToHost(cells, {line, 0}, sizeof cells);
    reader::planarSetReset();
    const uint16_t top = uint16_t(row * planarRowScanLines * scanLineBytes + bandStart());
    for (int k = 0; k < lineCells; ++k) {
        const uint8_t character = cells[2 * k], attribute = cells[2 * k + 1];
        const uint16_t byte = uint16_t(graphicWide ? k / 2 : k / 4);
        reader::paintPlanarCell(uint16_t(top + byte), reader::cellPattern(character),
                                reader::cellForeground(attribute),
                                reader::cellBackground(attribute, graphicColourOption), graphicWide != 0, unsigned(k));
    }
    reader::planarFullMask();
}

void drawChunkyLine(uint16_t line, uint16_t offset) {
    // Both scan lines must lie in the two copies of the picture (scan lines 0-399).
    if (line == 0 || uint32_t(offset) + scanLineBytes + bandBytes() > 2u * copyDistance) return;
    uint8_t pixels[2 * lineCells];
    pc::copyToHost(pixels, {line, 0}, sizeof pixels);
    if (graphicWide) {
        // Planes 0-1 take the even pixels and planes 2-3 the odd ones: each pixel shows twice.
        for (int half = 0; half < 2; ++half) {
            setMapMask(half ? 0x0C : 0x03);
            for (int i = 0; i < 40; ++i) {
                pc::pokeb(graphicsSegment, uint16_t(offset + i), pixels[2 * i + half]);
                pc::pokeb(graphicsSegment, uint16_t(offset + scanLineBytes + i), pixels[lineCells + 2 * i + half]);
            }
        }
    } else {
        for (int q = 0; q < 4; ++q) {
            setMapMask(uint8_t(1 << q));
            for (int i = 0; i < 20; ++i) {
                pc::pokeb(graphicsSegment, uint16_t(offset + i), pixels[q + 4 * i]);
                pc::pokeb(graphicsSegment, uint16_t(offset + scanLineBytes + i), pixels[lineCells + q + 4 * i]);
            }
        }
    }
    setMapMask(0x0F);
}

void latchCopyBand(uint16_t from, uint16_t to, uint16_t count) {
    const uint16_t c0 = bandStart(), width = bandBytes();
    setMapMask(0x0F);
    setWriteMode(1);
    const bool upward = to > from;  // moving down in memory: start with the last scan line
    for (uint16_t n = 0; n < count; ++n) {
        const uint16_t i = upward ? uint16_t(count - 1 - n) : n;
        const uint16_t source = uint16_t((from + i) * scanLineBytes + c0);
        const uint16_t destination = uint16_t((to + i) * scanLineBytes + c0);
        for (uint16_t b = 0; b < width; ++b) {
            pc::peekb(graphicsSegment, uint16_t(source + b));
            pc::pokeb(graphicsSegment, uint16_t(destination + b), 0);
        }
    }
    setWriteMode(0);
}

namespace planar640 {

void drawPage(uint16_t line) {
    for (int row = 0; row < planarRows && line != 0; ++row) {
        drawPlanarRow(line, row);
        line = nextLine(line);
    }
}

void scrollOneUp(uint16_t top) {
    latchCopyBand(0, planarRowScanLines, planarScanLines - planarRowScanLines);
    drawPlanarRow(top, 0);
}

void scrollOneDown(uint16_t bottom) {
    latchCopyBand(planarRowScanLines, 0, planarScanLines - planarRowScanLines);
    drawPlanarRow(bottom, planarRows - 1);
}

void autoscrollStep(uint16_t line) { scrollOneDown(line); }

}  // namespace planar640

namespace chunky320 {

void drawPage(uint16_t line) {
    const uint16_t c0 = bandStart();
    // The page goes into the copy that is less in view: the lines out of view first, then,
    // just after a retrace, the few in view, and the display start moves to that copy at the
    // next retrace. No frame shows a half-drawn page.
    const uint16_t targetLine = windowLine < chunkyScanLines / 2 ? chunkyScanLines : 0;
    uint16_t lines[chunkyRows] = {};
    for (int i = 0; i < chunkyRows && line != 0; ++i) {
        lines[i] = line;
        line = nextLine(line);
    }
    auto inView = [targetLine](int i) {
        const int scanLine = targetLine + 2 * i;
        return scanLine >= windowLine && scanLine < windowLine + chunkyScanLines;
    };
    bool anyInView = false;
    for (int i = 0; i < chunkyRows; ++i) {
        if (inView(i))
            anyInView = anyInView || lines[i] != 0;
        else
            drawChunkyLine(lines[i], uint16_t(c0 + (targetLine + 2 * i) * scanLineBytes));
    }
    if (anyInView) waitForRetrace();
    for (int i = 0; i < chunkyRows; ++i)
        if (inView(i)) drawChunkyLine(lines[i], uint16_t(c0 + (targetLine + 2 * i) * scanLineBytes));
    setDisplayStart(uint16_t(targetLine * scanLineBytes));
    latchCopyBand(targetLine, uint16_t(chunkyScanLines - targetLine), chunkyScanLines);
    // The window always ends at scan line 0; from the lower copy it moves to its identical twin.
    if (targetLine != 0) setDisplayStart(0);
    windowOffset = c0;
    windowLine = 0;
}

void scrollOneDown(uint16_t bottom) {
    if (windowLine >= chunkyScanLines) {
        // The window shows exactly the lower copy: it moves to the identical upper copy
        // first, so the line drawn below it never shows in the place of the top line.
        windowOffset = bandStart();
        windowLine = 0;
        setDisplayStart(0);
    }
    drawChunkyLine(bottom, uint16_t(windowOffset + copyDistance));
    windowLine = uint8_t(windowLine + 2);
    setDisplayStart(uint16_t(windowLine * scanLineBytes));
    const uint16_t drawn = uint16_t(windowOffset / scanLineBytes + chunkyScanLines);
    latchCopyBand(drawn, uint16_t(drawn - chunkyScanLines), 2);
    windowOffset = uint16_t(windowOffset + chunkyLineStep);
}

void scrollOneUp(uint16_t top) {
    if (windowLine == 0) {
        // The window jumps to the identical lower copy before the line above it is drawn.
        windowOffset = uint16_t(copyDistance + bandStart());
        windowLine = chunkyScanLines;
        setDisplayStart(copyDistance);
    }
    drawChunkyLine(top, uint16_t(windowOffset - chunkyLineStep));
    windowLine = uint8_t(windowLine - 2);
    setDisplayStart(uint16_t(windowLine * scanLineBytes));
    const uint16_t drawn = uint16_t((windowOffset - chunkyLineStep) / scanLineBytes);
    latchCopyBand(drawn, uint16_t(drawn + chunkyScanLines), 2);
    windowOffset = uint16_t(windowOffset - chunkyLineStep);
}

void autoscrollStep(uint16_t line) { scrollOneDown(line); }

void beginAutoscroll() {
    windowLine = 0;
    windowOffset = bandStart();
}

}  // namespace chunky320

}  // namespace display
