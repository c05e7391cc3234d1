// Host access to video memory: the memory map window, chain-4 and odd/even addressing, the
// latches, read modes 0-1 and write modes 0-3.
#include "pc/vga/vga_memory.h"

#include <algorithm>
#include <cstring>

#include "pc/core/memory.h"
#include "pc/vga/vga_state.h"

namespace pc::vga {
namespace {

// Bits 0-3 of a nibble spread to the four plane bytes: 0101b -> 00FF00FFh.
constexpr uint32_t planeBytes(unsigned nibble) {
    return (nibble & 1 ? 0x000000FFu : 0) | (nibble & 2 ? 0x0000FF00u : 0) | (nibble & 4 ? 0x00FF0000u : 0) |
           (nibble & 8 ? 0xFF000000u : 0);
}

constexpr uint32_t everyPlane(uint8_t byte) { return byte * 0x01010101u; }

// Four cells side by side, for loops that work on 16 bytes at a time.
using FourCells = uint32_t __attribute__((vector_size(16)));

uint8_t rotateRight(uint8_t value, int count) { return uint8_t(value >> count | value << (8 - count)); }

// The memory map: where in A0000h-BFFFFh the planes answer, and at which offset.
bool windowOffset(uint32_t linear, uint32_t& offset) {
    switch (card.graphics.memoryMap()) {
    case 0: offset = linear - 0xA0000; return linear >= 0xA0000 && linear <= 0xBFFFF;
    case 1: offset = linear - 0xA0000; return linear >= 0xA0000 && linear <= 0xAFFFF;
    case 2: offset = linear - 0xB0000; return linear >= 0xB0000 && linear <= 0xB7FFF;
    default: offset = linear - 0xB8000; return linear >= 0xB8000 && linear <= 0xBFFFF;
    }
}

uint32_t logicalFunction(uint32_t data, uint32_t latch) {
    switch (card.graphics.logicalFunction()) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// The four plane bytes that a host write of value produces, before the map mask.
uint32_t modeOperation(uint8_t value) {
    const GraphicsController& gc = card.graphics;
    const uint32_t latch = card.memory.latch;
    uint32_t data = 0;
    uint32_t mask = everyPlane(gc.bitMask);
    switch (gc.writeMode()) {
    case 0: {
        // Write mode 0: the host byte, rotated, goes to every plane, except that planes enabled
        // in Enable Set/Reset take 00h or FFh from Set/Reset; the logical function combines it
        // with the latches and the Bit Mask keeps latch bits where it is 0.
        uint32_t enabled = planeBytes(gc.enableSetReset & 15);
        data = (everyPlane(rotateRight(value, gc.rotateCount())) & ~enabled) | (planeBytes(gc.setReset & 15) & enabled);
        data = logicalFunction(data, latch);
        break;
    }
    case 1:
        // Write mode 1: the latches are written unchanged (the host byte is ignored), which copies
        // four planes at once from the last read address.
        return latch;
    case 2:
        // Write mode 2: host bits 0-3 fill planes 0-3 with 00h or FFh; then the logical function
        // and the Bit Mask as in write mode 0.
        data = logicalFunction(planeBytes(value & 15), latch);
        break;
    case 3:
        // Write mode 3: every plane takes 00h or FFh from Set/Reset; the host byte, rotated and
        // ANDed with the Bit Mask, becomes the bit mask; the logical function applies.
        data = logicalFunction(planeBytes(gc.setReset & 15), latch);
        mask = everyPlane(rotateRight(value, gc.rotateCount()) & gc.bitMask);
        break;
    }
    return (data & mask) | (latch & ~mask);
}

// Read mode 1: a bit is 1 where every plane that counts (`care`, from Color Don't Care)
// matches `compare` (Color Compare), both spread to plane bytes.
uint8_t colourCompare(uint32_t planes, uint32_t compare, uint32_t care) {
    const uint32_t differ = (planes ^ compare) & care;
    return uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

uint8_t colourCompare(uint32_t planes) {
    const GraphicsController& gc = card.graphics;
    return colourCompare(planes, planeBytes(gc.colorCompare & 15), planeBytes(gc.colorDontCare & 15));
}

// A host read; only a real one loads the latches.
uint8_t readByte(uint32_t linear, bool loadLatches) {
    uint32_t offset;
    if (!card.general.ramEnabled() || !windowOffset(linear, offset)) return 0xFF;
    const GraphicsController& gc = card.graphics;
    int plane;
    if (card.sequencer.chain4()) {
        plane = offset & 3;
        offset &= ~3u;
    } else if (gc.oddEvenReads()) {
        plane = (gc.readMapSelect & 2) | (offset & 1);
        offset &= ~1u;
    } else {
        plane = gc.readMapSelect & 3;
    }
    const uint32_t planes = card.memory.planes[offset & 0xFFFF];
    if (loadLatches) card.memory.latch = planes;
    if (gc.readMode1()) return colourCompare(planes);
    return uint8_t(planes >> (8 * plane));
}

}  // namespace

uint8_t hostRead(uint32_t linear) { return readByte(linear, true); }

void hostReadRun(uint32_t linear, uint8_t* out, uint32_t count) {
    uint32_t first, last;
    const GraphicsController& gc = card.graphics;
    const bool planar = count && card.general.ramEnabled() && !card.sequencer.chain4() && !gc.oddEvenReads() &&
                        windowOffset(linear, first) && windowOffset(linear + count - 1, last) && last <= 0xFFFF;
    if (!planar) {
        for (uint32_t i = 0; i < count; ++i) out[i] = readByte(linear + i, true);
        return;
    }
    // Planar reads inside the window: each byte one cell, the latches the last cell read.
    const uint32_t* cells = card.memory.planes.data() + first;
    if (gc.readMode1()) {
        const uint32_t compare = planeBytes(gc.colorCompare & 15), care = planeBytes(gc.colorDontCare & 15);
        // Four cells at a time (a flood fill reads whole rows), as colourCompare() does each.
        uint32_t i = 0;
        for (; i + 4 <= count; i += 4) {
            FourCells four;
            std::memcpy(&four, cells + i, sizeof four);
            FourCells differ = (four ^ compare) & care;
            differ |= differ >> 8 | differ >> 16 | differ >> 24;
            for (int k = 0; k < 4; ++k) out[i + k] = uint8_t(~differ[k]);
        }
        for (; i < count; ++i) out[i] = colourCompare(cells[i], compare, care);
    } else {
        const unsigned shift = 8 * (gc.readMapSelect & 3);
        for (uint32_t i = 0; i < count; ++i) out[i] = uint8_t(cells[i] >> shift);
    }
    card.memory.latch = cells[count - 1];
}

uint8_t inspectVideo(uint32_t linear) { return readByte(linear, false); }

void hostWrite(uint32_t linear, uint8_t value) {
    uint32_t offset;
    if (!card.general.ramEnabled() || !windowOffset(linear, offset)) return;
    const Sequencer& seq = card.sequencer;
    unsigned planes = seq.mapMask & 15;
    if (seq.chain4()) {
        planes &= 1u << (offset & 3);
        offset &= ~3u;
    } else if (seq.oddEvenWrites()) {
        planes &= (offset & 1) ? 0xAu : 0x5u;
        offset &= ~1u;
    }
    if (!planes) return;
    offset &= 0xFFFF;
    uint32_t enabled = planeBytes(planes);
    uint32_t& cell = card.memory.planes[offset];
    uint32_t old = cell;
    cell = (old & ~enabled) | (modeOperation(value) & enabled);
    if (cell != old) card.memory.markChanged(offset, cell ^ old);
}

namespace {

// The registers and latches that decide what a host byte writes.
struct WriteState {
    uint8_t setReset = 0, enableSetReset = 0, dataRotate = 0, graphicsMode = 0, bitMask = 0;
    uint32_t latch = 0;
    bool operator==(const WriteState& o) const {
        return setReset == o.setReset && enableSetReset == o.enableSetReset && dataRotate == o.dataRotate &&
               graphicsMode == o.graphicsMode && bitMask == o.bitMask && latch == o.latch;
    }
};

WriteState writeStateNow() {
    const GraphicsController& gc = card.graphics;
    return {gc.setReset, gc.enableSetReset, gc.dataRotate, gc.graphicsMode, gc.bitMask, card.memory.latch};
}

// What each host byte value writes (modeOperation) for the state it was made for, for a run
// of count bytes stride apart. It is made for a long run, or when a second run in a row asks
// for the same state (a font loaded glyph by glyph); else nullptr, and the run works each
// byte out: a run of one value (stride 0) or of a few bytes never pays for 256 entries, and
// a drawing's short runs between reads find the latches changed each time.
const uint32_t* operationTable(uint32_t stride, uint32_t count) {
    static bool valid = false;
    static WriteState madeFor, lastAsked;
    static uint32_t data[256];
    if (stride == 0 || count < 8) return nullptr;
    const WriteState state = writeStateNow();
    if (valid && madeFor == state) return data;
    const bool askedAgain = state == lastAsked;
    lastAsked = state;
    if (count < 256 && !askedAgain) return nullptr;
    valid = true;
    madeFor = state;
    for (unsigned v = 0; v < 256; ++v) data[v] = modeOperation(uint8_t(v));
    return data;
}

// Stores the plane bytes of value that enabled selects into a cell; returns the bits changed.
uint32_t storeCell(uint32_t& cell, uint32_t enabled, uint32_t value) {
    const uint32_t old = cell;
    cell = (old & ~enabled) | (value & enabled);
    return cell ^ old;
}

// Every step-th cell of count takes value in the planes enabled selects; returns the bits
// changed in any of them. Four cells at a time, the ones between the filled cells stored
// back as they were (they lie inside the span that the fill covers).
template <size_t step>
uint32_t fillCellsEvery(uint32_t* cell, size_t count, uint32_t enabled, uint32_t value) {
    if (count == 0) return 0;
    const uint32_t keep = ~enabled, set = value & enabled;
    const size_t span = (count - 1) * step + 1;  // from the first filled cell to the last
    FourCells keep4, set4, changed4 = {0, 0, 0, 0};
    for (size_t lane = 0; lane < 4; ++lane) {
        keep4[lane] = lane % step ? ~0u : keep;
        set4[lane] = lane % step ? 0 : set;
    }
    size_t k = 0;
    for (; k + 4 <= span; k += 4) {
        FourCells old;
        std::memcpy(&old, cell + k, sizeof old);
        const FourCells now = (old & keep4) | set4;
        std::memcpy(cell + k, &now, sizeof now);
        changed4 |= now ^ old;
    }
    uint32_t changed = changed4[0] | changed4[1] | changed4[2] | changed4[3];
    for (; k < span; k += step) {
        const uint32_t old = cell[k];
        const uint32_t now = (old & keep) | set;
        cell[k] = now;
        changed |= now ^ old;
    }
    return changed;
}

uint32_t fillCells(uint32_t* cell, size_t count, size_t step, uint32_t enabled, uint32_t value) {
    if (step == 1 && enabled == ~0u && value == everyPlane(uint8_t(value)) && count > 0) {
        // Whole cells of every plane taking one byte (a cleared screen): one compare finds
        // whether anything changes (then every plane counts as changed), one memset stores.
        const bool same = cell[0] == value && std::memcmp(cell, cell + 1, (count - 1) * sizeof *cell) == 0;
        if (same) return 0;
        std::memset(cell, uint8_t(value), count * sizeof *cell);
        return ~0u;
    }
    switch (step) {
    case 1: return fillCellsEvery<1>(cell, count, enabled, value);
    case 2: return fillCellsEvery<2>(cell, count, enabled, value);
    default: return fillCellsEvery<4>(cell, count, enabled, value);
    }
}

// Byte k of count goes to cell k as op(byte) gives it, in the planes enabled selects;
// returns the bits changed. Everything by value: a plain loop the sanitizers cost little in.
template <typename Operation>
uint32_t storeBytes(uint32_t* cell, const uint8_t* bytes, size_t count, uint32_t enabled, Operation op) {
    const uint32_t keep = ~enabled;
    uint32_t changed = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint32_t old = cell[k];
        const uint32_t now = (old & keep) | (op(bytes[k]) & enabled);
        cell[k] = now;
        changed |= now ^ old;
    }
    return changed;
}

// Whether bytes[0..count) repeats its first two bytes (a run of blank text cells).
bool repeatsPair(const uint8_t* bytes, uint32_t count) {
    return count >= 4 && std::memcmp(bytes, bytes + 2, count - 2) == 0;
}

// A run in planar memory inside the window, without a wrap: byte i goes to cell first + i
// in every mapped plane, and the range marked is the whole run where anything changed.
// Kept apart from the other addressing modes, so that drawing's many short runs set up
// nothing else. False when the run is not such a run.
bool planarRun(uint32_t linear, const uint8_t* bytes, uint32_t stride, uint32_t count) {
    const Sequencer& seq = card.sequencer;
    uint32_t first, last;
    if (seq.chain4() || seq.oddEvenWrites() || stride > 1 || !windowOffset(linear, first) ||
        !windowOffset(linear + count - 1, last) || first + count > 0x10000)
        return false;
    const uint32_t enabled = planeBytes(seq.mapMask & 15);
    uint32_t* cells = card.memory.planes.data() + first;
    uint32_t changed;
    if (stride == 0) {
        changed = fillCells(cells, count, 1, enabled, modeOperation(bytes[0]));
    } else if (const uint32_t* table = operationTable(stride, count)) {
        changed = storeBytes(cells, bytes, count, enabled, [table](uint8_t value) { return table[value]; });
    } else {
        changed = storeBytes(cells, bytes, count, enabled, modeOperation);
    }
    if (changed) {
        card.memory.markChanged(first, changed);
        card.memory.markChanged(first + count - 1, changed);
    }
    return true;
}

// The cells a run changed and the bits that changed in them. They are marked once at the
// end: a range covering every change is all that the renderer's check for a new frame needs.
struct RunChanges {
    uint32_t low = ~0u, high = 0, bits = 0;
    void add(uint32_t first, uint32_t last, uint32_t changed) {
        if (!changed) return;
        bits |= changed;
        low = std::min(low, first);
        high = std::max(high, last);
    }
    void add(const RunChanges& other) { add(other.low, other.high, other.bits); }
};

// How the bytes of a run reach the planes. Nothing in a run changes the registers or the
// latches, so the addressing and the write mode are looked at once for the whole run.
struct RunWrite {
    uint32_t* cells;
    const uint32_t* table;  // what each host byte value writes, when operationTable() made one
    unsigned mapMask;
    bool chain4, oddEven;
    uint32_t evenPlanes, oddPlanes, allPlanes;

    uint32_t operation(uint8_t value) const { return table ? table[value] : modeOperation(value); }
    // The planes a byte at a window offset writes, as the addressing mode picks them.
    uint32_t planesWritten(uint32_t offset) const {
        return chain4 ? planeBytes(mapMask & (1u << (offset & 3))) : oddEven ? ((offset & 1) ? oddPlanes : evenPlanes)
                                                                             : allPlanes;
    }
};

RunWrite runWriteFor(uint32_t stride, uint32_t count) {
    const Sequencer& seq = card.sequencer;
    const unsigned mapMask = seq.mapMask & 15;
    const bool chain4 = seq.chain4();
    return RunWrite{card.memory.planes.data(),
                    operationTable(stride, count),
                    mapMask,
                    chain4,
                    !chain4 && seq.oddEvenWrites(),
                    planeBytes(mapMask & 0x5u),
                    planeBytes(mapMask & 0xAu),
                    planeBytes(mapMask)};
}

// Text memory, odd/even, inside the window: an odd first byte on its own fills the odd
// planes of the cell before; returns the bits changed there.
RunChanges writeOddFirstByte(const RunWrite& run, uint32_t first, uint8_t byte) {
    RunChanges changes;
    const uint32_t offset = (first - 1) & 0xFFFF;
    const uint32_t old = run.cells[offset];
    const uint32_t cell = (old & ~run.oddPlanes) | (run.operation(byte) & run.oddPlanes);
    run.cells[offset] = cell;
    changes.add(offset, offset, cell ^ old);
    return changes;
}

// Pairs that all repeat one pair (a screen of blanks) fill their cells with one value.
RunChanges fillRepeatedPairs(const RunWrite& run, uint32_t offset, const uint8_t* bytes, uint32_t pairCount) {
    RunChanges changes;
    const uint32_t value = (run.operation(bytes[0]) & run.evenPlanes) | (run.operation(bytes[1]) & run.oddPlanes);
    changes.add(offset, offset + 2 * (pairCount - 1),
                fillCells(run.cells + offset, pairCount, 2, run.evenPlanes | run.oddPlanes, value));
    return changes;
}

// Each even/odd byte pair fills one cell (planes 0/2 from the even byte, 1/3 from the odd
// one), so the pair is stored at once: bytes i, i + 1 of the run at window offset first + i,
// while whole pairs remain. Returns the changes; `i` moves past the pairs.
template <typename Operation>
RunChanges writePairs(const RunWrite& run, uint32_t first, const uint8_t* bytes, uint32_t& i, uint32_t count,
                      Operation op) {
    uint32_t* const cells = run.cells;
    const uint32_t evenPlanes = run.evenPlanes, oddPlanes = run.oddPlanes;
    const uint32_t keep = ~(evenPlanes | oddPlanes);
    uint32_t low = ~0u, high = 0, bits = 0;
    uint32_t k = i;
    for (; k + 2 <= count; k += 2, bytes += 2) {
        const uint32_t offset = (first + k) & 0xFFFF;
        const uint32_t old = cells[offset];
        const uint32_t cell = (old & keep) | (op(bytes[0]) & evenPlanes) | (op(bytes[1]) & oddPlanes);
        cells[offset] = cell;
        if (cell != old) {
            bits |= cell ^ old;
            low = std::min(low, offset);
            high = std::max(high, offset);
        }
    }
    i = k;
    RunChanges changes;
    changes.add(low, high, bits);
    return changes;
}

// A run of text (odd/even, one byte after the other, inside the window): the odd first
// byte, the repeated pairs, then the pairs one by one. Returns the changes; `i` moves past
// the bytes written (all but an odd last byte).
RunChanges writeText(const RunWrite& run, uint32_t first, const uint8_t* bytes, uint32_t& i, uint32_t count) {
    RunChanges changes;
    if (first & 1) {
        changes.add(writeOddFirstByte(run, first, bytes[0]));
        i = 1;
    }
    const uint32_t pairCount = (count - i) / 2;
    const uint32_t offset = (first + i) & 0xFFFF;
    if (pairCount >= 16 && repeatsPair(bytes + i, 2 * pairCount) && offset + 2 * pairCount <= 0x10000) {
        changes.add(fillRepeatedPairs(run, offset, bytes + i, pairCount));
        i += 2 * pairCount;
    }
    // The table is chosen once for the loop rather than at every byte.
    if (run.table)
        changes.add(writePairs(run, first, bytes + i, i, count, [table = run.table](uint8_t value) { return table[value]; }));
    else
        changes.add(writePairs(run, first, bytes + i, i, count, [](uint8_t value) { return modeOperation(value); }));
    return changes;
}

// One byte value over a run inside the window: each cell takes its bytes from one host byte
// (planar), two (odd/even) or four (chain-4), so the whole cells take every mapped plane at
// once; a partial first and last cell go byte by byte. The range is the whole run where
// anything changed (a cover is all that is needed).
RunChanges fillOneByte(const RunWrite& run, uint32_t first, uint8_t byte, uint32_t count) {
    const uint32_t group = run.chain4 ? 4 : run.oddEven ? 2 : 1;
    const uint32_t value = run.operation(byte);
    auto storeByte = [&](uint32_t offset) {
        return storeCell(run.cells[offset & ~(group - 1)], run.planesWritten(offset), value);
    };
    uint32_t bits = 0, i = 0;
    for (; i < count && (first + i) % group != 0; ++i) bits |= storeByte(first + i);
    const uint32_t wholeCells = (count - i) / group;
    bits |= fillCells(run.cells + first + i, wholeCells, group, run.allPlanes, value);
    for (i += group * wholeCells; i < count; ++i) bits |= storeByte(first + i);
    RunChanges changes;
    changes.add(first & ~(group - 1), (first + count - 1) & ~(group - 1), bits);
    return changes;
}

// Bytes i..count-1 of the run one by one, each as hostWrite() stores it; outside the window
// (inWindow false) each address is looked up on its own.
RunChanges writeEachByte(const RunWrite& run, uint32_t linear, bool inWindow, uint32_t first, const uint8_t* bytes,
                         uint32_t stride, uint32_t i, uint32_t count) {
    const uint32_t cellMask = ~(run.chain4 ? 3u : run.oddEven ? 1u : 0u);
    uint32_t low = ~0u, high = 0, bits = 0;
    for (; i < count; ++i, bytes += stride) {
        uint32_t offset = first + i;
        if (!inWindow && !windowOffset(linear + i, offset)) continue;
        const uint32_t enabled = run.planesWritten(offset);
        offset = (offset & cellMask) & 0xFFFF;
        const uint32_t changed = storeCell(run.cells[offset], enabled, run.operation(*bytes));
        if (changed) {
            bits |= changed;
            low = std::min(low, offset);
            high = std::max(high, offset);
        }
    }
    RunChanges changes;
    changes.add(low, high, bits);
    return changes;
}

}  // namespace

void hostWriteRun(uint32_t linear, const uint8_t* bytes, uint32_t stride, uint32_t count) {
    if (!card.general.ramEnabled() || count == 0 || planarRun(linear, bytes, stride, count)) return;
    const RunWrite run = runWriteFor(stride, count);
    uint32_t first, last;
    const bool inWindow = windowOffset(linear, first) && windowOffset(linear + count - 1, last);
    RunChanges changes;
    uint32_t i = 0;
    if (run.oddEven && inWindow && stride == 1) {
        changes.add(writeText(run, first, bytes, i, count));
    } else if (inWindow && stride == 0 && first + count <= 0x10000) {
        changes.add(fillOneByte(run, first, bytes[0], count));
        i = count;
    }
    changes.add(writeEachByte(run, linear, inWindow, first, bytes + size_t(i) * stride, stride, i, count));
    if (changes.bits) {
        card.memory.markChanged(changes.low, changes.bits);
        card.memory.markChanged(changes.high, changes.bits);
    }
}

namespace {

// A copy that moves plane bytes unchanged, cell for cell: write mode 1 (the latches) in
// planar memory; or the host byte unchanged, read from and written to the plane its
// address picks, in chain-4 memory or in odd/even text with planes 0 and 1 mapped. The run
// must be whole cells inside the window; the cells are copied in ascending order, as the
// bytes are, so an overlap repeats bytes as it does byte by byte. False when it does not fit.
bool copyCells(uint32_t dst, uint32_t src, uint32_t count) {
    const Sequencer& seq = card.sequencer;
    const GraphicsController& gc = card.graphics;
    uint32_t to, from, toLast, fromLast;
    if (!card.general.ramEnabled() || count == 0 || !windowOffset(dst, to) || !windowOffset(src, from) ||
        !windowOffset(dst + count - 1, toLast) || !windowOffset(src + count - 1, fromLast) ||
        toLast > 0xFFFF || fromLast > 0xFFFF)
        return false;
    const unsigned mapMask = seq.mapMask & 15;
    const bool chain4 = seq.chain4(), oddEven = !chain4 && seq.oddEvenWrites();
    const bool unchanged = gc.writeMode() == 0 && (gc.enableSetReset & 15) == 0 && gc.dataRotate == 0 &&
                           gc.bitMask == 0xFF && !gc.readMode1();
    uint32_t group, moved;  // bytes per cell, and the plane bytes of a cell that move
    if (gc.writeMode() == 1 && !chain4 && !oddEven && !gc.oddEvenReads()) {
        group = 1;
        moved = planeBytes(mapMask);
    } else if (unchanged && chain4 && mapMask == 15) {
        group = 4;
        moved = ~0u;
    } else if (unchanged && oddEven && gc.oddEvenReads() && !(gc.readMapSelect & 2) && mapMask == 3) {
        group = 2;
        moved = planeBytes(3);
    } else {
        return false;
    }
    if (to % group || from % group || count % group) return false;
    uint32_t* cells = card.memory.planes.data();
    uint32_t changed = 0;
    for (uint32_t k = 0; k < count; k += group) changed |= storeCell(cells[to + k], moved, cells[from + k]);
    // The last cell read; only a copy onto itself writes it later, with what it held.
    card.memory.latch = cells[from + count - group];
    if (changed) {
        card.memory.markChanged(to, changed);
        card.memory.markChanged(to + count - group, changed);
    }
    return true;
}

}  // namespace

void hostCopyRun(uint32_t dst, uint32_t src, uint32_t count) {
    if (copyCells(dst, src, count)) return;
    for (uint32_t i = 0; i < count; ++i) hostWrite(dst + i, readByte(src + i, true));
}

void VideoMemory::clear() {
    if (touched)
        planes.fill(0);
    else
        mapForWriting(planes.data(), textModeOffsets * sizeof planes[0]);
    touched = false;
    latch = 0;
    clearDirty();
}

void VideoMemory::clearDirty() {
    dirtyLow.fill(planeSize);
    dirtyHigh.fill(0);
}

}  // namespace pc::vga
