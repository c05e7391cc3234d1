// The VGA: registers behind ports 3B4h-3DAh, four 64 KiB planes behind A0000h-BFFFFh,
// and a renderer that turns register state and planes into an RGB frame.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/core/machine.h"

namespace pc::vga {

// An RGB picture at the mode's native size (720 x 400 for mode 03h), 0x00RRGGBB.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A frame of the DAC entries the pixels show, one byte each, in place of their colours:
// `pixels` holds the rows drawn, from row `firstRow` on.
struct IndexFrame {
    int width = 0;
    int height = 0;
    int firstRow = 0;
    std::vector<uint8_t> pixels;
};

// Power-on state; maps the ports and video memory and starts the scan-line timing.
void reset();

// Renders the display as latched at the last vertical retrace start (the display start
// address, panning) with the current memory and palette. Unchanged frames are not redrawn.
const Frame& captureFrame();
// The same picture as DAC entries, drawn afresh each time (a quarter of the memory to fill).
const IndexFrame& captureIndexFrame();
// What a capture needs besides the picture: each DAC entry turned into a value of the caller's
// (a palette index), and only frame rows [firstRow, endRow) drawn (and held).
struct CaptureRequest {
    const uint8_t* valueOfEntry = nullptr;  // 256 values; none: the DAC entries themselves
    int firstRow = 0;
    int endRow = 1 << 30;
    int pixelPanning = -1;  // 0-15: drawn with this pixel panning; -1: the one latched at retrace
};
const IndexFrame& captureIndexFrame(const CaptureRequest& request);
// The rows and columns of the frame the registers program now (the size of the next capture).
int frameHeight();
int frameWidth();

// The picture as a palette picture. A pixel value (what the planes or the character give a
// pixel) shows the DAC entry dacEntryOf() gives it: through the attribute palette and colour
// select in text and 16-colour modes, straight in 256-colour mode, then the PEL mask.
uint8_t dacEntryOf(int value);
// The colour (0x00RRGGBB) the DAC puts out for a pixel index it receives: the PEL mask
// applied, then its colour table.
uint32_t dacOutput(uint8_t index);
// The colours of the pixel values now (0x00RRGGBB), value by value: 16, or 256 in 256-colour mode.
std::vector<uint32_t> valuePalette();
// The frame with each pixel the lowest value that shows its DAC entry, an index into
// valuePalette() (values that share an entry share its colour, so any of them is right).
// Rows and panning as the request asks; its valueOfEntry is not used.
const IndexFrame& capturePaletteFrame(const CaptureRequest& request = CaptureRequest());

// Whether the display shows text (the attribute controller is not in graphics mode).
bool textMode();
// Whether blinking characters are in their hidden phase now: text with attribute bit 7
// blinking, in the 16 frames of every 32 that hide it.
bool blinkingTextHidden();

// Called at the start of every vertical retrace (the window front end presents then).
using RetraceListener = void (*)();
void setRetraceListener(RetraceListener listener);

// Register access for the BIOS, tests and the renderer; ports are the program's way.
uint8_t readPort(uint16_t port);
void writePort(uint16_t port, uint8_t value);

// The planes, for the BIOS font loader and tests (plane 0-3, offset 0-FFFFh).
uint8_t planeByte(int plane, uint16_t offset);
void setPlaneByte(int plane, uint16_t offset, uint8_t value);
// Offsets first..first+count-1 of all four planes (plane p in bits 8p to 8p+7 of each word),
// for checks that compare whole areas of video memory.
void copyPlaneCells(uint32_t first, uint32_t* out, uint32_t count);

// What a host read of a video address (A0000h-BFFFFh) returns now, without loading the
// latches: for front ends and tests that look at the screen without disturbing a program.
uint8_t inspectVideo(uint32_t linear);

// Virtual time at which the value read from Input Status 1 (3DAh) next changes in any of
// `bits`, so a wait on the status port can idle until then instead of spinning (pc::idleUntil).
Nanos nextStatusChangeNs(uint8_t bits = 0xFF);
// Vertical retraces since reset(); text blinks every 16 frames, the cursor every 8.
uint64_t frameCount();
// Frames actually drawn since start-up: a front end skips presenting when it has not moved.
uint64_t renderCount();
// Frame rows [first, end) the last render drew; the others kept the render before it.
struct RowSpan {
    int first = 0;
    int end = 0;
};
RowSpan lastRenderedRows();

// Sets offsets first..first+count-1 of all four planes from words as copyPlaneCells gives
// them, and marks them changed: a check's known starting picture in one call.
void setPlaneCells(uint32_t first, const uint32_t* cells, uint32_t count);

}  // namespace pc::vga
