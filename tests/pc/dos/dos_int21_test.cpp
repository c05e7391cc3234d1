// Interrupt 21h as a DOS program calls it: registers in, registers and carry out,
// names, buffers and the DTA in emulated memory with guard bytes around them.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

// Every buffer these tests hand to DOS lies in this segment, so one fill with the guard byte shows
// any write outside the expected place.
constexpr uint16_t dataSegment = 0x3000;
constexpr uint8_t guard = 0xEE;

// The host files are written before the base fixture's SetUp runs, and the guards are laid after
// it.
class DosInt21 : public testsupport::MachineTest {
protected:
    void SetUp() override {
        folder.write("ART.ANS", "hello, art");
        folder.write("LongFileName.ans", "long");
        folder.write("SUB/inner.txt", "inner");
        MachineTest::SetUp();
        clearGuards();
    }

    // AX is set last, so any AX the caller put in r is replaced. The registers come back as the
    // interrupt left them, carry included.
    Regs call(uint16_t ax, Regs r = {}) {
        r.ax = ax;
        intr(0x21, r);
        return r;
    }

    // A NUL-terminated string at an offset of the data segment.
    uint16_t put(uint16_t offset, const std::string& text) {
        // Copies size + 1 bytes so that the NUL lands too. The offset is returned so a call can be
        // assigned straight to DX.
        copyFromHost({dataSegment, offset}, text.c_str(), uint32_t(text.size() + 1));
        return offset;
    }

    // Reads exactly count bytes, embedded NULs included, so a comparison can check a terminator as
    // well as the text.
    std::string get(FarPtr at, uint16_t count) {
        std::string s(count, '\0');
        copyToHost(s.data(), at, count);
        return s;
    }

    struct Range {
        uint16_t from;
        uint32_t count;  // may run past FFFFh and wrap, as 16-bit offsets do
    };

    // Bytes of the data segment that are no longer the guard value, outside the ranges.
    uint32_t touchedOutside(std::initializer_list<Range> ranges) {
        // Indexed by 16-bit offset: the uint16_t cast wraps a range, so 43 bytes from FFF0h cover
        // FFF0h to FFFFh and then 0000h to 001Ah.
        std::vector<bool> allowed(0x10000);
        for (Range r : ranges)
            for (uint32_t i = 0; i < r.count; ++i) allowed[uint16_t(r.from + i)] = true;
        uint32_t touched = 0;
        // Every one of the 65536 offsets is checked, not only those near the ranges.
        for (uint32_t o = 0; o < 0x10000; ++o)
            if (!allowed[o] && peekb(dataSegment, uint16_t(o)) != guard) ++touched;
        return touched;
    }

    // The data segment and the paragraph after it.
    void clearGuards() {
        // Besides the whole segment, the 16 bytes at segment + 1000h are filled. That is the
        // memory just past its end, where a write that fails to wrap at FFFFh would land.
        fillFar({dataSegment, 0}, guard, 0x10000);
        fillFar({dataSegment + 0x1000, 0}, guard, 16);
    }
};

TEST_F(DosInt21, OpenReadSeekCloseThroughRegisters) {
    Regs r;
    r.ds = dataSegment;
    r.dx = put(0x0100, "c:\\art.ans");
    // AH = 3Dh opens the file, and AL = 0 is the access mode. The test expects the first handle
    // given out to be 5.
    Regs opened = call(0x3D00, r);
    ASSERT_FALSE(opened.carry);
    uint16_t handle = opened.ax;
    EXPECT_EQ(handle, 5);
    // Laid again because put wrote the name at 0100h, and those bytes would otherwise count as
    // touched by the read.
    clearGuards();

    r = {};
    r.bx = handle;
    r.cx = 100;  // more than the file holds
    r.ds = dataSegment;
    r.dx = 0x0400;
    Regs read = call(0x3F00, r);
    ASSERT_FALSE(read.carry);
    // AX is the count actually read, the 10 bytes of "hello, art". The guard at 040Ah shows no
    // terminator is added after the data.
    EXPECT_EQ(read.ax, 10);
    EXPECT_EQ(get({dataSegment, 0x0400}, 10), "hello, art");
    EXPECT_EQ(touchedOutside({{0x0400, 10}}), 0u);
    EXPECT_EQ(peekb(dataSegment, 0x040A), guard);

    r = {};
    r.bx = handle;
    r.cx = 0xFFFF;  // CX:DX = -4
    r.dx = 0xFFFC;
    // Seek from the end with method 2: size 10 plus -4 gives 6, returned in DX:AX as 0000h:0006h.
    Regs sought = call(0x4202, r);
    ASSERT_FALSE(sought.carry);
    EXPECT_EQ(sought.dx, 0);
    EXPECT_EQ(sought.ax, 6);

    r = {};
    r.bx = handle;
    r.cx = 0xFFFF;
    r.dx = 0x0000;  // CX:DX = -65536 from the start
    // Method 0 counts from the start, so this offset lies before the file's first byte.
    Regs before = call(0x4200, r);
    EXPECT_TRUE(before.carry);
    EXPECT_EQ(before.ax, dos::negativeSeek);

    r = {};
    r.bx = handle;
    // A handle can be closed only once; the second close must report invalidHandle.
    EXPECT_FALSE(call(0x3E00, r).carry);
    Regs again = call(0x3E00, r);
    EXPECT_TRUE(again.carry);
    EXPECT_EQ(again.ax, dos::invalidHandle);
}

TEST_F(DosInt21, OpenErrorsComeBackWithCarry) {
    struct OpenCase {
        const char* name;
        uint8_t mode;
        uint16_t error;
    };
    // The access mode is ORed into AL. ART.ANS exists, so modes 2 and 5 fail because of the mode
    // alone, with accessDenied and invalidAccess.
    for (OpenCase c : {OpenCase{"NOSUCH.TXT", 0, dos::fileNotFound}, OpenCase{"X\\ART.ANS", 0, dos::pathNotFound},
                       OpenCase{"ART.ANS", 2, dos::accessDenied}, OpenCase{"ART.ANS", 5, dos::invalidAccess}}) {
        Regs r;
        r.ds = dataSegment;
        r.dx = put(0x0100, c.name);
        Regs out = call(uint16_t(0x3D00 | c.mode), r);
        EXPECT_TRUE(out.carry) << c.name;
        EXPECT_EQ(out.ax, c.error) << c.name;
    }
}

TEST_F(DosInt21, APathWithoutItsEndIsRefused) {
    fillFar({dataSegment, 0x0100}, 'A', 200);  // no NUL within DOS's 128 bytes
    Regs r;
    r.ds = dataSegment;
    r.dx = 0x0100;
    Regs out = call(0x3D00, r);
    EXPECT_TRUE(out.carry);
    EXPECT_EQ(out.ax, dos::pathNotFound);
    // Find first reads the same unterminated name at DS:DX. Only the carry is checked here.
    out = call(0x4E00, r);
    EXPECT_TRUE(out.carry);
}

TEST_F(DosInt21, FindFirstAndNextFillTheDtaAndNothingElse) {
    // Before any 1Ah call, the DTA is at offset 0080h of the PSP.
    EXPECT_EQ(dos::dta(), (FarPtr{dos::pspSegment(), 0x0080}));
    const uint16_t dtaOffset = 0x0800;
    Regs r;
    r.ds = dataSegment;
    r.dx = dtaOffset;
    // 1Ah takes the new DTA from DS:DX, and 2Fh hands it back in ES:BX.
    call(0x1A00, r);
    Regs got = call(0x2F00);
    EXPECT_EQ(got.es, dataSegment);
    EXPECT_EQ(got.bx, dtaOffset);

    clearGuards();
    r = {};
    r.ds = dataSegment;
    r.dx = put(0x0100, "*.ANS");
    // CX = 0 asks for normal files only, so the SUB folder is not a candidate.
    r.cx = 0;
    Regs first = call(0x4E00, r);
    ASSERT_FALSE(first.carry);
    // The found name lies at offset 1Eh of the DTA, the attribute at 15h and the size's low word
    // at 1Ah. A size of 10 is the length of "hello, art".
    EXPECT_EQ(get({dataSegment, dtaOffset + 0x1E}, 7), std::string("ART.ANS"));
    EXPECT_EQ(peekb(dataSegment, dtaOffset + 0x15), 0);  // attribute
    EXPECT_EQ(peekw(dataSegment, dtaOffset + 0x1A), 10);  // size, low word
    // Only the FindData block and the six bytes of "*.ANS" plus its NUL may differ from the guard.
    EXPECT_EQ(touchedOutside({{dtaOffset, sizeof(dos::FindData)}, {0x0100, 6}}), 0u);

    Regs next = call(0x4F00);
    ASSERT_FALSE(next.carry);
    // LongFileName.ans is shown as its 12-character alias. Reading 13 bytes also checks the NUL
    // after it.
    EXPECT_EQ(get({dataSegment, dtaOffset + 0x1E}, 13), std::string("LONGFI~1.ANS\0", 13));
    Regs end = call(0x4F00);
    EXPECT_TRUE(end.carry);
    EXPECT_EQ(end.ax, dos::noMoreFiles);
    EXPECT_EQ(touchedOutside({{dtaOffset, sizeof(dos::FindData)}, {0x0100, 6}}), 0u);

    // r still holds DS = dataSegment and CX = 0 from the first search.
    r.dx = put(0x0100, "NOSUCH\\*.*");
    Regs missing = call(0x4E00, r);
    EXPECT_TRUE(missing.carry);
    EXPECT_EQ(missing.ax, dos::pathNotFound);
}

TEST_F(DosInt21, TheDtaMayStraddleTheEndOfItsSegment) {
    Regs r;
    r.ds = dataSegment;
    r.dx = 0xFFF0;
    call(0x1A00, r);
    clearGuards();
    r.dx = put(0x0100, "ART.ANS");
    ASSERT_FALSE(call(0x4E00, r).carry);
    // 43 bytes from FFF0h: 16 at the end of the segment, 27 wrapped to its start.
    EXPECT_EQ(touchedOutside({{0xFFF0, sizeof(dos::FindData)}, {0x0100, 8}}), 0u);
    // FFF0h + 1Eh wraps to 000Eh, where the name must sit.
    EXPECT_EQ(get({dataSegment, uint16_t(0xFFF0 + 0x1E)}, 7), "ART.ANS");
    EXPECT_EQ(peekb(dataSegment + 0x1000, 0), guard) << "nothing beyond the segment";
}

TEST_F(DosInt21, CurrentDriveAndDirectory) {
    // AL numbers drives from 0 for A:, so 2 is C:.
    EXPECT_EQ(call(0x1900).al(), 2);

    Regs r;
    r.ds = dataSegment;
    r.dx = put(0x0100, "SUB");
    ASSERT_FALSE(call(0x3B00, r).carry);
    clearGuards();
    r = {};
    // DL = 0 asks for the current drive's directory. DOS writes it without drive or leading
    // backslash, so "SUB" and its NUL take exactly 4 bytes.
    r.setDl(0);
    r.ds = dataSegment;
    r.si = 0x0200;
    Regs out = call(0x4700, r);
    ASSERT_FALSE(out.carry);
    EXPECT_EQ(get({dataSegment, 0x0200}, 4), std::string("SUB\0", 4));
    EXPECT_EQ(touchedOutside({{0x0200, 4}}), 0u);

    r.setDl(9);  // I: is not mapped
    out = call(0x4700, r);
    EXPECT_TRUE(out.carry);
    EXPECT_EQ(out.ax, dos::invalidDrive);
}

TEST_F(DosInt21, MemoryBlocksThroughRegisters) {
    Regs r;
    r.bx = 0x0100;
    // 48h allocates BX paragraphs and returns the block's segment in AX. Its control block is the
    // paragraph before, hence a.ax - 1.
    Regs a = call(0x4800, r);
    ASSERT_FALSE(a.carry);
    EXPECT_EQ(peekb(a.ax - 1, dos::arena::mcbSignature), 'M');

    // FFFFh paragraphs cannot be met. BX then reports the largest block that could be.
    r.bx = 0xFFFF;
    Regs tooBig = call(0x4800, r);
    EXPECT_TRUE(tooBig.carry);
    EXPECT_EQ(tooBig.ax, dos::insufficientMemory);
    EXPECT_EQ(tooBig.bx, dos::largestFreeBlock());

    r = {};
    r.es = a.ax;
    // 4Ah resizes the block at ES. Shrinking to 80h paragraphs succeeds.
    r.bx = 0x0080;
    EXPECT_FALSE(call(0x4A00, r).carry);
    r.bx = 0xF000;
    Regs grow = call(0x4A00, r);
    EXPECT_TRUE(grow.carry);
    EXPECT_EQ(grow.ax, dos::insufficientMemory);
    // The expected limit is the block's own 80h paragraphs, plus one header paragraph, plus the
    // largest free block. With 1000h free, that would be 1081h.
    EXPECT_EQ(grow.bx, 0x0080 + 1 + dos::largestFreeBlock());

    // r.es still names the block, so the second free of the same segment must fail with
    // invalidBlock.
    EXPECT_FALSE(call(0x4900, r).carry);
    Regs twice = call(0x4900, r);
    EXPECT_TRUE(twice.carry);
    EXPECT_EQ(twice.ax, dos::invalidBlock);
}

// Each handler leaves its own mark in SI, so a later interrupt shows which one ran.
void firstHandler(Regs& r) { r.si = 1; }
void secondHandler(Regs& r) { r.si = 2; }

TEST_F(DosInt21, VectorsGoOutAndComeBackAsAddresses) {
    dos::setVector(0x60, firstHandler);
    // 35h with AL = 60h returns the vector in ES:BX. Here that is an address standing for the host
    // function, and 25h accepts it back.
    Regs saved = call(0x3560);

    dos::setVector(0x60, secondHandler);
    Regs probe;
    intr(0x60, probe);
    EXPECT_EQ(probe.si, 2);

    Regs r;
    r.ds = saved.es;
    r.dx = saved.bx;
    // 25h takes the new vector from DS:DX.
    call(0x2560, r);  // puts the saved handler back
    intr(0x60, probe);
    EXPECT_EQ(probe.si, 1);
    EXPECT_EQ(dos::getVector(0x60), firstHandler);

    // The same handler always gives the same address, another handler another one.
    Regs again = call(0x3560);
    EXPECT_EQ(again.es, saved.es);
    EXPECT_EQ(again.bx, saved.bx);
    dos::setVector(0x61, secondHandler);
    Regs other = call(0x3561);
    EXPECT_NE(other.bx, saved.bx);

    // An address 35h never handed out changes nothing.
    r.ds = 0x1234;
    r.dx = 0x5678;
    call(0x2560, r);
    EXPECT_EQ(dos::getVector(0x60), firstHandler);
}

TEST_F(DosInt21, ProgramEndAndUnknownFunctions) {
    Regs r;
    // AH = 4Ch ends the program with the code in AL. The emulator throws ProgramExit instead of
    // returning from intr.
    r.ax = 0x4C07;
    try {
        intr(0x21, r);
        FAIL() << "4Ch returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 7);
    }
    // 99h is not a handled function, so it comes back with carry set and invalidFunction.
    Regs unknown = call(0x9900);
    EXPECT_TRUE(unknown.carry);
    EXPECT_EQ(unknown.ax, dos::invalidFunction);
}

}  // namespace
