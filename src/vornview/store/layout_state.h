// The view layout of the file being read: set by the loader, drawn with by the interpreter
// and paged with by the viewer.
#pragma once
#include <cstdint>

namespace reader {

extern uint8_t wideFlag;  // the resolution of this file is a Wide one
// Layout geometry, set for the file by the loader.
extern uint16_t bytesPerCell;
extern uint16_t rowBytes;
extern uint16_t rowsPerPage;
extern uint16_t homeOffset;

}  // namespace reader
