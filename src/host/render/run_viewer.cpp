// The DOS program of a render: the viewer of the file's kind, with the settings the shell
// would give it, runs on the emulated PC. The render takes the place of the one at the
// keyboard: a hook on interrupt 16h sees each moment a viewer waits for a key with none
// waiting; the screen is complete then, so it is captured and PgDn is put into the BIOS
// buffer at once, without spending virtual time on typing. After the last page the program
// is stopped where it waits.
#include <string>

#include "host/render/render_job.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/scan_codes.h"
#include "pc/vga/vga.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/bin/view_bin.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"
#include "vornview/kit/settings.h"
#include "vornview/rip/view_rip.h"

namespace render {
namespace {

using shell::settings;

constexpr uint16_t keyPageDown = pc::scan::keyWordOf(pc::scan::pageDown);

pc::Isr biosKeyboard = nullptr;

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

// The screen the viewer waits on, into the picture.
void captureShownScreen() {
    switch (job->kind) {
    case ArtKind::Ansi: ansiPageShown(); break;
    case ArtKind::Rip: captureWholeScreen(); break;
    case ArtKind::Bin:
        // Only the thumbnail waits for keys; the text display is steered at retraces.
        if (settings.resolution > shell::Res80x50) captureWholeScreen();
        break;
    case ArtKind::Screen: break;  // shown and captured without waiting for keys
    }
}

// Interrupt 16h during a render: a read or test with no key waiting is a viewer waiting.
void keyboardHook(pc::Regs& regs) {
    uint8_t service = regs.ah();
    bool keyService = service == 0x00 || service == 0x01 || service == 0x10 || service == 0x11;
    if (job && keyService && keyboardEmpty()) {
        if (!job->done) captureShownScreen();
        // Once the picture is complete the program is stopped where it waits: the viewer's
        // clean-up (freeing the store, the text mode set) shows nothing the render needs.
        if (job->done)
            pc::requestStop();
        else
            pushKey(keyPageDown);
    }
    biosKeyboard(regs);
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
    job->binBytes = binPictureBytes(*job->file);
    shell::seekToStart(handle);
    if (halfWidth == 0)
        fail("the picture is 0 columns wide (give --width)");
    else
        bin::showBinPicture(handle, halfWidth);
    shell::closeFile(handle);
    settings.colourOption = keptColourOption;
}

// The viewer's settings as the shell would have them for the render's options.
void setViewerSettings() {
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
}

void viewFile(uint16_t handle) {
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
    case ArtKind::Screen:
        showTextScreen();
        shell::closeFile(handle);
        break;
    }
}

}  // namespace

void runViewer() {
    setViewerSettings();
    uint16_t handle = 0;
    if (pc::dos::open(job->file->dosName.c_str(), 0, handle) != pc::dos::ok) {
        fail("cannot open the file");
        return;
    }
    biosKeyboard = pc::getVector(0x16);
    pc::setVector(0x16, keyboardHook);
    viewFile(handle);
    pc::setVector(0x16, biosKeyboard);
}

}  // namespace render
