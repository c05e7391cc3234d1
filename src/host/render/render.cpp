// One art file to a picture: a PC is booted with the file's folder (or its archive) as
// drive C:, the viewer of the file's kind runs on it in virtual time (run_viewer.cpp), and
// the screens it shows are drawn into the picture (render_job.cpp, ansi_capture.cpp,
// bin_capture.cpp, screen_capture.cpp).
#include "host/render/render.h"

#include <exception>
#include <memory>
#include <utility>

#include "host/render/art_files.h"
#include "host/render/colour_render.h"
#include "host/render/picture_scale.h"
#include "host/render/render_job.h"
#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "pc/vga/vga.h"

namespace render {
namespace {

// A viewer that has not shown its picture after this much virtual time never will.
constexpr pc::Nanos renderTimeLimit = 30 * 60 * pc::nsPerSecond;

void bootOn(const ArtFile& file) {
    pc::BootConfig boot;
    boot.dos.drives.push_back({'C', file.archive ? file.hostPath : file.folder, file.archive});
    boot.dos.currentDrive = 'C';
    // Mode 03h without clearing video memory (bit 7): every viewer sets its own mode and
    // clears the screen itself, so the boot's clear would only cost time.
    boot.videoMode = 0x83;
    pc::boot(boot);
    pc::vga::setRetraceListener(nullptr);
}

// Runs the viewer with `current` as the job until the program ends, is stopped or runs
// out of virtual time; the reason it failed, if it did, is in current.error.
void runJob(Job& current) {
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
}

// The sink the render writes to: the caller's, or the caller's behind the scale and the
// 4:3 stretch (known once the header tells the screen the picture comes from).
PictureSink scaledSink(const PictureSink& sink, int factor, bool stretch, std::unique_ptr<RowScaler>& scaler) {
    if (factor <= 1 && !stretch) return sink;
    PictureSink scaled;
    scaled.begin = [&sink, &scaler, factor, stretch](const PictureHeader& header) {
        ScaleRule rule = stretch ? aspectStretch(header.screenWidth, header.screenHeight) : ScaleRule();
        rule.factor = factor;
        scaler = std::make_unique<RowScaler>(header.width, 1, rule, sink.row);
        PictureHeader out = header;
        out.width = scaledWidth(header.width, rule);
        out.height = scaledHeight(header.height, rule);
        return sink.begin(out);
    };
    scaled.row = [&scaler](const uint8_t* indices) { return scaler->row(indices); };
    return scaled;
}

}  // namespace

bool renderPicture(const ArtSource& source, const RenderOptions& options, const PictureSink& sink,
                   std::string& error, std::string* cut) {
    ArtFile file;
    return findArtFile(source, file, error) && renderArtFile(file, options, sink, error, cut);
}

bool renderArtFile(ArtFile& file, const RenderOptions& options, const PictureSink& sink, std::string& error,
                   std::string* cut) {
    // Pictures in 24-bit colour have no palette: colour_render.h draws them.
    if (drawsInColour(file, options)) {
        error = "a picture in 24-bit colour, drawn on the host (renderColourPicture), not into a palette";
        return false;
    }
    Job current;
    current.kind = file.kind;
    current.options = options;
    current.hints = displayHints(file.sauce, options);
    const bool viewerText = file.kind == ArtKind::Ansi || file.kind == ArtKind::Bin;
    if (current.hints.fiftyRows && viewerText) current.options.resolution = 1;  // 80x50
    current.options.eightDot = current.hints.eightDot;
    std::unique_ptr<RowScaler> scaler;
    const PictureSink picture = scaledSink(sink, options.scale, current.hints.stretch, scaler);
    current.sink = &picture;
    current.file = &file;
    current.screen = std::move(file.screen);
    if (options.colourOption == 1) current.screen.iceColours = true;  // --colour ice
    if (!options.keepBlank) textart::trimBlankRows(current.screen);
    bootOn(file);
    runJob(current);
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

}  // namespace render
