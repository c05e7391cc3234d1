// Golden frames: a frame's hash is checked against GOLDEN_DIR/NAME.hash, with the PNG
// kept beside it for people. VV_UPDATE_GOLDENS=1 rewrites both; a mismatch writes the
// actual frame as a PNG into the build folder's golden-actual/ for comparison.
#pragma once
#include <string>

#include "pc/vga/vga.h"

namespace testsupport {

void expectGoldenFrame(const std::string& goldenDir, const std::string& name, const pc::vga::Frame& frame);

}  // namespace testsupport
