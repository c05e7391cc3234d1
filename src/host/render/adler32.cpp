// Adler-32 as zlib defines it: two sums modulo 65521, of the bytes and of the running first
// sum. The sums are taken modulo only once per run of bytes that cannot overflow them.
#include "host/render/adler32.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {
namespace {

constexpr uint32_t modulus = 65521;
// The most bytes after which sums below the modulus still fit in 32 bits (zlib's NMAX): 347
// steps of 16.
constexpr size_t longestRun = 5552;

void addBytes(uint32_t& a, uint32_t& b, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        a += data[i];
        b += a;
    }
}

#if defined(__SSE2__)
uint32_t sumOfLanes(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}

// Adds `steps` steps of 16 bytes. Over n bytes the second sum grows by n times the first
// plus each byte times n less its place: that is 16 times the bytes of every step before
// each step, plus each byte times 16 less its place in its step.
void addSteps(uint32_t& a, uint32_t& b, const uint8_t* data, size_t steps) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);  // bytes 0-7
    const __m128i lastWeights = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);          // bytes 8-15
    __m128i sum = zero;           // of the bytes so far
    __m128i sumsBefore = zero;    // `sum` added up before each step
    __m128i weighted = zero;      // each byte times 16 less its place in its step
    for (size_t k = 0; k < steps; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
        sumsBefore = _mm_add_epi32(sumsBefore, sum);
        sum = _mm_add_epi32(sum, _mm_sad_epu8(bytes, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), firstWeights));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), lastWeights));
    }
    const uint64_t second =
        b + uint64_t(16 * steps) * a + 16 * uint64_t(sumOfLanes(sumsBefore)) + sumOfLanes(weighted);
    a = uint32_t((a + uint64_t(sumOfLanes(sum))) % modulus);
    b = uint32_t(second % modulus);
}
#endif

}  // namespace

uint32_t adler32(uint32_t adler, const uint8_t* data, size_t size) {
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    while (size > 0) {
        const size_t run = std::min(size, longestRun);
        size_t done = 0;
#if defined(__SSE2__)
        done = run / 16 * 16;
        addSteps(a, b, data, run / 16);
#endif
        addBytes(a, b, data + done, run - done);
        a %= modulus;
        b %= modulus;
        data += run;
        size -= run;
    }
    return b << 16 | a;
}

}  // namespace render
