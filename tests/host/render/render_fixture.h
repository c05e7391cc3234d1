// What the render tests share: a render's picture as RGB, and the viewers run the way a
// person would, with keys through the keyboard controller and frames captured whenever
// the viewer waits for a key, so the render can be compared with the screens it stitches.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/render/render.h"
#include "pc/vga/vga.h"

namespace rendertest {

inline const std::string corpus = VV_CORPUS_DIR;
inline std::string corpusFile(const std::string& relative) { return corpus + "/" + relative; }

// A rendered picture with its palette applied.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> rgb;
    std::string error;
    bool ok = false;
};

Picture renderOf(const render::ArtSource& source, const render::RenderOptions& options);
inline Picture renderOf(const std::string& path, const render::RenderOptions& options) {
    return renderOf(render::ArtSource{path, ""}, options);
}

// Screens of a viewer run: each frame captured while the viewer waited for a key, with
// the index of the store's top line then (ANSI) or -1.
struct Screen {
    pc::vga::Frame frame;
    int topLine = -1;
};
struct ViewerRun {
    std::vector<Screen> screens;
    int lines = 0;        // lines in the store (ANSI)
    int pageLines = 0;    // rowsPerPage (ANSI)
};

// The settings a render uses, for resolution and colour option (-1: Normal).
void applyRenderSettings(uint8_t resolution, int colourOption);

// ANSI: the reader and scrollback viewer on the file, PgDn after each page, Esc at the end.
ViewerRun viewAnsi(const std::string& path, uint8_t resolution, int colourOption);
// RIP: the RIP viewer's screen when it waits for its key.
ViewerRun viewRip(const std::string& path);
// BIN: the binary-text viewer's screen `afterNs` after it opened (text display), or when it
// waits for a key (thumbnail); `answer` is typed at the width prompt of a file without
// SAUCE (empty when the file has a record).
ViewerRun viewBin(const std::string& path, uint8_t resolution, uint64_t afterNs, const std::string& answer);

// The screens of an ANSI run stitched as the render promises: every stored line once.
Picture stitch(const ViewerRun& run);

// Number of pixels that differ; sizes must match first.
size_t differingPixels(const Picture& a, const Picture& b);

}  // namespace rendertest
