// Pictures of text cells that bring their own font and palette (XBin, ArtWorx, iCE Draw) on
// the emulated VGA, as a DOS viewer of their time showed them: text mode 03h, the font
// loaded into plane 2 through the BIOS font service (a 512-character font in two blocks,
// the second chosen by attribute bit 3 through the character-map select), the palette into
// the DAC, and the cells written into text memory a screen at a time, 80 columns wide. The
// screens are captured and stitched into the picture, tiles of 80 columns side by side.
// The cells are 8 dots wide, as the editors of these formats set the VGA for their fonts,
// unless the SAUCE record asks for 9-dot letter spacing. A picture without a font of its own
// is shown in the font the record or --codepage names (picture_hints.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/render/render_job.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/segments.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"

namespace render {
namespace {

constexpr int screenColumns = 80;
constexpr uint16_t blankCell = 0x0720;

void videoService(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0,
                  uint16_t bp = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es = es;
    r.bp = bp;
    pc::intr(0x10, r);
}

// A DOS block holding `bytes`; 0 when DOS has no room.
uint16_t blockWith(const uint8_t* bytes, size_t count) {
    uint16_t segment = 0, largest = 0;
    if (pc::dos::allocate(uint16_t((count + 15) / 16), segment, largest) != pc::dos::ok) return 0;
    pc::copyFromHost({segment, 0}, bytes, uint32_t(count));
    return segment;
}

// Palette registers 0-15 pointing at DAC entries 0-15 (overscan 0), and the picture's 16
// colours in those entries.
bool loadPalette(const std::vector<uint8_t>& palette) {
    uint8_t registers[17] = {0};
    for (int i = 0; i < 16; ++i) registers[i] = uint8_t(i);
    uint8_t block[17 + 48];
    std::memcpy(block, registers, 17);
    std::memcpy(block + 17, palette.data(), 48);
    const uint16_t segment = blockWith(block, sizeof block);
    if (segment == 0) return false;
    videoService(0x1002, 0, 0, 0, segment);
    videoService(0x1012, 0, 16, 17, segment);
    pc::dos::free(segment);
    return true;
}

// The font into plane 2: glyphs 0-255 in block 0 and, for 512 characters, 256-511 in block
// 1, selected by attribute bit 3 (character map A = block 1, map B = block 0). AL=10h has
// the BIOS fit the rows to the glyphs' height.
bool loadFont(const textart::TextScreen& screen) {
    const uint16_t segment = blockWith(screen.font.data(), screen.font.size());
    if (segment == 0) return false;
    const uint16_t height = uint16_t(screen.fontHeight << 8);
    videoService(0x1110, height | 0, 256, 0, segment, 0);
    if (screen.fontChars == 512) {
        videoService(0x1110, height | 1, 256, 0, segment, uint16_t(256 * screen.fontHeight));
        videoService(0x1103, 0x04);
    }
    pc::dos::free(segment);
    return true;
}

// Cells of picture rows [top, top + rows) and columns [left, left + 80) into text memory.
void writeScreen(const textart::TextScreen& screen, int top, int rows, int left) {
    std::vector<uint8_t> bytes(size_t(screenColumns) * size_t(rows) * 2);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < screenColumns; ++x) {
            const int row = top + y, column = left + x;
            const uint16_t cell = row < screen.height && column < screen.width
                                      ? screen.cells[size_t(row) * size_t(screen.width) + size_t(column)]
                                      : blankCell;
            bytes[(size_t(y) * screenColumns + size_t(x)) * 2] = uint8_t(cell & 0xFF);
            bytes[(size_t(y) * screenColumns + size_t(x)) * 2 + 1] = uint8_t(cell >> 8);
        }
    pc::copyFromHost({pc::textSegment, 0}, bytes.data(), uint32_t(bytes.size()));
}

}  // namespace

void showTextScreen() {
    const textart::TextScreen& screen = job->screen;
    // An EGA font of the SAUCE record comes with the EGA's 350 lines.
    if (screen.font.empty() && job->hints.scanLines == 350) videoService(0x1201, 0x30);
    videoService(0x0003);
    if (screen.iceColours) videoService(0x1003, 0x0000);
    if (!screen.palette.empty() && !loadPalette(screen.palette)) return fail("DOS memory is full");
    if (!screen.font.empty() && !loadFont(screen)) return fail("DOS memory is full");
    if (screen.font.empty()) loadHintedFont(job->hints, true);
    videoService(0x0100, 0, 0x2000);  // no cursor
    const int rows = pc::peekb(pc::bda::segment, pc::bda::screenRowsMinus1) + 1;
    const int tiles = (screen.width + screenColumns - 1) / screenColumns;
    for (int top = 0; top < screen.height && !job->done; top += rows) {
        for (int tile = 0; tile < tiles; ++tile) {
            const int left = std::min(tile * screenColumns, std::max(0, screen.width - screenColumns));
            writeScreen(screen, top, rows, left);
            waitForRetrace();
            waitForVisibleBlink();
            std::vector<uint32_t> palette = job->begun ? std::vector<uint32_t>() : pc::vga::valuePalette();
            EightDotScan scan(!job->hints.nineDot);
            const pc::vga::IndexFrame& frame = pc::vga::capturePaletteFrame(pc::vga::CaptureRequest());
            if (!job->begun) {
                job->dots = frame.width / screenColumns;
                job->rowsPerLine = frame.height / rows;
                if (job->dots == 0 || job->rowsPerLine == 0) return fail("the screen has no room for a row");
                if (!beginPicture(screen.width * job->dots, screen.height * job->rowsPerLine, palette)) return;
                job->pageBuffer.assign(size_t(job->width) * size_t(rows * job->rowsPerLine), 0);
            }
            if (frame.width != screenColumns * job->dots || frame.height < rows * job->rowsPerLine)
                return fail("the screen changed its size");
            // This tile's columns (the last tile stands against the right edge) into the page.
            const int first = tile * screenColumns;
            const int columns = std::min(screenColumns, screen.width - first);
            const int shift = (first - left) * job->dots;
            for (int y = 0; y < rows * job->rowsPerLine; ++y)
                std::memcpy(&job->pageBuffer[size_t(y) * size_t(job->width) + size_t(first * job->dots)],
                            &frame.pixels[size_t(y) * size_t(frame.width) + size_t(shift)],
                            size_t(columns * job->dots));
        }
        const int pageRows = std::min(rows, screen.height - top) * job->rowsPerLine;
        for (int y = 0; y < pageRows; ++y) {
            if (!job->sink->row(&job->pageBuffer[size_t(y) * size_t(job->width)]))
                return fail("the picture could not be written");
            ++job->emitted;
        }
    }
    if (job->emitted == job->height) job->done = true;
}

}  // namespace render
