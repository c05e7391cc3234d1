// Writing frames and pictures as PNG files with libpng.
#pragma once
#include <string>

#include "pc/vga/vga.h"

namespace front {

// Writes the frame at its native size as 8-bit RGB; false when the file cannot be written.
bool writePng(const std::string& path, const pc::vga::Frame& frame);

// A 64-bit FNV-1a hash of the frame's size and pixels, for golden tests.
uint64_t frameHash(const pc::vga::Frame& frame);

}  // namespace front
