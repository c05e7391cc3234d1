// The line store: links, growth at both ends, freeing, and a full arena.
#include <gtest/gtest.h>

#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "reader_fixture.h"
#include "vornview/store/line_store.h"

namespace {

using namespace reader;
using readertest::ReaderTest;

// Adds nothing to ReaderTest, whose SetUp sets the ANSI line size and zeroes the first, current
// and last line fields before each test.
class StoreTest : public ReaderTest {};

TEST_F(StoreTest, OneLineStoreHasNoLinksAndElevenParagraphs) {
    uint16_t freeBefore = pc::dos::largestFreeBlock();
    ASSERT_EQ(startStore(), 0);
    EXPECT_EQ(lineCount, 1);
    EXPECT_NE(firstLine, 0);
    EXPECT_EQ(firstLine, currentLine);
    EXPECT_EQ(firstLine, lastLine);
    EXPECT_EQ(prevSeg(firstLine), 0);
    EXPECT_EQ(nextSeg(firstLine), 0);
    // Each of the first 164 bytes of a new line starts at 0, so its cells show blank.
    for (uint16_t i = 0; i < 164; ++i) EXPECT_EQ(pc::peekb(firstLine, i), 0) << i;
    // 176 bytes of DOS memory: 11 paragraphs and the arena's control block.
    EXPECT_EQ(pc::dos::largestFreeBlock(), freeBefore - 12);
    // The store's block is found by segment in the DOS arena list, and it must be exactly 11
    // paragraphs: the drop of 12 in the largest free block includes the control block.
    for (const auto& block : pc::dos::arena::blocks())
        if (block.segment == firstLine) {
            EXPECT_EQ(block.paragraphs, 11);
        }
    freeStore();
    // Freeing the only line gives its whole block back, so the largest free block returns to its
    // old size.
    EXPECT_EQ(pc::dos::largestFreeBlock(), freeBefore);
}

TEST_F(StoreTest, LineDownAppendsOnlyAtTheBottomAndLineUpPrependsAtTheTop) {
    ASSERT_EQ(startStore(), 0);
    uint16_t first = firstLine;
    pc::pokeb(first, 0, 'A');
    // On the last line, lineDown allocates a line, links it both ways and makes it current and
    // last.
    lineDown();
    uint16_t second = currentLine;
    EXPECT_EQ(lineCount, 2);
    EXPECT_EQ(lastLine, second);
    EXPECT_EQ(nextSeg(first), second);
    EXPECT_EQ(prevSeg(second), first);
    lineDown();
    EXPECT_EQ(lineCount, 3);
    currentLine = first;
    lineDown();  // a middle line: no allocation
    EXPECT_EQ(currentLine, second);
    EXPECT_EQ(lineCount, 3);

    currentLine = first;
    // On the first line, lineUp prepends a new first line; the old first line keeps its 'A', and
    // the new one starts with 160 zero bytes, which are 80 cells of character and attribute.
    lineUp();
    EXPECT_EQ(lineCount, 4);
    EXPECT_EQ(firstLine, currentLine);
    EXPECT_EQ(prevSeg(firstLine), 0);
    EXPECT_EQ(nextSeg(firstLine), first);
    EXPECT_EQ(prevSeg(first), firstLine);
    EXPECT_EQ(pc::peekb(first, 0), 'A');
    for (uint16_t i = 0; i < 160; ++i) EXPECT_EQ(pc::peekb(firstLine, i), 0) << i;
}

TEST_F(StoreTest, FreeStoreReturnsEveryBlockIncludingPrependedLines) {
    uint16_t freeBefore = pc::dos::largestFreeBlock();
    size_t blocksBefore = pc::dos::arena::blocks().size();
    ASSERT_EQ(startStore(), 0);
    for (int i = 0; i < 10; ++i) lineDown();
    currentLine = firstLine;
    for (int i = 0; i < 5; ++i) lineUp();
    // One line from startStore, 10 appended and 5 prepended make 16.
    EXPECT_EQ(lineCount, 16);
    freeStore();
    EXPECT_EQ(firstLine, 0);
    EXPECT_EQ(currentLine, 0);
    EXPECT_EQ(lastLine, 0);
    EXPECT_EQ(pc::dos::largestFreeBlock(), freeBefore);
    // The block count coming back too shows that no line's block is left over in the arena.
    EXPECT_EQ(pc::dos::arena::blocks().size(), blocksBefore);
}

TEST_F(StoreTest, FreeStoreFollowsOnlyTheBackwardLinksFromLastLine) {
    uint16_t freeBefore = pc::dos::largestFreeBlock();
    ASSERT_EQ(startStore(), 0);
    for (int i = 0; i < 5; ++i) lineDown();
    // The binary viewer cuts its last, incomplete row off the forward chain.
    uint16_t previous = prevSeg(lastLine);
    pc::pokew(previous, uint16_t(lineSize - 2), 0);
    // The last line is still returned although the forward chain no longer reaches it, because
    // freeing walks the backward links from lastLine.
    freeStore();
    EXPECT_EQ(pc::dos::largestFreeBlock(), freeBefore);
}

TEST_F(StoreTest, FreedLinesAreHandedOutAgainLowestFirst) {
    for (bool grewUpwards : {false, true}) {
        SCOPED_TRACE(grewUpwards);
        ASSERT_EQ(startStore(), 0);
        uint16_t lowest = firstLine;
        for (int i = 0; i < 50; ++i) grewUpwards ? lineUp() : lineDown();
        freeStore();
        uint16_t other = 0, largest = 0;
        // One paragraph plus its control block takes 2 paragraphs at the lowest freed segment,
        // which puts the next store's first line at lowest + 2.
        ASSERT_EQ(pc::dos::allocate(1, other, largest), pc::dos::ok);  // a block below the next store
        ASSERT_EQ(startStore(), 0);
        EXPECT_EQ(other, lowest);
        EXPECT_EQ(firstLine, lowest + 2);  // first fit: right after the one-paragraph block
        freeStore();
        pc::dos::free(other);
    }
}

TEST_F(StoreTest, FullArenaKeepsTheCurrentLineAndCountsOnlyRealBlocks) {
    pc::BootConfig config = defaultConfig();
    // Each line costs 12 paragraphs (11 and a control block), so 60 paragraphs from arenaFirst,
    // with arenaLast inclusive, hold five lines.
    config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 12 * 5 - 1);  // room for five lines
    bootWith(config);
    shell::resetSettings();
    ASSERT_EQ(startStore(), 0);
    for (int i = 0; i < 20; ++i) lineDown();
    uint16_t last = lastLine;
    // When allocation fails, lineDown stays on the last line, and lineCount matches the blocks
    // that can be reached by the forward links.
    EXPECT_EQ(currentLine, last);
    int blocks = 0;
    for (uint16_t line = firstLine; line; line = nextSeg(line)) ++blocks;
    EXPECT_EQ(blocks, lineCount);
    EXPECT_LE(lineCount, 5);
    EXPECT_GE(lineCount, 4);
    currentLine = firstLine;
    lineUp();  // no memory at the top either
    EXPECT_EQ(currentLine, firstLine);
    freeStore();
    // With the blocks back, a store starts again.
    EXPECT_EQ(startStore(), 0);
    freeStore();
}

TEST_F(StoreTest, StartStoreWithoutMemoryLeavesTheFieldsAndReportsDos) {
    pc::BootConfig config = defaultConfig();
    // Six paragraphs are fewer than the 12 a single line needs.
    config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 5);  // less than one line
    bootWith(config);
    shell::resetSettings();
    firstLine = currentLine = lastLine = 0;
    lineCount = 7;
    // The DOS error code is returned as it stands, and no field changes, not even the stale
    // lineCount of 7.
    EXPECT_EQ(startStore(), pc::dos::insufficientMemory);
    EXPECT_EQ(firstLine, 0);
    EXPECT_EQ(lineCount, 7);
}

TEST_F(StoreTest, TwoThousandLinesFitTheDefaultArena) {
    ASSERT_EQ(startStore(), 0);
    // 2000 lines of 12 paragraphs each come to 24,000 paragraphs, which is 384,000 bytes.
    for (int i = 1; i < 2000; ++i) lineDown();
    EXPECT_EQ(lineCount, 2000);
    freeStore();
}

}  // namespace
