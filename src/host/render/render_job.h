// What the render's files share: the one render running on the machine, and the drawing of
// the screens its viewer shows into the picture. Not part of render.h.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/render/art_files.h"
#include "host/render/picture_hints.h"
#include "host/render/render.h"
#include "host/textart/text_screen.h"

namespace render {

// One render on the machine.
struct Job {
    ArtKind kind = ArtKind::Ansi;
    RenderOptions options;
    const PictureSink* sink = nullptr;
    const ArtFile* file = nullptr;  // what is rendered
    std::string error;
    bool begun = false;  // the sink has the header
    bool done = false;   // every row went to the sink
    int width = 0, height = 0, emitted = 0;  // in pixel rows for `emitted`
    std::vector<uint8_t> rowBuffer;
    // ANSI: the store's lines as (segment, place in the picture) in the order of their
    // segments, the rows of one text line, the page's lines.
    std::vector<std::pair<uint16_t, int>> lineIndex;
    int lines = 0, rowsPerLine = 0, pageLines = 0, linesEmitted = 0, stalls = 0;
    // BIN text: the tiles of one page and where the view stands; the bytes of picture data
    // in the file, and what to say when the viewer could hold only part of it.
    int binTile = 0, binTiles = 1, binPageTop = 0, binSettle = 0, dots = 9;
    bool binStarted = false;
    std::vector<uint8_t> pageBuffer;
    uint64_t binBytes = 0;
    std::string cut;
    textart::TextScreen screen;  // Screen: the picture's cells, font and palette
    DisplayHints hints;           // the font, cells and stretch from the SAUCE record and options
};

// renderPicture() of a file already found: its cells are taken over into the job.
bool renderArtFile(ArtFile& file, const RenderOptions& options, const PictureSink& sink, std::string& error,
                   std::string* cut);

// The render running now; nullptr between renders.
extern Job* job;

// Ends the render with its first reason.
void fail(const std::string& reason);

// The picture's header to the sink; false (and the render failed) when the sink refuses it.
// The screen's size goes with it (the current frame's unless given).
bool beginPicture(int width, int height, const std::vector<uint32_t>& palette, int screenWidth = 0,
                  int screenHeight = 0);
// Screen rows [firstRow, endRow) as the picture's next rows; false when the render failed.
bool emitScreenRows(int firstRow, int endRow);
// The whole screen as the picture (RIP pictures and the binary-text thumbnail).
void captureWholeScreen();

// Waits for the next vertical retrace, so that what the display latches there (start
// address, panning) is what the capture shows.
void waitForRetrace();
// Blinking text is taken in its visible phase, so that the picture does not depend on
// when a page happened to be shown.
void waitForVisibleBlink();

// With eightDot, text modes are scanned in 8-dot character clocks while one of these lives:
// the sequencer's clocking mode is set for the captures of one screen and put back after
// (once a screen, since each change moves the display's timing to the new clocking).
class EightDotScan {
public:
    explicit EightDotScan(bool eightDot);
    ~EightDotScan();
    EightDotScan(const EightDotScan&) = delete;
    EightDotScan& operator=(const EightDotScan&) = delete;

private:
    bool active_;
    uint8_t index_ = 0, clocking_ = 0;
};

// The viewers' moments of capture: the scrollback viewer waiting with a page on the screen
// (ansi_capture.cpp), the binary-text display at a vertical retrace (bin_capture.cpp).
void ansiPageShown();
void binTextRetrace();

// Shows job->screen on the VGA a screen at a time and stitches the screens (screen_capture.cpp).
void showTextScreen();

// The DOS program of a render: the file opened and handed to the viewer of its kind.
void runViewer();

}  // namespace render
