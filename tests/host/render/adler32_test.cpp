// The zlib stream's checksum agrees with zlib's own for every length around the 16-byte
// steps and the runs between the sums' reductions, on bytes that push the sums highest,
// and when continued from a checksum already taken.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include "host/render/adler32.h"

namespace {

uint32_t zlibAdler(uint32_t start, const std::vector<uint8_t>& data, size_t from, size_t size) {
    return uint32_t(adler32_z(start, data.data() + from, size));
}

TEST(Adler32, AgreesWithZlib) {
    const std::vector<uint8_t> random = [] {
        std::vector<uint8_t> bytes(300000);
        std::mt19937 generator(31);
        for (uint8_t& b : bytes) b = uint8_t(generator());
        return bytes;
    }();
    const std::vector<uint8_t> highest(300000, 0xFF);
    for (const std::vector<uint8_t>* data : {&random, &highest}) {
        for (size_t size : {0, 1, 15, 16, 17, 31, 5551, 5552, 5553, 5568, 11104, 65536, 150176, 300000}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (data == &highest ? ", every byte FFh" : ""));
            EXPECT_EQ(render::adler32(1, data->data(), size), zlibAdler(1, *data, 0, size));
            // Unaligned, and continued from another checksum.
            if (size + 3 <= data->size()) {
                const uint32_t start = zlibAdler(1, *data, 0, 1000);
                EXPECT_EQ(render::adler32(start, data->data() + 3, size), zlibAdler(start, *data, 3, size));
            }
        }
    }
}

TEST(Adler32, TakenInPiecesIsTakenWhole) {
    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 ^ i >> 9);
    uint32_t pieces = 1;
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 1)
        pieces = render::adler32(pieces, data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(pieces, render::adler32(1, data.data(), data.size()));
}

}  // namespace
