// The blocks of a deflate stream are walked with canonical Huffman codes decoded a bit at a
// time: a walk costs about a twentieth of the stream's compression.
#include "host/render/deflate_join.h"

#include <array>

namespace render {
namespace {

constexpr int maxCodeBits = 15;

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), sizeBits_(size * 8) {}
    // The next `count` bits, first bit lowest; false past the end.
    bool read(int count, uint32_t& value) {
        if (position_ + size_t(count) > sizeBits_) return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++position_)
            value |= uint32_t(data_[position_ >> 3] >> (position_ & 7) & 1) << i;
        return true;
    }
    bool skipToByte() {
        position_ = (position_ + 7) & ~size_t(7);
        return position_ <= sizeBits_;
    }
    bool skipBytes(size_t count) {
        if (count > (sizeBits_ - position_) / 8) return false;
        position_ += count * 8;
        return true;
    }
    size_t position() const { return position_; }

private:
    const uint8_t* data_;
    size_t sizeBits_;
    size_t position_ = 0;
};

// A canonical code: how many codes each length has, and the symbols in code order.
struct Code {
    std::array<uint16_t, maxCodeBits + 1> counts{};
    std::array<uint16_t, 320> symbols{};

    // False for lengths that promise more codes than the bits allow. An incomplete code is
    // kept: deflate allows one for a single distance.
    bool build(const uint8_t* lengths, int count) {
        counts.fill(0);
        for (int s = 0; s < count; ++s) ++counts[lengths[s]];
        int left = 1;
        for (int bits = 1; bits <= maxCodeBits; ++bits) {
            left = left * 2 - counts[size_t(bits)];
            if (left < 0) return false;
        }
        std::array<uint16_t, maxCodeBits + 2> offsets{};
        for (int bits = 1; bits <= maxCodeBits; ++bits)
            offsets[size_t(bits) + 1] = uint16_t(offsets[size_t(bits)] + counts[size_t(bits)]);
        for (int s = 0; s < count; ++s)
            if (lengths[s]) symbols[offsets[lengths[s]]++] = uint16_t(s);
        counts[0] = 0;
        return true;
    }

    bool decode(BitReader& in, int& symbol) const {
        int code = 0, first = 0, index = 0;
        for (int bits = 1; bits <= maxCodeBits; ++bits) {
            uint32_t bit;
            if (!in.read(1, bit)) return false;
            code |= int(bit);
            const int count = counts[size_t(bits)];
            if (code - first < count) {
                symbol = symbols[size_t(index + code - first)];
                return true;
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return false;
    }
};

constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The codes of a compressed block, up to and with its end-of-block code.
bool skipCodes(BitReader& in, const Code& literals, const Code& distances) {
    for (;;) {
        int symbol;
        if (!literals.decode(in, symbol)) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        uint32_t extra;
        if (!in.read(lengthExtra[symbol], extra)) return false;
        if (!distances.decode(in, symbol) || symbol >= 30) return false;
        if (!in.read(distanceExtra[symbol], extra)) return false;
    }
}

bool skipFixedBlock(BitReader& in) {
    static const std::array<Code, 2> fixed = [] {
        std::array<uint8_t, 288> lengths{};
        for (int s = 0; s < 288; ++s) lengths[size_t(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        std::array<Code, 2> codes;
        codes[0].build(lengths.data(), 288);
        lengths.fill(5);
        codes[1].build(lengths.data(), 30);
        return codes;
    }();
    return skipCodes(in, fixed[0], fixed[1]);
}

bool skipDynamicBlock(BitReader& in) {
    uint32_t literalCount, distanceCount, lengthCodeCount;
    if (!in.read(5, literalCount) || !in.read(5, distanceCount) || !in.read(4, lengthCodeCount)) return false;
    literalCount += 257;
    distanceCount += 1;
    lengthCodeCount += 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[320] = {};
    for (uint32_t i = 0; i < lengthCodeCount; ++i) {
        uint32_t length;
        if (!in.read(3, length)) return false;
        lengths[order[i]] = uint8_t(length);
    }
    Code lengthCode;
    if (!lengthCode.build(lengths, 19)) return false;
    const uint32_t total = literalCount + distanceCount;
    for (uint32_t i = 0; i < total;) {
        int symbol;
        if (!lengthCode.decode(in, symbol)) return false;
        if (symbol < 16) {
            lengths[i++] = uint8_t(symbol);
            continue;
        }
        uint8_t repeated = 0;
        uint32_t times;
        if (symbol == 16) {
            if (i == 0 || !in.read(2, times)) return false;
            repeated = lengths[i - 1];
            times += 3;
        } else if (symbol == 17) {
            if (!in.read(3, times)) return false;
            times += 3;
        } else {
            if (!in.read(7, times)) return false;
            times += 11;
        }
        if (i + times > total) return false;
        while (times--) lengths[i++] = repeated;
    }
    if (lengths[256] == 0) return false;  // no end-of-block code
    Code literals, distances;
    return literals.build(lengths, int(literalCount)) && distances.build(lengths + literalCount, int(distanceCount)) &&
           skipCodes(in, literals, distances);
}

bool skipStoredBlock(BitReader& in) {
    uint32_t length, complement;
    return in.skipToByte() && in.read(16, length) && in.read(16, complement) && (length ^ complement) == 0xFFFF &&
           in.skipBytes(length);
}

// The stream's final block: where its header's first bit is and where the block ends, in
// bits from the stream's start. False when the stream does not read as deflate data.
struct FinalBlock {
    size_t headerBit = 0;
    size_t endBit = 0;
};

bool findFinalBlock(const uint8_t* stream, size_t size, FinalBlock& block) {
    BitReader in(stream, size);
    for (;;) {
        const size_t header = in.position();
        uint32_t final, type;
        if (!in.read(1, final) || !in.read(2, type)) return false;
        bool good = false;
        switch (type) {
        case 0: good = skipStoredBlock(in); break;
        case 1: good = skipFixedBlock(in); break;
        case 2: good = skipDynamicBlock(in); break;
        default: return false;
        }
        if (!good) return false;
        if (final) {
            block.headerBit = header;
            block.endBit = in.position();
            return true;
        }
    }
}

}  // namespace

size_t continueDeflateStream(uint8_t* stream, size_t size) {
    FinalBlock block;
    if (!findFinalBlock(stream, size, block)) return 0;
    stream[block.headerBit / 8] &= uint8_t(~(1u << (block.headerBit & 7)));  // no longer final
    size_t end = (block.endBit + 7) / 8;
    const unsigned usedBits = unsigned(block.endBit & 7);
    if (usedBits) stream[end - 1] &= uint8_t((1u << usedBits) - 1);
    // The empty stored block: its three header bits (not final, stored) in the bits left of
    // the last byte, or in a byte of their own, then its lengths 0 and FFFFh.
    if (usedBits == 0 || usedBits > 5) stream[end++] = 0;
    for (uint8_t byte : {0x00, 0x00, 0xFF, 0xFF}) stream[end++] = byte;
    return end;
}

}  // namespace render
