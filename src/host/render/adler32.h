// The Adler-32 checksum that ends a zlib stream, in 16-byte steps where the CPU has SSE2
// (every x86-64 one), so that it needs no probe of the CPU's features.
#pragma once
#include <cstddef>
#include <cstdint>

namespace render {

// The checksum `adler` continued over data[0, size); 1 starts a new one, as in zlib.
uint32_t adler32(uint32_t adler, const uint8_t* data, size_t size);

}  // namespace render
