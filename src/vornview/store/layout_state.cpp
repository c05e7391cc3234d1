/*
 * Starting layout: two bytes per cell, 160-byte rows, 25-row pages.
 */
#include "vornview/store/layout_state.h"

namespace reader {

uint8_t wideFlag = 0;
uint16_t bytesPerCell = 2;
uint16_t rowBytes = 160;
uint16_t rowsPerPage = 25;
uint16_t homeOffset = 0;

}  // namespace reader
