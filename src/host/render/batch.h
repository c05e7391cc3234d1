// Rendering a folder (or a ZIP archive) of art files: worker processes (the emulated PC is
// one per process), a progress bar on standard error and a summary of what was rendered,
// skipped and failed.
#pragma once
#include <string>
#include <vector>

#include "host/render/render.h"
#include "host/textart/art_format.h"

namespace render {

struct BatchOptions {
    std::string inputDir;  // a folder, or a ZIP archive (every file of it, in its folders)
    std::string outputDir;
    bool recursive = false;  // also the folders below, and the archives (*.zip) there as folders
    std::vector<std::string> masks;  // empty: defaultMasks
    int jobs = 0;                    // 0: one per core
    bool quiet = false;              // no progress and no summary
    RenderOptions render;
};

extern const std::vector<std::string> defaultMasks;

// DOS-style mask match, case-insensitive: `*` any run, `?` one character.
bool maskMatches(const std::string& mask, const std::string& name);

// Whether a name is an archive's, for the batch: *.zip, in any case.
bool isArchiveName(const std::string& name);

// Where the picture of a file goes: OUTDIR/<path below the input folder>/<name>.png.
std::string outputPathFor(const std::string& inputDir, const std::string& outputDir, const std::string& file);

struct BatchReport {
    int rendered = 0;
    int selected[textart::formatCount] = {};  // files selected, by the format their names give
    std::vector<std::pair<std::string, std::string>> skipped;  // file, reason
    std::vector<std::pair<std::string, std::string>> failed;   // file, reason
    std::vector<std::pair<std::string, std::string>> cut;      // file, what was left out (rendered too)
    std::string stopped;       // why nothing was rendered: the output folder cannot be made
    bool interrupted = false;  // SIGINT or SIGTERM stopped the batch
    size_t notRendered = 0;    // selected files the interruption left unrendered
    int foldersNotWalked = 0;  // folders inside the input, passed over without `recursive`
};

// The exit code of a batch stopped by SIGINT or SIGTERM.
constexpr int interruptedExitCode = 130;

// Renders every selected file; returns 0 when all rendered, 1 when some failed (an entry
// an archive left out, when a mask selects it, included), nothing was selected or the
// output folder cannot be made (report.stopped), 2 when the input is neither a folder nor
// a ZIP archive (message in report.failed), interruptedExitCode when SIGINT or SIGTERM came: the
// workers are stopped, their unfinished pictures removed, and the progress line ended.
// Output folders are made only for pictures to write.
int runBatch(const BatchOptions& options, BatchReport& report);

}  // namespace render
