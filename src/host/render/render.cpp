// The viewers run unchanged; the render takes their place at the keyboard. A hook on
// interrupt 16h sees each moment a viewer waits for a key with none waiting: the screen is
// complete then, so it is captured and PgDn is put into the BIOS buffer at once, without
// spending virtual time on typing; after the last page the program is stopped. The binary-text
// viewer's text display reads no keys; it is steered through its view position at each
// vertical retrace instead.
#include "host/render/render.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "host/render/palette_png.h"
#include "pc/boot/boot.h"
#include "pc/conio/conio.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_names.h"
#include "pc/keyboard/scan_codes.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_render.h"
#include "pc/vga/vga_state.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/bin/text_display.h"
#include "vornview/bin/view_bin.h"
#include "vornview/display/scrollback_viewer.h"
#include "vornview/display/view_modes.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"
#include "vornview/kit/settings.h"
#include "vornview/rip/view_rip.h"
#include "vornview/store/line_store.h"

namespace render {

const char* const resolutionWords[6] = {"80x25", "80x50", "320x200", "320wide", "640x480", "640wide"};
const char* const colourWords[4] = {"normal", "ice", "ascii", "gray"};

namespace {

namespace fs = std::filesystem;
using shell::settings;

constexpr uint16_t keyPageDown = pc::scan::keyWordOf(pc::scan::pageDown);
// A viewer that has not shown its picture after this much virtual time never will.
constexpr pc::Nanos renderTimeLimit = 30 * 60 * pc::nsPerSecond;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// 256-colour pixels index the DAC directly; the others go through the attribute palette.
bool directColour() { return pc::vga::card.attribute.graphics() && pc::vga::card.attribute.eightBitColour(); }

// The DAC entry that pixel value `value` shows, as the renderer looks it up: through the
// attribute palette for 16 colours, straight for 256; then the PEL mask.
uint8_t dacEntryOf(int value) {
    const auto& card = pc::vga::card;
    const auto& attr = card.attribute;
    uint8_t index = uint8_t(value);
    if (!directColour()) {
        index = attr.palette[value & attr.colorPlaneEnable & 15] & 0x3F;
        if (attr.p54Select()) index = uint8_t((index & 0x0F) | (attr.colorSelect & 3) << 4);
        index = uint8_t(index | (attr.colorSelect & 0x0C) << 4);
    }
    return uint8_t(index & card.dac.pelMask);
}

// The colours the screen can show now, in the order of the pixel values: the 16 attribute
// colours through the palette registers and the DAC, or the 256 DAC colours.
std::vector<uint32_t> screenPalette() {
    std::vector<uint32_t> palette;
    for (int value = 0; value < (directColour() ? 256 : 16); ++value) {
        const uint8_t* c = pc::vga::card.dac.colours[dacEntryOf(value)];
        palette.push_back(pc::vga::dacTo8Bit(c[0]) << 16 | pc::vga::dacTo8Bit(c[1]) << 8 | pc::vga::dacTo8Bit(c[2]));
    }
    return palette;
}

// Blinking text is taken in its visible phase, so that the picture does not depend on
// when a page happened to be shown.
bool blinkHidden() {
    return !pc::vga::card.attribute.graphics() && (pc::vga::card.attribute.modeControl & 0x08) &&
           (pc::vga::frameCount() & 16);
}

void waitForVisibleBlink() {
    while (blinkHidden()) pc::idleUntil(pc::vga::nextStatusChangeNs());
}

// With eightDot, text modes are scanned in 8-dot character clocks while one of these lives:
// the sequencer's clocking mode is set for the captures of one screen and put back after
// (once a screen, since each change moves the display's timing to the new clocking).
class EightDotScan {
public:
    explicit EightDotScan(bool eightDot) : active_(eightDot && !pc::vga::card.attribute.graphics()) {
        if (!active_) return;
        index_ = pc::vga::readPort(pc::vgaport::sequencerIndex);
        pc::vga::writePort(pc::vgaport::sequencerIndex, 0x01);
        clocking_ = pc::vga::readPort(pc::vgaport::sequencerData);
        pc::vga::writePort(pc::vgaport::sequencerData, uint8_t(clocking_ | 0x01));
    }
    ~EightDotScan() {
        if (!active_) return;
        pc::vga::writePort(pc::vgaport::sequencerData, clocking_);
        pc::vga::writePort(pc::vgaport::sequencerIndex, index_);
    }
    EightDotScan(const EightDotScan&) = delete;
    EightDotScan& operator=(const EightDotScan&) = delete;

private:
    bool active_;
    uint8_t index_ = 0, clocking_ = 0;
};

// The screen's rows [firstRow, endRow) as it shows them now, each pixel its value (the
// picture's palette index): the lowest value that shows the pixel's DAC entry (values that
// share an entry share its colour, so any of them is right). Only the rows asked for are held.
const pc::vga::IndexFrame& captureValues(int firstRow = 0, int endRow = 1 << 30) {
    static uint8_t valueOfEntry[256];
    std::memset(valueOfEntry, 0, sizeof valueOfEntry);
    for (int value = (directColour() ? 255 : 15); value >= 0; --value) valueOfEntry[dacEntryOf(value)] = uint8_t(value);
    pc::vga::CaptureRequest request;
    request.valueOfEntry = valueOfEntry;
    request.firstRow = firstRow;
    request.endRow = endRow;
    return pc::vga::captureIndexFrame(request);
}

// Waits for the next vertical retrace, so that what the display latches there (start
// address, panning) is what the capture shows.
void waitForRetrace() {
    uint64_t frames = pc::vga::frameCount();
    while (pc::vga::frameCount() == frames) pc::idleUntil(pc::vga::nextStatusChangeNs());
}

bool keyboardEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

// Puts a key word into the BIOS keyboard buffer as the keyboard interrupt would.
void pushKey(uint16_t key) {
    uint16_t tail = pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= pc::peekw(pc::bda::segment, pc::bda::keyboardBufferLimit))
        next = pc::peekw(pc::bda::segment, pc::bda::keyboardBufferStart);
    if (next == pc::peekw(pc::bda::segment, pc::bda::keyboardHead)) return;
    pc::pokew(pc::bda::segment, tail, key);
    pc::pokew(pc::bda::segment, pc::bda::keyboardTail, next);
}

// One render on the machine.
struct Job {
    ArtKind kind = ArtKind::Ansi;
    RenderOptions options;
    const PictureSink* sink = nullptr;
    std::string hostPath;
    std::string dosName;
    std::string error;
    bool begun = false;  // the sink has the header
    bool done = false;   // every row went to the sink
    int width = 0, height = 0, emitted = 0;  // in pixel rows for `emitted`
    std::vector<uint8_t> rowBuffer;
    // ANSI: the store's lines by segment, the rows of one text line, the page's lines.
    std::unordered_map<uint16_t, int> lineIndex;
    int lines = 0, rowsPerLine = 0, pageLines = 0, linesEmitted = 0, stalls = 0;
    // BIN text: the tiles of one page and where the view stands; the bytes of picture data
    // in the file, and what to say when the viewer could hold only part of it.
    int binTile = 0, binTiles = 1, binPageTop = 0, binSettle = 0, dots = 9;
    bool binStarted = false;
    std::vector<uint8_t> pageBuffer;
    uint64_t binBytes = 0;
    std::string cut;
};

Job* job = nullptr;
pc::Isr biosKeyboard = nullptr;

void fail(const std::string& reason) {
    if (job->error.empty()) job->error = reason;
    job->done = true;
}

bool beginPicture(int width, int height, const std::vector<uint32_t>& palette) {
    PictureHeader header;
    header.width = width;
    header.height = height;
    header.palette = palette;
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

// Screen rows [firstRow, endRow) as the picture's next rows, drawn and handed over a slice at
// a time, so that a picture compressed on a thread of its own is compressed while the next
// slice is drawn. A screen of another width than the picture's first (the viewer changed the
// mode) is cut or filled with value 0 to fit.
bool emitScreenRows(int firstRow, int endRow) {
    constexpr int rowsPerSlice = 32;
    if (endRow > pc::vga::frameHeight()) {
        fail("the viewer's screen changed its size");
        return false;
    }
    for (int slice = firstRow; slice < endRow; slice += rowsPerSlice) {
        const int sliceEnd = std::min(slice + rowsPerSlice, endRow);
        const pc::vga::IndexFrame& frame = captureValues(slice, sliceEnd);
        for (int y = slice; y < sliceEnd; ++y) {
            const uint8_t* row = &frame.pixels[size_t(y - frame.firstRow) * size_t(frame.width)];
            if (frame.width != job->width) {
                std::fill(job->rowBuffer.begin(), job->rowBuffer.end(), 0);
                std::memcpy(job->rowBuffer.data(), row, size_t(std::min(frame.width, job->width)));
                row = job->rowBuffer.data();
            }
            if (!job->sink->row(row)) {
                fail("the picture could not be written");
                return false;
            }
            ++job->emitted;
        }
    }
    return true;
}

// The width of the screen as a capture takes it now, drawing nothing.
int screenWidth() { return captureValues(0, 0).width; }

// The whole screen as the picture (RIP pictures and the binary-text thumbnail).
void captureWholeScreen() {
    waitForRetrace();
    waitForVisibleBlink();
    std::vector<uint32_t> palette = screenPalette();
    const int height = pc::vga::frameHeight();
    EightDotScan scan(job->options.eightDot);
    if (beginPicture(screenWidth(), height, palette) && emitScreenRows(0, height)) job->done = true;
}

// A stored line that shows nothing: in the cell layout every cell a space, NUL or FFh on
// background 0 (blink or bright background bit clear too); in the pixel layout every pixel
// an entry the DAC shows as black.
bool blankLine(uint16_t line) {
    const uint8_t* bytes = reader::lineBytes(line);
    const int payload = reader::ansiLineSize - 4;
    if (settings.resolution == shell::Res320x200 || settings.resolution == shell::Res320Wide) {
        for (int i = 0; i < payload; ++i) {
            const uint8_t* c = pc::vga::card.dac.colours[bytes[i] & pc::vga::card.dac.pelMask];
            if (c[0] | c[1] | c[2]) return false;
        }
        return true;
    }
    for (int i = 0; i < payload; i += 2) {
        uint8_t character = bytes[i];
        if ((character != 0x00 && character != 0x20 && character != 0xFF) || (bytes[i + 1] & 0xF0)) return false;
    }
    return true;
}

// The scrollback viewer waits with a page on the screen: its new lines go to the picture.
void ansiPageShown() {
    if (reader::firstLine == 0 || display::topLine == 0) {
        fail("the viewer did not show the picture");
        return;
    }
    if (!job->begun) {
        // The picture ends at its last line that shows something (one line at least),
        // unless the blank lines are to be kept.
        int index = 0, shown = 1;
        for (uint16_t line = reader::firstLine; line != 0 && index < 0x10000; line = reader::nextSeg(line)) {
            job->lineIndex[line] = index++;
            if (job->options.keepBlank || !blankLine(line)) shown = index;
        }
        job->lines = std::min(index, shown);
        job->pageLines = reader::rowsPerPage;
        waitForRetrace();
    }
    waitForVisibleBlink();
    if (!job->begun) {
        job->rowsPerLine = job->pageLines ? pc::vga::frameHeight() / job->pageLines : 0;
        if (job->rowsPerLine == 0) {
            fail("the viewer's screen has no room for a line");
            return;
        }
    }
    auto found = job->lineIndex.find(display::topLine);
    if (found == job->lineIndex.end()) {
        fail("the viewer's top line is not in the picture");
        return;
    }
    const int top = found->second;
    const int end = std::min(top + job->pageLines, job->lines);
    std::vector<uint32_t> palette = job->begun ? std::vector<uint32_t>() : screenPalette();
    EightDotScan scan(job->options.eightDot);
    if (!job->begun && !beginPicture(screenWidth(), job->lines * job->rowsPerLine, palette)) return;
    if (end <= job->linesEmitted) {
        // PgDn moved nothing new into view twice: the viewer is stuck, so give up.
        if (++job->stalls > 1) {
            fail("the viewer stopped moving through the picture");
            return;
        }
    } else {
        // Only the rows of the lines new on this page are drawn.
        int from = std::max(job->linesEmitted, top);
        if (!emitScreenRows((from - top) * job->rowsPerLine, (end - top) * job->rowsPerLine)) return;
        job->linesEmitted = end;
        job->stalls = 0;
    }
    if (job->linesEmitted >= job->lines) job->done = true;
}

// Interrupt 16h during a render: a read or test with no key waiting is a viewer waiting.
void keyboardHook(pc::Regs& regs) {
    uint8_t service = regs.ah();
    bool keyService = service == 0x00 || service == 0x01 || service == 0x10 || service == 0x11;
    if (job && keyService && keyboardEmpty()) {
        if (!job->done) {
            switch (job->kind) {
            case ArtKind::Ansi: ansiPageShown(); break;
            case ArtKind::Rip: captureWholeScreen(); break;
            case ArtKind::Bin:
                // Only the thumbnail waits for keys; the text display is steered at retraces.
                if (settings.resolution > shell::Res80x50) captureWholeScreen();
                break;
            }
        }
        // Once the picture is complete the program is stopped where it waits: the viewer's
        // clean-up (freeing the store, the text mode set) shows nothing the render needs.
        if (job->done)
            pc::requestStop();
        else
            pushKey(keyPageDown);
    }
    biosKeyboard(regs);
}

// The binary-text display at a vertical retrace: the view set two retraces ago is on the
// screen now; its tile goes into the page, and the view moves to the next tile or page.
void binTextRetrace() {
    using bin::binView;
    if (!job || job->done || bin::savedKeyVector == nullptr || bin::textRows == 0) return;
    const int rows = bin::textRows;
    const int width = binView.width;
    auto lastTop = [&] { return std::max(0, int(binView.lineCount) - rows); };
    auto aim = [&] {
        int tile = job->binTile;
        int column = width > 80 ? std::min(tile * 80, width - 80) : 0;
        binView.x = column * 8;
        if (binView.storage == bin::LineChain) {
            bin::heldDown = binView.topRow < job->binPageTop ? 1 : 0;
        } else {
            binView.y = job->binPageTop * bin::rowSteps;
        }
        job->binSettle = 2;
    };
    if (!job->binStarted) {
        job->binStarted = true;
        // The picture's rows are those of its data; the viewer's count also takes in the
        // SAUCE record and comments, and falls short when DOS memory ran out.
        const uint64_t fileRows = width > 0 ? job->binBytes / (uint64_t(width) * 2) : 0;
        job->lines = int(std::min<uint64_t>(binView.lineCount, fileRows));
        if (job->lines == 0) {
            fail("the file holds no complete row");
            bin::quitRequested = 1;
            return;
        }
        if (uint64_t(binView.lineCount) < fileRows)
            job->cut = "cut at " + withThousands(binView.lineCount) + " of " + withThousands((long long)fileRows) +
                       " rows: DOS memory is full";
        job->binTiles = (width + 79) / 80;
        aim();
        return;
    }
    if (binView.storage == bin::LineChain && binView.topRow != job->binPageTop) {
        bin::heldDown = binView.topRow < job->binPageTop ? 1 : 0;
        job->binSettle = 2;
        return;
    }
    bin::heldDown = 0;
    if (job->binSettle > 1) {
        --job->binSettle;
        return;
    }
    // A retrace listener cannot wait: a hidden blink phase is waited out retrace by retrace.
    if (blinkHidden()) return;

    std::vector<uint32_t> palette = job->begun ? std::vector<uint32_t>() : screenPalette();
    // The view stands on whole cells (x is a multiple of 8), but its panning value 0 moves
    // 9-dot cells one dot left; the capture takes the cells where they begin (value 8).
    auto& latched = pc::vga::card.latched;
    const uint8_t keptPanning = latched.pixelPanning;
    latched.pixelPanning = 8;
    const pc::vga::IndexFrame* captured = nullptr;
    {
        EightDotScan scan(job->options.eightDot);
        captured = &captureValues();
    }
    const pc::vga::IndexFrame& frame = *captured;
    latched.pixelPanning = keptPanning;
    pc::vga::displayChanged();
    const int rowHeight = frame.height / rows;
    if (!job->begun) {
        job->dots = frame.width / 80;
        if (rowHeight == 0 || job->dots == 0) {
            fail("the viewer's screen has no room for a row");
            bin::quitRequested = 1;
            return;
        }
        job->rowsPerLine = rowHeight;
        if (!beginPicture(width * job->dots, job->lines * rowHeight, palette)) {
            bin::quitRequested = 1;
            return;
        }
        job->pageBuffer.assign(size_t(job->width) * size_t(rows * rowHeight), 0);
    }
    // This tile's columns into the page.
    const int tile = job->binTile;
    const int column = width > 80 ? std::min(tile * 80, width - 80) : 0;
    const int firstColumn = tile * 80;
    const int columns = std::min(80, width - firstColumn);
    for (int y = 0; y < rows * rowHeight; ++y)
        std::memcpy(&job->pageBuffer[size_t(y) * size_t(job->width) + size_t(firstColumn * job->dots)],
                    &frame.pixels[size_t(y) * size_t(frame.width) + size_t((firstColumn - column) * job->dots)],
                    size_t(columns * job->dots));
    if (++job->binTile < job->binTiles) {
        aim();
        return;
    }
    // The page is complete: its new rows go to the picture.
    const int top = job->binPageTop;
    const int end = std::min(top + rows, job->lines);
    for (int line = std::max(job->linesEmitted, top); line < end; ++line)
        for (int y = 0; y < rowHeight; ++y) {
            if (!job->sink->row(&job->pageBuffer[size_t((line - top) * rowHeight + y) * size_t(job->width)])) {
                fail("the picture could not be written");
                bin::quitRequested = 1;
                return;
            }
            ++job->emitted;
        }
    job->linesEmitted = std::max(job->linesEmitted, end);
    if (job->linesEmitted >= job->lines) {
        job->done = true;
        bin::quitRequested = 1;
        return;
    }
    job->binTile = 0;
    job->binPageTop = std::min(top + rows, lastTop());
    aim();
}

// The binary-text viewer's start with the width from --width when given: the SAUCE
// record's width and iCE hint as the viewer takes them, 80 columns when there is neither.
void viewBin(uint16_t handle) {
    uint8_t keptColourOption = settings.colourOption;
    shell::SauceHints hints;
    bool sauce = shell::readSauceHints(handle, hints) != 0;
    uint8_t halfWidth = 40;
    if (sauce) {
        halfWidth = hints.fileType;
        if ((hints.commentFlags & 1) && settings.colourOption == shell::ColourNormal)
            settings.colourOption = shell::ColourIce;
    }
    if (job->options.binWidth > 0)
        halfWidth = bin::halfWidthFromAnswer(std::to_string(job->options.binWidth).c_str());
    job->binBytes = binPictureBytes(job->hostPath);
    shell::seekToStart(handle);
    if (halfWidth == 0)
        fail("the picture is 0 columns wide (give --width)");
    else
        bin::showBinPicture(handle, halfWidth);
    shell::closeFile(handle);
    settings.colourOption = keptColourOption;
}

// The DOS program of a render: the viewer's settings as the shell would have them, then
// the file opened and handed to its viewer.
void runViewer() {
    shell::resetSettings();
    rip::registerGraphics();
    settings.resolution = job->options.resolution;
    settings.colourOption =
        job->options.colourOption >= 0 ? uint8_t(job->options.colourOption) : uint8_t(shell::ColourNormal);
    settings.displayMode = shell::Scrollback;
    settings.autoscroll = 0;
    settings.speed = shell::Presto;
    settings.scrollDelay = 0;
    settings.fiftyLineSwitch = 1;
    uint16_t handle = 0;
    if (pc::dos::open(job->dosName.c_str(), 0, handle) != pc::dos::ok) {
        fail("cannot open the file");
        return;
    }
    biosKeyboard = pc::getVector(0x16);
    pc::setVector(0x16, keyboardHook);
    switch (job->kind) {
    case ArtKind::Ansi: {
        // Every line goes into the store, also for a file whose SAUCE asks for Ansimation;
        // the hint is followed again however the view ends (the render stops the program).
        struct ScrollbackOnly {
            ScrollbackOnly() { reader::followAnimationHint = 0; }
            ~ScrollbackOnly() { reader::followAnimationHint = 1; }
        } scrollbackOnly;
        reader::readTextArt(handle);
        break;
    }
    case ArtKind::Rip: rip::viewRipFile(handle); break;
    case ArtKind::Bin:
        pc::vga::setRetraceListener(binTextRetrace);
        viewBin(handle);
        pc::vga::setRetraceListener(nullptr);
        break;
    }
    pc::setVector(0x16, biosKeyboard);
}

// The 8.3 name DOS shows the host file under in its folder.
bool dosNameOf(const fs::path& file, std::string& dosName) {
    std::string name = file.filename().string();
    if (pc::dos::fitsDosName(name)) {
        dosName.clear();
        for (char c : name) dosName += char(std::toupper(static_cast<unsigned char>(c)));
        return true;
    }
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec))
        names.push_back(entry.path().filename().string());
    if (ec) return false;
    std::sort(names.begin(), names.end());
    std::vector<std::string> aliases = pc::dos::dosNamesFor(names);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            dosName = aliases[i];
            return true;
        }
    return false;
}

}  // namespace

ArtKind kindOf(const std::string& fileName) {
    std::string ext = lower(fs::path(fileName).extension().string());
    if (ext == ".rip") return ArtKind::Rip;
    if (ext == ".bin") return ArtKind::Bin;
    return ArtKind::Ansi;
}

bool parseResolution(const std::string& word, uint8_t& resolution) {
    for (int i = 0; i < 6; ++i)
        if (lower(word) == resolutionWords[i]) {
            resolution = uint8_t(i);
            return true;
        }
    return false;
}

bool parseColour(const std::string& word, int& colourOption) {
    for (int i = 0; i < 4; ++i)
        if (lower(word) == colourWords[i]) {
            colourOption = i;
            return true;
        }
    if (lower(word) == "grey" || lower(word) == "grayscale") {
        colourOption = 3;
        return true;
    }
    return false;
}

uint64_t binPictureBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const auto size = uint64_t(std::max<std::streamoff>(0, in.tellg()));
    auto bytesAt = [&](uint64_t offset, size_t count) {
        std::string bytes(count, '\0');
        in.seekg(std::streamoff(offset));
        in.read(&bytes[0], std::streamsize(count));
        return in ? bytes : std::string();
    };
    uint64_t end = size;
    if (size >= 128) {
        std::string record = bytesAt(size - 128, 128);
        if (record.compare(0, 5, "SAUCE") == 0) {
            end = size - 128;
            // Byte 104: the number of 64-byte comment lines, after "COMNT" before the record.
            const uint64_t commentBytes = 5 + 64 * uint64_t(uint8_t(record[104]));
            if (record[104] != 0 && end >= commentBytes && bytesAt(end - commentBytes, 5) == "COMNT")
                end -= commentBytes;
        }
    }
    if (end > 0 && bytesAt(end - 1, 1) == "\x1a") --end;
    return end;
}

std::string withThousands(long long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return (count < 0 ? "-" : "") + digits;
}

bool renderPicture(const std::string& hostPath, const RenderOptions& options, const PictureSink& sink,
                   std::string& error, std::string* cut) {
    std::error_code ec;
    fs::path file = fs::absolute(hostPath, ec);
    if (ec || !fs::is_regular_file(file, ec)) {
        error = fs::exists(hostPath, ec) ? "not a regular file" : "no such file";
        return false;
    }
    if (::access(file.c_str(), R_OK) != 0) {
        error = "cannot read the file";
        return false;
    }
    if (fs::file_size(file, ec) == 0 && !ec) {
        error = "the file is empty";
        return false;
    }
    Job current;
    current.kind = kindOf(file.filename().string());
    current.options = options;
    current.sink = &sink;
    current.hostPath = file.string();
    if (!dosNameOf(file, current.dosName)) {
        error = "cannot list the file's folder";
        return false;
    }
    pc::BootConfig boot;
    boot.dos.drives.push_back({'C', file.parent_path().string()});
    boot.dos.currentDrive = 'C';
    // Mode 03h without clearing video memory (bit 7): every viewer sets its own mode and
    // clears the screen itself, so the boot's clear would only cost time.
    boot.videoMode = 0x83;
    pc::boot(boot);
    pc::vga::setRetraceListener(nullptr);

    job = &current;
    pc::EventId limit = pc::schedule(pc::now() + renderTimeLimit, [] {
        if (job) fail("the viewer did not finish in " + std::to_string(renderTimeLimit / pc::nsPerSecond / 60) +
                      " minutes of virtual time");
        pc::requestStop();
    });
    try {
        runViewer();
    } catch (const pc::ProgramExit&) {
        if (current.error.empty() && !current.done) current.error = "the viewer ended the program";
    } catch (const pc::ProgramStop&) {
        if (current.error.empty() && !current.done) current.error = "the viewer was stopped";
    } catch (const std::exception& e) {
        current.error = std::string("the viewer failed: ") + e.what();
    }
    pc::cancel(limit);
    pc::vga::setRetraceListener(nullptr);
    pc::clearStopRequest();
    job = nullptr;

    if (!current.error.empty()) {
        error = current.error;
        return false;
    }
    if (!current.begun || current.emitted != current.height) {
        error = "the viewer showed no picture";
        return false;
    }
    if (cut) *cut = current.cut;
    return true;
}

std::string temporaryPathFor(const std::string& pngPath, long pid) {
    fs::path target(pngPath);
    return (target.parent_path() / ("." + target.filename().string() + ".part" + std::to_string(pid))).string();
}

bool renderToPng(const std::string& hostPath, const std::string& pngPath, const RenderOptions& options,
                 std::string& error, std::string* cut) {
    fs::path target(pngPath);
    std::string temporary = temporaryPathFor(pngPath, long(::getpid()));
    PalettePngWriter writer;
    std::string writeError;
    PictureSink sink;
    sink.begin = [&](const PictureHeader& header) {
        return writer.open(temporary, header.width, header.height, header.palette, writeError);
    };
    sink.row = [&](const uint8_t* indices) {
        if (writer.writeRow(indices)) return true;
        writeError = writer.failure();
        return false;
    };
    if (!renderPicture(hostPath, options, sink, error, cut)) {
        if (!writeError.empty()) error = "cannot write '" + pngPath + "': " + writeError;
        writer.abandon();
        return false;
    }
    if (!writer.finish(writeError)) {
        error = "cannot write '" + pngPath + "': " + writeError;
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        error = "cannot write '" + pngPath + "': " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace render
