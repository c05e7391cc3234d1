// The screens a viewer shows, drawn into the picture: a screen's rows go to the sink as
// palette indexes, a slice at a time, in the palette of the picture's first screen.
#include "host/render/render_job.h"

#include <algorithm>
#include <cstring>

#include "pc/core/machine.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"

namespace render {

Job* job = nullptr;

void fail(const std::string& reason) {
    if (job->error.empty()) job->error = reason;
    job->done = true;
}

namespace {

// The lines of the mode a screen of `height` shown rows is in: its rows may end short of them
// (43 rows of 8 lines in 350), and the CRT's proportion is the mode's.
int modeLines(int height) {
    for (int lines : {200, 350, 400, 480})
        if (height <= lines) return lines;
    return height;
}

}  // namespace

bool beginPicture(int width, int height, const std::vector<uint32_t>& palette, int screenWidth,
                  int screenHeight) {
    PictureHeader header;
    header.width = width;
    header.height = height;
    header.palette = palette;
    header.screenWidth = screenWidth ? screenWidth : pc::vga::frameWidth();
    header.screenHeight = modeLines(screenHeight ? screenHeight : pc::vga::frameHeight());
    if (!job->sink->begin(header)) {
        fail("the picture could not be written");
        return false;
    }
    job->begun = true;
    job->width = width;
    job->height = height;
    job->rowBuffer.assign(size_t(width), 0);
    return true;
}

namespace {

// Only the rows asked for are drawn and held.
const pc::vga::IndexFrame& captureRows(int firstRow, int endRow) {
    pc::vga::CaptureRequest request;
    request.firstRow = firstRow;
    request.endRow = endRow;
    return pc::vga::capturePaletteFrame(request);
}

// A screen row as the picture's next row: a screen of another width than the picture's
// first (the viewer changed the mode) is cut or filled with value 0 to fit.
bool emitRow(const uint8_t* row, int rowWidth) {
    if (rowWidth != job->width) {
        std::fill(job->rowBuffer.begin(), job->rowBuffer.end(), 0);
        std::memcpy(job->rowBuffer.data(), row, size_t(std::min(rowWidth, job->width)));
        row = job->rowBuffer.data();
    }
    if (!job->sink->row(row)) {
        fail("the picture could not be written");
        return false;
    }
    ++job->emitted;
    return true;
}

}  // namespace

// Drawn and handed over a slice at a time, so that a picture compressed on a thread of its
// own is compressed while the next slice is drawn.
bool emitScreenRows(int firstRow, int endRow) {
    constexpr int rowsPerSlice = 32;
    if (endRow > pc::vga::frameHeight()) {
        fail("the viewer's screen changed its size");
        return false;
    }
    for (int slice = firstRow; slice < endRow; slice += rowsPerSlice) {
        const int sliceEnd = std::min(slice + rowsPerSlice, endRow);
        const pc::vga::IndexFrame& frame = captureRows(slice, sliceEnd);
        for (int y = slice; y < sliceEnd; ++y)
            if (!emitRow(&frame.pixels[size_t(y - frame.firstRow) * size_t(frame.width)], frame.width)) return false;
    }
    return true;
}

void captureWholeScreen() {
    waitForRetrace();
    waitForVisibleBlink();
    std::vector<uint32_t> palette = pc::vga::valuePalette();
    const int height = pc::vga::frameHeight();
    EightDotScan scan(job->options.eightDot);
    if (beginPicture(pc::vga::frameWidth(), height, palette) && emitScreenRows(0, height)) job->done = true;
}

void waitForRetrace() {
    uint64_t frames = pc::vga::frameCount();
    while (pc::vga::frameCount() == frames) pc::idleUntil(pc::vga::nextStatusChangeNs());
}

void waitForVisibleBlink() {
    while (pc::vga::blinkingTextHidden()) pc::idleUntil(pc::vga::nextStatusChangeNs());
}

EightDotScan::EightDotScan(bool eightDot) : active_(eightDot && pc::vga::textMode()) {
    if (!active_) return;
    index_ = pc::vga::readPort(pc::vgaport::sequencerIndex);
    pc::vga::writePort(pc::vgaport::sequencerIndex, 0x01);
    clocking_ = pc::vga::readPort(pc::vgaport::sequencerData);
    pc::vga::writePort(pc::vgaport::sequencerData, uint8_t(clocking_ | 0x01));
}

EightDotScan::~EightDotScan() {
    if (!active_) return;
    pc::vga::writePort(pc::vgaport::sequencerData, clocking_);
    pc::vga::writePort(pc::vgaport::sequencerIndex, index_);
}

}  // namespace render
