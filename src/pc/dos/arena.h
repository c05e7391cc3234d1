// The DOS memory arena: a chain of memory control blocks (MCBs) in emulated memory,
// one paragraph each, in front of every block. A program's block segment is its MCB's
// segment + 1.
#pragma once
#include <cstdint>
#include <vector>

namespace pc::dos::arena {

// MCB layout.
constexpr uint16_t mcbSignature = 0;  // 'M' for a block with another after it, 'Z' for the last
constexpr uint16_t mcbOwner = 1;      // PSP segment of the owner; 0 = free
constexpr uint16_t mcbSize = 3;       // paragraphs after the MCB
constexpr uint16_t mcbName = 8;       // owner's name (8 bytes, DOS 4+)
constexpr uint8_t signatureMiddle = 'M';
constexpr uint8_t signatureLast = 'Z';

struct Block {
    uint16_t segment;     // first paragraph after the MCB
    uint16_t paragraphs;
    uint16_t owner;       // 0 = free
};

// The chain from the first MCB, for tests; empty when the arena is trashed.
std::vector<Block> blocks();

}  // namespace pc::dos::arena
