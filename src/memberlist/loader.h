// The program's load image: its far constant data (palettes, pictures, glyphs, texts)
// copied into one DOS memory block when the program starts, as DOS loads the far data
// segments of an EXE. Each object starts on a paragraph, so its far address has offset 0.
#pragma once
#include "pc/core/memory.h"

namespace intro {

// Allocates the block and copies the data in; false when the arena has no room.
bool loadImage();
// Where a constant of the image lives in emulated memory (FP_SEG:FP_OFF of the original);
// null for anything that is not part of the image.
pc::FarPtr farAddress(const void* object);

}  // namespace intro
