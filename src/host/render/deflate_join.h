// Raw deflate streams compressed on their own, joined into one: a stream that ends in a
// final block is made to continue, its final block marked not final and an empty stored
// block put after it, which ends its data on a byte; the next stream follows as it is. The
// last block is found by reading the stream's codes, without producing its bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace render {

// What continueDeflateStream may add: a byte for the stored block's header, its lengths.
constexpr size_t deflateContinuationBytes = 5;

// Makes the whole raw deflate stream in stream[0, size) continue, in place; it may grow by
// up to deflateContinuationBytes, which the buffer must have room for. Returns its new size,
// or 0 when the bytes do not read as a deflate stream (cut short, a bad code, no final block).
size_t continueDeflateStream(uint8_t* stream, size_t size);

}  // namespace render
