// Deflate streams compressed apart and joined: every kind of block (stored, fixed and
// dynamic codes), from libdeflate and from zlib, inflates to the pieces side by side; bytes
// that are not a whole stream are refused.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "host/render/deflate_join.h"

namespace {

using render::continueDeflateStream;
using render::deflateContinuationBytes;
using Bytes = std::vector<uint8_t>;

// A raw deflate stream of `data`: libdeflate at `level`, or zlib's (level + 100 asks zlib).
Bytes compress(const Bytes& data, int level) {
    // The room for output leaves headroom for incompressible data. libdeflate returns 0 when the
    // output does not fit, which would leave an empty stream.
    Bytes out(data.size() + data.size() / 8 + 1024);
    // Levels from 100 up select zlib at level minus 100. So 100 is zlib level 0, which gives only
    // stored blocks.
    if (level >= 100) {
        z_stream z{};
        // Negative window bits make zlib write raw deflate, with no zlib header or Adler-32
        // trailer.
        EXPECT_EQ(deflateInit2(&z, level - 100, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = uInt(data.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        // One Z_FINISH call must finish the stream, because the buffer is large enough.
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        return out;
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

Bytes inflateRaw(const Bytes& stream, size_t expected) {
    // One byte beyond the expected size, so surplus output shows up as a mismatch instead of being
    // cut off.
    Bytes out(expected + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    EXPECT_EQ(result, Z_STREAM_END);
    // All input must be consumed, so the joined stream must end exactly at its final block.
    EXPECT_EQ(z.avail_in, 0u) << "bytes left after the final block";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

// Rows of a text picture: glyph rows of a few colours repeating at a row's distance and
// more, as the PNG writer hands them over.
Bytes pictureRows(size_t count, unsigned seed) {
    // Each row is a filter byte 0 followed by 90 groups of 4 bytes. Each group is taken from one
    // of 16 random glyph rows, so the rows are 361 bytes long and full of repeats.
    std::mt19937 random(seed);
    Bytes rows;
    Bytes glyphs(16 * 8);
    for (auto& b : glyphs) b = uint8_t(random() & 0x77);
    while (rows.size() < count) {
        rows.push_back(0);
        for (int x = 0; x < 90; ++x)
            for (int i = 0; i < 4; ++i) rows.push_back(glyphs[(random() % 16) * 8 + size_t(i)]);
    }
    // Cut to `count`, so the last row may be partial.
    rows.resize(count);
    return rows;
}

// Random bytes do not compress, so the compressors fall back to stored blocks.
Bytes noise(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes) b = uint8_t(random());
    return bytes;
}

TEST(DeflateJoin, PiecesCompressedApartInflateAsOne) {
    struct Case {
        std::string name;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"picture rows", pictureRows(300000, 1)},
        {"noise (stored blocks)", noise(150000, 2)},
        {"zeros", Bytes(200000, 0)},
        {"a few bytes (fixed codes)", {'A', 'N', 'S', 'I'}},
        {"one byte", {7}},
        {"nothing", {}},
    };
    // Pieces of many lengths, so that the streams end on every bit of their last byte.
    const std::vector<std::vector<size_t>> cuts = {{0}, {1, 2}, {3, 5, 7}, {33333, 65537}, {100001}};
    // 1, 6, 7 and 12 are libdeflate levels; 100, 101 and 106 are zlib at levels 0, 1 and 6.
    for (int level : {1, 6, 7, 12, 100, 101, 106})
        for (const Case& c : cases)
            for (const auto& pieceCuts : cuts) {
                SCOPED_TRACE(c.name + ", level " + std::to_string(level));
                Bytes joined;
                size_t from = 0;
                std::vector<size_t> ends;
                // Cuts that do not increase, or that fall at or past the data's end, are dropped.
                // For "ANSI" with cuts {3, 5, 7}, the ends become {3, 4}; with {33333, 65537}
                // there is one piece.
                for (size_t cut : pieceCuts)
                    if (cut > from && cut < c.data.size()) ends.push_back(cut), from = cut;
                ends.push_back(c.data.size());
                from = 0;
                for (size_t k = 0; k < ends.size(); ++k) {
                    Bytes piece(c.data.begin() + long(from), c.data.begin() + long(ends[k]));
                    Bytes stream = compress(piece, level);
                    // Every piece except the last is given spare bytes and passed with its own
                    // length. The returned length, which is never 0 on success, makes the stream
                    // non-final so the next one can follow. The last piece stays final and ends
                    // the joined stream.
                    if (k + 1 < ends.size()) {
                        stream.resize(stream.size() + deflateContinuationBytes);
                        const size_t size =
                            continueDeflateStream(stream.data(), stream.size() - deflateContinuationBytes);
                        ASSERT_GT(size, 0u);
                        stream.resize(size);
                    }
                    joined.insert(joined.end(), stream.begin(), stream.end());
                    from = ends[k];
                }
                EXPECT_EQ(inflateRaw(joined, c.data.size()), c.data);
            }
}

TEST(DeflateJoin, BytesThatAreNotAWholeStreamAreRefused) {
    const Bytes rows = pictureRows(50000, 3);
    const Bytes stream = compress(rows, 6);
    struct Case {
        std::string name;
        Bytes bytes;
    };
    // The short cases are hand-built headers that break the deflate format in the way each name
    // says.
    std::vector<Case> cases = {
        {"nothing", {}},
        {"cut short", Bytes(stream.begin(), stream.begin() + long(stream.size() / 2))},
        {"the last byte missing", Bytes(stream.begin(), stream.end() - 1)},
        {"block type 3", {0x07, 0x00}},
        {"stored lengths that disagree", {0x01, 0x05, 0x00, 0x00, 0x00}},
        {"a stored block longer than the bytes", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'a'}},
        {"no final block", {0x00, 0x00, 0x00, 0xFF, 0xFF}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spare bytes are added, but the length passed leaves them out, as for the streams
        // being joined.
        c.bytes.resize(c.bytes.size() + deflateContinuationBytes);
        EXPECT_EQ(continueDeflateStream(c.bytes.data(), c.bytes.size() - deflateContinuationBytes), 0u);
    }
}

}  // namespace
