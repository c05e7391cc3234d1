// The binary-text viewer's line chain: one DOS block per picture row, linked both ways
// after the row's cells, as the reader's line store keeps its lines.
#pragma once
#include <cstdint>

namespace bin {

// Reads the file from its current position into a new chain of rows of lineLength bytes
// and returns the number of complete rows in it. An incomplete last row is cut off the
// chain but kept as its last block, so freeLineChain gives it back too.
uint16_t buildLineChain(uint16_t handle, uint16_t lineLength);
// The first complete row, 0 when there is none.
uint16_t chainFirstLine();
// The links of a row (0 at either end).
uint16_t chainNext(uint16_t line);
uint16_t chainPrevious(uint16_t line);
// Gives every block of the chain back, with lineSize = lineLength + 4; no chain: nothing.
void freeLineChain(uint16_t lineSize);

}  // namespace bin
