// Rendering a folder (or a ZIP archive) of art files: worker processes (the emulated PC is
// one per process), a progress bar on standard error and a summary of what was rendered,
// skipped and failed.
#pragma once
#include <string>
#include <vector>

#include "host/render/render.h"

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

// Where the picture of a file goes: OUTDIR/<path below the input folder>/<name>.png.
std::string outputPathFor(const std::string& inputDir, const std::string& outputDir, const std::string& file);

struct BatchReport {
    int rendered = 0;
    int selected[3] = {0, 0, 0};  // files selected by kind: ANSI, RIP, BIN (ArtKind order)
    std::vector<std::pair<std::string, std::string>> skipped;  // file, reason
    std::vector<std::pair<std::string, std::string>> failed;   // file, reason
    std::vector<std::pair<std::string, std::string>> cut;      // file, what was left out (rendered too)
};

// Renders every selected file; returns 0 when all rendered, 1 when some failed (an entry
// an archive left out, when selected, included) or nothing was selected, 2 when the folders
// cannot be used (message in report.failed).
int runBatch(const BatchOptions& options, BatchReport& report);

}  // namespace render
