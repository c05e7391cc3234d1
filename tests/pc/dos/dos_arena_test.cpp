// The DOS memory arena (48h/49h/4Ah) on a small arena, and the near heap's budget.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "pc/core/memory.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

constexpr uint16_t arenaFirst = 0x1000;
constexpr uint16_t arenaLast = 0x10FF;               // 256 paragraphs, one of them the first MCB
// 0x10FF - 0x1000 = 255 paragraphs, because the first MCB takes one of the 256. This is the size
// of the single free block after reset, and every test that expects the whole arena back compares
// against it.
constexpr uint16_t wholeArena = arenaLast - arenaFirst;  // the free block after reset

class DosArena : public testsupport::MachineTest {
protected:
    // Every test in this fixture boots with the 256-paragraph arena, so filling it takes only 16
    // allocations.
    void SetUp() override { bootWith(smallConfig()); }

    BootConfig smallConfig() const {
        BootConfig config = defaultConfig();
        config.dos.arenaFirst = arenaFirst;
        config.dos.arenaLast = arenaLast;
        // This is the near heap's budget. The heap tests count blocks and leftover bytes against
        // 4096.
        config.dos.heapBytes = 4096;
        return config;
    }

    // A failed allocation is recorded but does not stop the test, and the request size goes into
    // the failure message.
    uint16_t take(uint16_t paragraphs) {
        uint16_t segment = 0, largest = 0;
        EXPECT_EQ(dos::allocate(paragraphs, segment, largest), dos::ok) << paragraphs;
        return segment;
    }

    // Blocks of 15 paragraphs (16 with their MCB) until the arena is full.
    std::vector<uint16_t> fillArena(uint16_t& largestAtEnd) {
        std::vector<uint16_t> segments;
        for (;;) {
            uint16_t segment = 0;
            // largestAtEnd is overwritten on every call, so after the loop it holds what the
            // failing allocation reported.
            uint16_t error = dos::allocate(15, segment, largestAtEnd);
            if (error != dos::ok) {
                EXPECT_EQ(error, dos::insufficientMemory);
                // A refused allocation must leave the segment at 0.
                EXPECT_EQ(segment, 0);
                return segments;
            }
            segments.push_back(segment);
        }
    }

    // Every block after the chain check: sizes add up to the whole arena.
    void expectSoundChain() {
        std::vector<dos::arena::Block> chain = dos::arena::blocks();
        ASSERT_FALSE(chain.empty());
        uint32_t paragraphs = 0;
        bool lastWasFree = false;
        for (const auto& b : chain) {
            // Each block counts its paragraphs plus its MCB. A sound chain therefore covers 256
            // paragraphs, wholeArena + 1, with no gap or overlap.
            paragraphs += b.paragraphs + 1u;
            // Owner 0 marks a free block. Two in a row mean a free or a shrink did not merge with
            // its neighbour.
            EXPECT_FALSE(lastWasFree && b.owner == 0) << "two free blocks side by side at " << std::hex << b.segment;
            lastWasFree = b.owner == 0;
        }
        EXPECT_EQ(paragraphs, wholeArena + 1u);
    }
};

TEST_F(DosArena, BlocksCarryRealMcbHeadersInEmulatedMemory) {
    uint16_t a = take(3);
    uint16_t b = take(5);
    // The first MCB sits at arenaFirst, so the first block starts one paragraph later. b follows
    // a's 3 paragraphs and b's own MCB.
    EXPECT_EQ(a, arenaFirst + 1);
    EXPECT_EQ(b, a + 3 + 1);
    // Each block's MCB is the paragraph just before it: 'M' for a block with more after it, 'Z'
    // for the last.
    EXPECT_EQ(peekb(a - 1, dos::arena::mcbSignature), 'M');
    EXPECT_EQ(peekw(a - 1, dos::arena::mcbOwner), dos::pspSegment());
    EXPECT_EQ(peekw(a - 1, dos::arena::mcbSize), 3);
    EXPECT_EQ(peekb(b - 1, dos::arena::mcbSignature), 'M');
    uint16_t restMcb = b + 5;
    EXPECT_EQ(peekb(restMcb, dos::arena::mcbSignature), 'Z');
    EXPECT_EQ(peekw(restMcb, dos::arena::mcbOwner), 0);
    // 255 - 3 - 1 - 5 - 1 = 245: the two blocks and their MCBs come out of the free block, and the
    // rest block's MCB takes one more.
    EXPECT_EQ(peekw(restMcb, dos::arena::mcbSize), wholeArena - 3 - 1 - 5 - 1);
    EXPECT_LT(dos::pspSegment(), arenaFirst);  // the PSP is not inside the arena
}

TEST_F(DosArena, ExhaustionReportsLargestAndAFreedBlockIsReusedBySegment) {
    // 0xFFFF is a marker. fillArena must overwrite it with the largest free size the last failure
    // reported.
    uint16_t largest = 0xFFFF;
    std::vector<uint16_t> segments = fillArena(largest);
    // Each block uses 16 paragraphs with its MCB. After 15 blocks, 255 - 240 = 15 paragraphs are
    // left, and the 16th request takes them exactly with no split.
    ASSERT_EQ(segments.size(), 16u);  // 255 paragraphs: 16 blocks of 15 and 15 MCBs between them
    EXPECT_LT(largest, 15);
    EXPECT_EQ(largest, dos::largestFreeBlock());

    // Block 7 has used blocks on both sides, so freeing it cannot merge and leaves a hole of
    // exactly 15.
    uint16_t middle = segments[7];
    ASSERT_EQ(dos::free(middle), dos::ok);
    EXPECT_EQ(dos::largestFreeBlock(), 15);
    // That hole is the only place 15 paragraphs fit, so the allocation must land on the freed
    // segment.
    EXPECT_EQ(take(15), middle);
    uint16_t segment = 0;
    EXPECT_EQ(dos::allocate(1, segment, largest), dos::insufficientMemory);
    expectSoundChain();
}

TEST_F(DosArena, FreeingEverythingInAnyOrderMergesBackIntoOneBlock) {
    uint16_t largest = 0;
    std::vector<uint16_t> segments = fillArena(largest);
    // Odd ones first, then the even ones: every free merges on one side or both.
    for (size_t i = 1; i < segments.size(); i += 2) ASSERT_EQ(dos::free(segments[i]), dos::ok);
    EXPECT_EQ(dos::largestFreeBlock(), 15);
    // Each even block now has free neighbours. The last free joins everything into one block of
    // 255.
    for (size_t i = 0; i < segments.size(); i += 2) ASSERT_EQ(dos::free(segments[i]), dos::ok);
    EXPECT_EQ(dos::largestFreeBlock(), wholeArena);
    ASSERT_EQ(dos::arena::blocks().size(), 1u);
    // The merged block starts right after the first MCB again.
    EXPECT_EQ(take(wholeArena), arenaFirst + 1);
}

// A segment that is not the start of an allocated block: relative to block b, to the
// freed block c after it, or absolute.
enum class Base { blockB, freedC, absolute };

struct RefusedFree {
    const char* what;
    Base base;
    int32_t offset;
};

// gtest parameter names may hold only letters, digits and '_'. The cast to unsigned char keeps
// isalnum defined for bytes above 127.
std::string caseName(const char* what) {
    std::string n = what;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class DosArenaRefusal : public DosArena, public ::testing::WithParamInterface<RefusedFree> {};

TEST_P(DosArenaRefusal, IsRefusedAndTheArenaStillWorks) {
    const RefusedFree& c = GetParam();
    uint16_t a = take(4);
    uint16_t b = take(4);
    uint16_t freed = take(4);
    // b is filled so a refused call that still wrote into b's block shows up in the check below.
    fillFar({b, 0}, 0x5A, 4 * 16);
    // freed is the last used block, so it merges with the free tail. Its segment no longer starts
    // an allocated block, which is the double-free case.
    ASSERT_EQ(dos::free(freed), dos::ok);
    int32_t base = c.base == Base::blockB ? b : c.base == Base::freedC ? freed : 0;
    // Traced: b = 0x1000 + 1 + 4 + 1 = 0x1006. "below" gives 0x806 and "beyond" gives 0x3006, both
    // outside 0x1000..0x10FF. "the first MCB" names the header paragraph itself.
    uint16_t bad = uint16_t(base + c.offset);

    uint16_t largest = 0;
    EXPECT_EQ(dos::free(bad), dos::invalidBlock);
    // resize must reject the same segments free does, before touching any MCB.
    EXPECT_EQ(dos::resize(bad, 2, largest), dos::invalidBlock);

    expectSoundChain();
    for (uint16_t i = 0; i < 4 * 16; ++i) ASSERT_EQ(peekb(b, i), 0x5A) << "block contents changed";
    EXPECT_EQ(dos::free(a), dos::ok);
    EXPECT_EQ(dos::free(b), dos::ok);
    // Freeing a and b merges them with the free tail. This shows the refused calls left the chain
    // fully usable.
    EXPECT_EQ(dos::largestFreeBlock(), wholeArena);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosArenaRefusal,
                         ::testing::Values(RefusedFree{"double free", Base::freedC, 0},
                                           RefusedFree{"inside a block", Base::blockB, 1},
                                           RefusedFree{"the MCB itself", Base::blockB, -1},
                                           RefusedFree{"segment 0", Base::absolute, 0},
                                           RefusedFree{"the first MCB", Base::absolute, arenaFirst},
                                           RefusedFree{"beyond the arena", Base::blockB, 0x2000},
                                           RefusedFree{"below the arena", Base::blockB, -0x800}),
                         [](const auto& info) { return caseName(info.param.what); });

struct ResizeCase {
    const char* what;
    uint16_t newSize;
    bool neighbourFree;
    uint16_t expectedError;
    // This is the largest size resize reports when it fails, that is, the most the block could
    // grow to in place.
    uint16_t expectedLargest;  // on failure
};

class DosArenaResize : public DosArena, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(DosArenaResize, KeepsTheChainSoundAndTheContents) {
    const ResizeCase& c = GetParam();
    uint16_t a = take(10);
    uint16_t b = take(10);
    // Without this block, freeing b would join b's space to the free tail, and the growth limits
    // below would not hold.
    take(10);  // keeps b's space from merging with the rest of the arena
    if (c.neighbourFree) {
        ASSERT_EQ(dos::free(b), dos::ok);
    }
    // All 160 bytes of a's 10 paragraphs get distinct values, so a resize that moved or clobbered
    // data is caught.
    for (uint16_t i = 0; i < 160; ++i) pokeb(a, i, uint8_t(i));

    uint16_t largest = 0;
    EXPECT_EQ(dos::resize(a, c.newSize, largest), c.expectedError);
    // The size is read back from the MCB itself rather than trusted from the return code.
    uint16_t sizeNow = peekw(a - 1, dos::arena::mcbSize);
    if (c.expectedError == dos::ok) {
        EXPECT_EQ(sizeNow, c.newSize);
    } else {
        EXPECT_EQ(largest, c.expectedLargest);
        EXPECT_EQ(sizeNow, 10) << "a failed resize leaves the block as it was";
    }
    // This checks the paragraphs a still owns, capped at the original 10. Shrinking to 0 checks
    // nothing.
    for (uint16_t i = 0; i < 16 * std::min<uint16_t>(sizeNow, 10); ++i) ASSERT_EQ(peekb(a, i), uint8_t(i));
    expectSoundChain();
}

// With b freed, a can grow by b's 10 paragraphs plus b's MCB: 10 + 11 = 21. So 22 fails and
// reports 21. Against the used b, 11 fails and reports a's current 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosArenaResize,
    ::testing::Values(ResizeCase{"shrink", 4, false, dos::ok, 0}, ResizeCase{"shrink to nothing", 0, false, dos::ok, 0},
                      ResizeCase{"same size", 10, false, dos::ok, 0},
                      ResizeCase{"grow into the free neighbour", 15, true, dos::ok, 0},
                      ResizeCase{"grow over the whole neighbour", 21, true, dos::ok, 0},
                      ResizeCase{"grow beyond the free neighbour", 22, true, dos::insufficientMemory, 21},
                      ResizeCase{"grow against a used block", 11, false, dos::insufficientMemory, 10}),
    [](const auto& info) { return caseName(info.param.what); });

TEST_F(DosArena, ShrinkingMergesTheFreedTailWithTheFreeSpaceAfterIt) {
    uint16_t a = take(10);
    uint16_t largest = 0;
    ASSERT_EQ(dos::resize(a, 2, largest), dos::ok);
    // a keeps 2 paragraphs. The 8 freed paragraphs join the 244-paragraph tail, making 255 - 2 - 1
    // = 252 behind one new MCB.
    EXPECT_EQ(dos::largestFreeBlock(), wholeArena - 2 - 1);
    EXPECT_EQ(dos::arena::blocks().size(), 2u);
}

TEST_F(DosArena, OtherBlocksKeepTheirBytesThroughSplitsAndMerges) {
    uint16_t largest = 0;
    std::vector<uint16_t> segments = fillArena(largest);
    // Each block gets its own byte over its full 15 paragraphs, so writes that spill into a
    // neighbour are attributed to a block.
    for (size_t i = 0; i < segments.size(); ++i) fillFar({segments[i], 0}, uint8_t(0x10 + i), 15 * 16);
    // Blocks 0, 3, 6, 9, 12 and 15 are freed. Each has used neighbours, so each stays a
    // 15-paragraph hole.
    for (size_t i = 0; i < segments.size(); i += 3) ASSERT_EQ(dos::free(segments[i]), dos::ok);
    // A 7-paragraph request in a 15-paragraph hole leaves 7 used, one new MCB and 7 free, writing
    // a header inside the old hole.
    for (size_t i = 0; i < segments.size(); i += 3) segments[i] = take(7);  // splits the freed blocks
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i % 3 == 0) continue;
        for (uint16_t o = 0; o < 15 * 16; ++o) ASSERT_EQ(peekb(segments[i], o), uint8_t(0x10 + i)) << i << " " << o;
    }
    expectSoundChain();
}

TEST_F(DosArena, ATrashedChainIsReportedAndNeverFollowed) {
    uint16_t a = take(4);
    uint16_t b = take(4);
    // Any signature other than 'M' or 'Z' breaks the walk at b's MCB.
    pokeb(b - 1, dos::arena::mcbSignature, 'X');  // a program overran block a
    uint16_t segment = 0, largest = 0;
    // The walk reaches b's MCB and stops with arenaTrashed instead of reading on past the bad
    // header.
    EXPECT_EQ(dos::allocate(100, segment, largest), dos::arenaTrashed);
    EXPECT_EQ(dos::free(b), dos::arenaTrashed);
    // When the chain is broken, the largest free block is reported as 0.
    EXPECT_EQ(dos::largestFreeBlock(), 0);
    // a's MCB comes before the damage, so the walk finds it and the free succeeds.
    EXPECT_EQ(dos::free(a), dos::ok);  // blocks before the damage are still found
    // A size that runs past the end of the arena is caught the same way.
    pokeb(b - 1, dos::arena::mcbSignature, 'M');
    pokew(b - 1, dos::arena::mcbSize, 0xF000);
    // 1000 paragraphs could never fit this arena, so insufficientMemory here would mean the bad
    // size went unnoticed. arenaTrashed shows the size check ran first.
    EXPECT_EQ(dos::allocate(1000, segment, largest), dos::arenaTrashed);
}

TEST_F(DosArena, ResetGivesBackEverything) {
    uint16_t largest = 0;
    fillArena(largest);
    // Booting again rebuilds the arena as one free block, whatever was allocated before.
    bootWith(smallConfig());
    EXPECT_EQ(dos::largestFreeBlock(), wholeArena);
}

struct ArenaBounds {
    uint16_t first, last;
    uint16_t expectedLargest;
};

// This fixture derives straight from MachineTest, so each case boots only with its own bounds and
// not the small arena.
class DosArenaBounds : public testsupport::MachineTest, public ::testing::WithParamInterface<ArenaBounds> {};

TEST_P(DosArenaBounds, OddConfigurationsGiveASafeArena) {
    BootConfig config = defaultConfig();
    config.dos.arenaFirst = GetParam().first;
    config.dos.arenaLast = GetParam().last;
    bootWith(config);
    EXPECT_EQ(dos::largestFreeBlock(), GetParam().expectedLargest);
    uint16_t segment = 0, largest = 0;
    if (GetParam().expectedLargest > 0) {
        ASSERT_EQ(dos::allocate(GetParam().expectedLargest, segment, largest), dos::ok);
        // Whatever bounds were asked for, the block must end at or below segment A000h.
        EXPECT_LE(uint32_t(segment) + GetParam().expectedLargest, 0xA000u);  // ends below video memory
        EXPECT_EQ(dos::free(segment), dos::ok);
    } else {
        EXPECT_EQ(dos::allocate(1, segment, largest), dos::insufficientMemory);
    }
}

// Traced: 0x9FFF - 0x0800 = 0x97FF. The end 0xFFFF is pulled to 0x9FFF, giving 0x0FFF. With last
// 0x00FF, an expected 0x8F puts the first MCB at 0x70. A reversed range or a one-paragraph range
// gives no usable block.
INSTANTIATE_TEST_SUITE_P(Cases, DosArenaBounds,
                         ::testing::Values(ArenaBounds{0x0800, 0x9FFF, 0x97FF},   // the default
                                           ArenaBounds{0x9000, 0xFFFF, 0x0FFF},   // end clamped below A000h
                                           ArenaBounds{0x0000, 0x00FF, 0x008F},   // start clamped above DOS's data
                                           ArenaBounds{0x2000, 0x1000, 0},        // empty
                                           ArenaBounds{0x2000, 0x2000, 0}));      // one MCB, no room

// The near heap.
TEST_F(DosArena, HeapRunsOutAtItsBudgetAndFreeingReturnsIt) {
    std::vector<void*> blocks;
    while (void* p = dos::heapAlloc(100)) blocks.push_back(p);
    // 4096 bytes at 104 bytes a block (100 with a 4-byte header, in 8-byte units).
    ASSERT_EQ(blocks.size(), 4096u / 104u);
    // 4096 - 39 * 104 = 40 bytes are left. 32 + 4 rounds up to exactly 40, and even 1 byte then
    // costs 8, which is too much.
    EXPECT_NE(dos::heapAlloc(32), nullptr);  // the 40 bytes left
    EXPECT_EQ(dos::heapAlloc(1), nullptr);
    // Returning one block gives back its 104 bytes, which is room for one more 100-byte request
    // and no more.
    dos::heapFree(blocks[3]);
    void* again = dos::heapAlloc(100);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(dos::heapAlloc(100), nullptr);

    int notFromHeap = 0;
    // A pointer the heap never handed out must leave the budget unchanged.
    dos::heapFree(&notFromHeap);  // ignored
    dos::heapFree(nullptr);
    dos::heapFree(again);
    // After the second free, exactly 104 bytes are free, so only one 100-byte allocation can
    // succeed below.
    dos::heapFree(again);  // a second free of the same block is ignored too
    EXPECT_NE(dos::heapAlloc(100), nullptr);
    EXPECT_EQ(dos::heapAlloc(100), nullptr) << "the double free must not have returned budget twice";
}

TEST_F(DosArena, HeapRefusesZeroAndHugeRequestsAndHandsOutZeroedBlocks) {
    EXPECT_EQ(dos::heapAlloc(0), nullptr);
    // SIZE_MAX must be refused rather than let the cost calculation wrap to a small value. 4097
    // alone exceeds the budget.
    EXPECT_EQ(dos::heapAlloc(SIZE_MAX), nullptr);
    EXPECT_EQ(dos::heapAlloc(4097), nullptr);
    auto* p = static_cast<unsigned char*>(dos::heapAlloc(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
}

TEST_F(DosArena, HeapCostIsTheDosSizeWithItsHeaderInEightByteUnits) {
    struct Case {
        size_t dosBytes, cost;
    };
    // Cost is the size plus the 4-byte header, rounded up to 8. For example, 5 + 4 = 9 becomes 16,
    // 17 + 4 = 21 becomes 24, and 2049 + 4 = 2053 becomes 2056.
    for (Case c : {Case{1, 8}, Case{4, 8}, Case{5, 16}, Case{12, 16}, Case{17, 24}, Case{100, 104}, Case{2049, 2056}})
        EXPECT_EQ(dos::heapCost(c.dosBytes), c.cost) << c.dosBytes;
}

TEST_F(DosArena, HeapChargesTheDosSizeNotTheHostSize) {
    // A host struct of 64 bytes that is 17 bytes in the 16-bit program costs 24.
    std::vector<unsigned char*> blocks;
    EXPECT_EQ(dos::heapFreeBytes(), 4096u);
    // The first argument is the host size that is zeroed and usable. The second is the DOS size
    // that is charged.
    while (auto* p = static_cast<unsigned char*>(dos::heapAlloc(64, 17))) {
        for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
        p[63] = 0xFF;  // the whole host size is usable
        blocks.push_back(p);
    }
    // 4096 / 24 = 170 blocks use 4080 bytes and leave 16.
    ASSERT_EQ(blocks.size(), 4096u / 24u);
    EXPECT_EQ(dos::heapFreeBytes(), 4096u % 24u);
    EXPECT_NE(dos::heapAlloc(4), nullptr);  // 8 of the 16 bytes left
    EXPECT_EQ(dos::heapFreeBytes(), 8u);
    dos::heapFree(blocks[0]);
    // Freeing one block returns its 24-byte charge, so 8 + 24 = 32 bytes are free.
    EXPECT_EQ(dos::heapFreeBytes(), 32u);
    EXPECT_EQ(dos::heapAlloc(64, 0), nullptr);  // nothing to charge is no block
    EXPECT_EQ(dos::heapAlloc(0, 17), nullptr);
    EXPECT_EQ(dos::heapAlloc(8, SIZE_MAX), nullptr);
    EXPECT_EQ(dos::heapAlloc(1, 4097), nullptr);
    // One host byte charged as 28 DOS bytes costs 32, using up the budget exactly.
    EXPECT_NE(dos::heapAlloc(1, 28), nullptr);  // a small host block may stand for a larger DOS one
    EXPECT_EQ(dos::heapFreeBytes(), 0u);
}

TEST_F(DosArena, HeapIsWholeAgainAfterReset) {
    // Each 500-byte request costs 504, so eight fit and 64 bytes are left.
    while (dos::heapAlloc(500)) {
    }
    bootWith(smallConfig());
    // 4000 bytes cost 4008, which fits only if reset returned the whole 4096.
    EXPECT_NE(dos::heapAlloc(4000), nullptr);
}

}  // namespace
