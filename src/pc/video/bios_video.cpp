// The video BIOS: INT 10h services over the VGA's ports and memory, keeping the BIOS
// data area as the IBM VGA BIOS does. Register values come from bios_video_tables.
#include "pc/video/bios_video.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/core/snapshot_parts.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"
#include "pc/video/bios_video_tables.h"
#include "pc/video/romfont.h"

namespace pc::bios {
namespace {

using namespace pc::vgaport;
using namespace pc::vgareg;

// BIOS data area bits.
constexpr uint8_t controlNoEmulation = 0x01;  // 0087h bit 0: cursor emulation off
constexpr uint8_t controlKeepMemory = 0x80;   // 0087h bit 7: last mode set kept memory
constexpr uint8_t flagVgaActive = 0x01;       // 0089h
constexpr uint8_t flagGreySumming = 0x02;
constexpr uint8_t flagNoPaletteLoad = 0x08;
constexpr uint8_t flag400Lines = 0x10;
constexpr uint8_t flag200Lines = 0x80;

constexpr uint16_t romAlternateOffset = 0x3800;  // an empty 9-dot replacement table

const VideoMode* activeMode = nullptr;

uint8_t bdaByte(uint16_t offset) { return peekb(bda::segment, offset); }
void setBdaByte(uint16_t offset, uint8_t value) { pokeb(bda::segment, offset, value); }
uint16_t bdaWord(uint16_t offset) { return peekw(bda::segment, offset); }
void setBdaWord(uint16_t offset, uint16_t value) { pokew(bda::segment, offset, value); }

void writeIndexed(uint16_t port, uint8_t index, uint8_t value) {
    outp(port, index);
    outp(uint16_t(port + 1), value);
}
uint8_t readIndexed(uint16_t port, uint8_t index) {
    outp(port, index);
    return inp(uint16_t(port + 1));
}
void writeSeq(uint8_t index, uint8_t value) { writeIndexed(sequencerIndex, index, value); }
void writeGc(uint8_t index, uint8_t value) { writeIndexed(graphicsIndex, index, value); }
void writeCrtc(uint8_t index, uint8_t value) { writeIndexed(crtcIndex, index, value); }
uint8_t readCrtc(uint8_t index) { return readIndexed(crtcIndex, index); }

// Attribute registers: the index byte carries the display-on bit, so palette writes
// (which need it clear) blank the screen until enableDisplay().
void writeAttr(uint8_t index, uint8_t value) {
    inp(inputStatus1);
    outp(attributeIndex, index);
    outp(attributeIndex, value);
}
uint8_t readAttr(uint8_t index) {
    inp(inputStatus1);
    outp(attributeIndex, index);
    uint8_t value = inp(attributeRead);
    inp(inputStatus1);
    return value;
}
void enableDisplay() {
    inp(inputStatus1);
    outp(attributeIndex, attributePaletteSource);
}

bool greySumming() { return bdaByte(bda::vgaFlags) & flagGreySumming; }

void writeDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, bool summing) {
    if (summing) red = green = blue = greyLevel(red, green, blue);
    outp(dacWriteIndex, index);
    outp(dacData, red & 0x3F);
    outp(dacData, green & 0x3F);
    outp(dacData, blue & 0x3F);
}

void readDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    outp(dacReadIndex, index);
    red = inp(dacData);
    green = inp(dacData);
    blue = inp(dacData);
}

uint16_t textScanLines() {
    uint8_t flags = bdaByte(bda::vgaFlags);
    if (flags & flag200Lines) return 200;
    return (flags & flag400Lines) ? 400 : 350;
}


void loadRegisters(const VgaRegisters& r) {
    // Attribute controller first: its index writes leave the display off until the end.
    for (uint8_t i = 0; i < r.attr.size(); ++i) writeAttr(i, r.attr[i]);
    writeSeq(sequencer::reset, 0x01);  // synchronous reset while the clock and memory mode change
    for (uint8_t i = 1; i < r.seq.size(); ++i) writeSeq(i, r.seq[i]);
    outp(miscOutputWrite, r.misc);
    writeSeq(sequencer::reset, r.seq[sequencer::reset]);
    // Lift the write protection of 00h-07h.
    writeCrtc(crtc::verticalRetraceEnd, r.crtc[crtc::verticalRetraceEnd] & 0x7F);
    for (uint8_t i = 0; i < r.crtc.size(); ++i) writeCrtc(i, r.crtc[i]);
    for (uint8_t i = 0; i < r.gc.size(); ++i) writeGc(i, r.gc[i]);
}

void loadDefaultDac(DefaultPalette palette) {
    const DacTable& dac = defaultDac(palette);
    bool summing = greySumming();
    outp(dacMask, 0xFF);
    outp(dacWriteIndex, 0);
    for (const auto& rgb : dac) {
        uint8_t r = rgb[0], g = rgb[1], b = rgb[2];
        if (summing) r = g = b = greyLevel(r, g, b);
        outp(dacData, r);
        outp(dacData, g);
        outp(dacData, b);
    }
}

void clearScreen(const VideoMode& m) {
    if (m.text) {
        // Blank cells, character then attribute, stored in one run (as 16K word writes would);
        // made by the compiler, so they are read from the program file and never written.
        static constexpr auto blanks = [] {
            std::array<uint8_t, 0x8000> cells{};
            for (size_t i = 0; i < cells.size(); i += 2) cells[i] = 0x20, cells[i + 1] = 0x07;
            return cells;
        }();
        copyFromHost(FarPtr{m.segment, 0}, blanks.data(), uint32_t(blanks.size()));
    } else {
        fillFar(FarPtr{m.segment, 0}, 0, 0x10000);
    }
}


uint16_t fontBlockOffset(uint8_t block) {
    block &= 7;
    return uint16_t(((block & 3) << 14) | ((block & 4) << 11));
}

// Loads glyphs (height bytes each) into character generator block `block` of plane 2,
// 32 bytes per character, with the VGA opened up for plane 2 as the BIOS does it.
void loadGlyphs(const uint8_t* glyphs, uint32_t count, uint16_t firstChar, uint8_t block, uint8_t height) {
    writeSeq(sequencer::mapMask, 0x04);        // writes to plane 2 only
    writeSeq(sequencer::memoryMode, 0x07);     // sequential addressing
    writeGc(graphics::readMapSelect, 0x02);    // reads from plane 2
    writeGc(graphics::graphicsMode, 0x00);     // write mode 0, no odd/even
    writeGc(graphics::miscGraphics, 0x04);     // A000h, 64 KB, text
    uint16_t base = fontBlockOffset(block);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t cell = uint16_t(base + (firstChar + i) * 32);
        copyFromHost(FarPtr{graphicsSegment, cell}, glyphs + i * height, height);
    }
    const VgaRegisters& r = *(activeMode ? activeMode : findVideoMode(0x03, 400))->regs;
    writeSeq(sequencer::mapMask, r.seq[sequencer::mapMask]);
    writeSeq(sequencer::memoryMode, r.seq[sequencer::memoryMode]);
    writeGc(graphics::readMapSelect, r.gc[graphics::readMapSelect]);
    writeGc(graphics::graphicsMode, r.gc[graphics::graphicsMode]);
    writeGc(graphics::miscGraphics, r.gc[graphics::miscGraphics]);
}

void setCursorShape(uint16_t shape);

// After a font load with AL bit 4: character height, rows, display end, underline,
// page size and cursor follow the new height, as the BIOS reprograms them.
void recalculateForFont(uint8_t height) {
    uint8_t oldHeight = std::max<uint8_t>(1, bdaByte(bda::charHeight));
    unsigned lines = (bdaByte(bda::screenRowsMinus1) + 1u) * oldHeight;
    unsigned rows = std::max(1u, lines / height);
    bool doubleScan = activeMode && activeMode->text && activeMode->scanLines == 200;
    writeCrtc(crtc::maximumScanLine, uint8_t((readCrtc(crtc::maximumScanLine) & 0xE0) | (height - 1)));
    writeCrtc(crtc::verticalDisplayEnd, uint8_t(rows * height * (doubleScan ? 2 : 1) - 1));
    // The underline location gets the height itself, one line below the cell (a quirk
    // of the IBM BIOS that keeps blue text from being underlined in colour modes).
    writeCrtc(crtc::underlineLocation, uint8_t((readCrtc(crtc::underlineLocation) & 0xE0) | (height & 0x1F)));
    uint8_t columns = bdaByte(bda::screenColumns);
    setBdaByte(bda::screenRowsMinus1, uint8_t(rows - 1));
    setBdaWord(bda::charHeight, height);
    setBdaWord(bda::videoPageSize, uint16_t(rows * columns * 2 + 0x100));  // the BIOS adds 256 here
    // The cursor: an underline on the cell's last two lines, one higher in cells of 14 and more.
    uint8_t bottom = height >= 14 ? uint8_t(height - 1) : height;
    setCursorShape(uint16_t(((bottom >= 2 ? bottom - 2 : 0) << 8) | (bottom >= 1 ? bottom - 1 : 0)));
}

void loadRomFont(uint8_t height, uint8_t block, bool recalculate) {
    loadGlyphs(romfont::glyph(height, 0), 256, 0, block, height);
    if (recalculate) recalculateForFont(height);
}


// CGA software gives cursor shapes for 8-line cells; with emulation on, the BIOS moves
// them to the current cell height: underlines to the bottom, blocks to full or half.
void emulateCursor(int& start, int& end, int charHeight) {
    int last = std::max(0, charHeight - 1);
    if (end < start) {
        if (end != 0) {
            start = end;
            end = last;
        }
        return;
    }
    if (end <= 3) return;
    if (start + 2 < end) {
        if (start > 2) start = (last + 1) / 2;
        end = last;
    } else {
        start = last - (end - start);
        end = last;
        if (last > 12) {
            --start;
            --end;
        }
    }
    start = std::max(0, start);
    end = std::max(0, end);
}

void setCursorShape(uint16_t shape) {
    setBdaWord(bda::cursorShape, shape);
    int start = shape >> 8, end = shape & 0xFF;
    // Shapes with bits 5-7 set (bit 5 of the start: no cursor) are not emulated.
    if (!((start | end) & 0xE0) && !(bdaByte(bda::videoControl) & controlNoEmulation))
        emulateCursor(start, end, bdaByte(bda::charHeight));
    writeCrtc(crtc::cursorStart, uint8_t(start & 0x3F));
    writeCrtc(crtc::cursorEnd, uint8_t(end & 0x1F));
}

void programCursorAddress(uint8_t row, uint8_t column) {
    uint16_t address = uint16_t(bdaWord(bda::videoPageOffset) / 2 + row * bdaByte(bda::screenColumns) + column);
    writeCrtc(crtc::cursorLocationHigh, uint8_t(address >> 8));
    writeCrtc(crtc::cursorLocationLow, uint8_t(address & 0xFF));
}

// Pages 0-7 only: a larger number would index past the cursor table in the BDA.
void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    if (page > 7) return;
    setBdaWord(uint16_t(bda::cursorPositions + page * 2), uint16_t((row << 8) | column));
    if (page == bdaByte(bda::activePage)) programCursorAddress(row, column);
}

void selectPage(uint8_t page) {
    if (!activeMode || !activeMode->text || page > 7) return;
    uint16_t offset = uint16_t(page * bdaWord(bda::videoPageSize));
    setBdaByte(bda::activePage, page);
    setBdaWord(bda::videoPageOffset, offset);
    writeCrtc(crtc::startAddressHigh, uint8_t((offset / 2) >> 8));
    writeCrtc(crtc::startAddressLow, uint8_t((offset / 2) & 0xFF));
    uint16_t position = bdaWord(uint16_t(bda::cursorPositions + page * 2));
    programCursorAddress(uint8_t(position >> 8), uint8_t(position & 0xFF));
}

bool setMode(uint8_t request) {
    const VideoMode* m = findVideoMode(request & 0x7F, textScanLines());
    if (!m) return false;
    bool keep = request & 0x80;
    activeMode = m;

    setBdaByte(bda::videoMode, m->number);
    setBdaWord(bda::screenColumns, m->columns);
    setBdaWord(bda::videoPageSize, m->pageSize);
    setBdaWord(bda::videoPageOffset, 0);
    for (uint16_t page = 0; page < 8; ++page) setBdaWord(uint16_t(bda::cursorPositions + page * 2), 0);
    setBdaWord(bda::cursorShape, 0x0607);
    setBdaByte(bda::activePage, 0);
    setBdaWord(bda::crtcBase, crtcIndex);
    setBdaByte(bda::modeControl, m->modeControl);
    setBdaByte(bda::palette, 0x30);
    setBdaByte(bda::screenRowsMinus1, m->rowsMinus1);
    setBdaWord(bda::charHeight, m->charHeight);
    setBdaByte(bda::videoControl, uint8_t((bdaByte(bda::videoControl) & ~controlKeepMemory) | (keep ? controlKeepMemory : 0)));
    setBdaByte(bda::vgaFlags, uint8_t(bdaByte(bda::vgaFlags) | flagVgaActive));

    loadRegisters(*m->regs);
    if (!(bdaByte(bda::vgaFlags) & flagNoPaletteLoad)) loadDefaultDac(m->palette);
    if (!keep) clearScreen(*m);
    if (m->text) loadRomFont(m->charHeight, 0, false);
    enableDisplay();
    return true;
}


// DAC counts above 256 would only go round the DAC again; they are cut to 256.
uint32_t dacCount(uint16_t cx) { return std::min<uint32_t>(cx, 256); }

void paletteService(Regs& r) {
    FarPtr table{r.es, r.dx};
    switch (r.al()) {
    case 0x00:  // one palette register (or attribute register up to 14h)
        if (r.bl() < attribute::count) {
            writeAttr(r.bl(), r.bh());
            enableDisplay();
        }
        break;
    case 0x01:  // overscan colour
        writeAttr(attribute::overscan | attributePaletteSource, r.bh());
        break;
    case 0x02:  // 16 palette registers and the overscan colour from ES:DX
        for (uint8_t i = 0; i < attribute::paletteCount; ++i) writeAttr(i, peekb(table + i));
        writeAttr(attribute::overscan, peekb(table + 16));
        enableDisplay();
        break;
    case 0x03: {  // blink (BL=1) or bright backgrounds (BL=0): attribute mode control bit 3
        uint8_t control = readAttr(attribute::modeControl | attributePaletteSource);
        bool blink = r.bl() != 0;
        writeAttr(attribute::modeControl | attributePaletteSource, uint8_t(blink ? control | 0x08 : control & ~0x08));
        uint8_t mode = bdaByte(bda::modeControl);
        setBdaByte(bda::modeControl, uint8_t(blink ? mode | 0x20 : mode & ~0x20));
        break;
    }
    case 0x07:
        if (r.bl() < attribute::count) r.setBh(readAttr(uint8_t(r.bl() | attributePaletteSource)));
        break;
    case 0x08:
        r.setBh(readAttr(attribute::overscan | attributePaletteSource));
        break;
    case 0x09:
        for (uint8_t i = 0; i < attribute::paletteCount; ++i)
            pokeb(table + i, readAttr(uint8_t(i | attributePaletteSource)));
        pokeb(table + 16, readAttr(attribute::overscan | attributePaletteSource));
        break;
    case 0x10:  // one DAC register: DH red, CH green, CL blue
        writeDacEntry(r.bl(), r.dh(), r.ch(), r.cl(), greySumming());
        break;
    case 0x12: {  // CX DAC registers from BX, three bytes each at ES:DX
        bool summing = greySumming();
        for (uint32_t i = 0; i < dacCount(r.cx); ++i) {
            FarPtr rgb = table + uint16_t(i * 3);
            writeDacEntry(uint8_t(r.bx + i), peekb(rgb), peekb(rgb + 1), peekb(rgb + 2), summing);
        }
        break;
    }
    case 0x15: {
        uint8_t red, green, blue;
        readDacEntry(r.bl(), red, green, blue);
        r.setDh(red);
        r.setCh(green);
        r.setCl(blue);
        break;
    }
    case 0x17:
        for (uint32_t i = 0; i < dacCount(r.cx); ++i) {
            uint8_t red, green, blue;
            readDacEntry(uint8_t(r.bx + i), red, green, blue);
            FarPtr rgb = table + uint16_t(i * 3);
            pokeb(rgb, red);
            pokeb(rgb + 1, green);
            pokeb(rgb + 2, blue);
        }
        break;
    case 0x18:
        outp(dacMask, r.bl());
        break;
    case 0x19:
        r.setBl(inp(dacMask));
        break;
    case 0x1B:  // sum CX DAC registers from BX to grey
        for (uint32_t i = 0; i < dacCount(r.cx); ++i) {
            uint8_t index = uint8_t(r.bx + i), red, green, blue;
            readDacEntry(index, red, green, blue);
            writeDacEntry(index, red, green, blue, true);
        }
        break;
    default:
        break;
    }
}


// User fonts of more than 2048 characters would only overwrite the 64 KB plane again.
void loadUserFont(const Regs& r, bool recalculate) {
    uint8_t height = std::min<uint8_t>(r.bh(), 32);
    if (height == 0) return;
    uint32_t count = std::min<uint32_t>(r.cx, 2048);
    std::vector<uint8_t> glyphs(count * height);
    copyToHost(glyphs.data(), FarPtr{r.es, r.bp}, uint32_t(glyphs.size()));
    loadGlyphs(glyphs.data(), count, r.dx, r.bl(), height);
    if (recalculate) recalculateForFont(height);
}

void fontInformation(Regs& r) {
    uint16_t offset;
    switch (r.bh()) {
    case 0x00: offset = romFont8x8Offset + 128 * 8; break;  // the INT 1Fh table
    case 0x01: {  // the INT 43h table: the font of the current graphics mode
        uint8_t height = activeMode ? activeMode->charHeight : 16;
        offset = height == 8 ? romFont8x8Offset : height == 14 ? romFont8x14Offset : romFont8x16Offset;
        break;
    }
    case 0x02: offset = romFont8x14Offset; break;
    case 0x03: offset = romFont8x8Offset; break;
    case 0x04: offset = romFont8x8Offset + 128 * 8; break;
    case 0x05: offset = romAlternateOffset; break;
    case 0x06: offset = romFont8x16Offset; break;
    case 0x07: offset = romAlternateOffset; break;
    default: return;
    }
    r.es = videoRomSegment;
    r.bp = offset;
    r.cx = bdaWord(bda::charHeight);
    r.setDl(bdaByte(bda::screenRowsMinus1));
}

void fontService(Regs& r) {
    switch (r.al()) {
    case 0x00: loadUserFont(r, false); break;
    case 0x10: loadUserFont(r, true); break;
    case 0x01: loadRomFont(14, r.bl(), false); break;
    case 0x11: loadRomFont(14, r.bl(), true); break;
    case 0x02: loadRomFont(8, r.bl(), false); break;
    case 0x12: loadRomFont(8, r.bl(), true); break;
    case 0x04: loadRomFont(16, r.bl(), false); break;
    case 0x14: loadRomFont(16, r.bl(), true); break;
    case 0x03: writeSeq(sequencer::characterMapSelect, r.bl()); break;
    case 0x30: fontInformation(r); break;
    default: break;
    }
}


void setFlag(uint16_t offset, uint8_t bit, bool on) {
    uint8_t value = bdaByte(offset);
    setBdaByte(offset, uint8_t(on ? value | bit : value & ~bit));
}

void alternateSelect(Regs& r) {
    switch (r.bl()) {
    case 0x10: {  // EGA information
        uint8_t switches = bdaByte(bda::videoSwitches);
        r.setBh(bdaWord(bda::crtcBase) == crtcIndexMono ? 1 : 0);
        r.setBl(0x03);  // 256 KB
        r.setCh(uint8_t(switches >> 4));
        r.setCl(uint8_t(switches & 0x0F));
        break;
    }
    case 0x30: {  // scan lines of the next text mode set
        if (r.al() > 2) break;
        uint8_t flags = uint8_t(bdaByte(bda::vgaFlags) & ~(flag200Lines | flag400Lines));
        if (r.al() == 0) flags |= flag200Lines;
        if (r.al() == 2) flags |= flag400Lines;
        setBdaByte(bda::vgaFlags, flags);
        r.setAl(0x12);
        break;
    }
    case 0x31:  // default palette loading on mode sets: AL=0 on, 1 off
        if (r.al() > 1) break;
        setFlag(bda::vgaFlags, flagNoPaletteLoad, r.al() == 1);
        r.setAl(0x12);
        break;
    case 0x33:  // grey-scale summing: AL=0 on, 1 off
        if (r.al() > 1) break;
        setFlag(bda::vgaFlags, flagGreySumming, r.al() == 0);
        r.setAl(0x12);
        break;
    case 0x34:  // cursor emulation: AL=0 on, 1 off
        if (r.al() > 1) break;
        setFlag(bda::videoControl, controlNoEmulation, r.al() == 1);
        r.setAl(0x12);
        break;
    default:
        break;
    }
}

void videoInterrupt(Regs& r) {
    switch (r.ah()) {
    case 0x00: setMode(r.al()); break;
    case 0x01: setCursorShape(r.cx); break;
    case 0x02: setCursorPosition(r.bh(), r.dh(), r.dl()); break;
    case 0x03:
        if (r.bh() > 7) break;
        r.dx = bdaWord(uint16_t(bda::cursorPositions + r.bh() * 2));
        r.cx = bdaWord(bda::cursorShape);
        break;
    case 0x05: selectPage(r.al()); break;
    case 0x0F:
        r.setAl(uint8_t(bdaByte(bda::videoMode) | (bdaByte(bda::videoControl) & controlKeepMemory)));
        r.setAh(bdaByte(bda::screenColumns));
        r.setBh(bdaByte(bda::activePage));
        break;
    case 0x10: paletteService(r); break;
    case 0x11: fontService(r); break;
    case 0x12: alternateSelect(r); break;
    case 0x1A:  // display combination: a VGA with a colour display
        if (r.al() == 0x00) r.bx = 0x0008;
        if (r.al() <= 0x01) r.setAl(0x1A);
        break;
    default:
        break;
    }
}

}  // namespace

uint8_t greyLevel(uint8_t red, uint8_t green, uint8_t blue) {
    return uint8_t((30 * (red & 0x3F) + 59 * (green & 0x3F) + 11 * (blue & 0x3F) + 50) / 100);
}

void installVideo() {
    activeMode = nullptr;
    setVector(0x10, videoInterrupt);
    setBdaByte(bda::videoControl, 0x60);   // 256 KB, cursor emulation on
    setBdaByte(bda::videoSwitches, 0xF9);  // a colour display on a VGA
    setBdaByte(bda::vgaFlags, 0x51);       // VGA active, 400-line text, display switching
    // The ROM: its signature and the three fonts where AX=1130h points.
    pokeb(videoRomSegment, 0, 0x55);
    pokeb(videoRomSegment, 1, 0xAA);
    pokeb(videoRomSegment, 2, 0x40);
    copyFromHost(FarPtr{videoRomSegment, romFont8x16Offset}, romfont::font8x16, sizeof romfont::font8x16);
    copyFromHost(FarPtr{videoRomSegment, romFont8x14Offset}, romfont::font8x14, sizeof romfont::font8x14);
    copyFromHost(FarPtr{videoRomSegment, romFont8x8Offset}, romfont::font8x8, sizeof romfont::font8x8);
    pokeb(videoRomSegment, romAlternateOffset, 0);
}

void setVideoMode(uint8_t mode) { setMode(mode); }

std::any saveVideo() { return activeMode; }
void restoreVideo(const std::any& saved) { activeMode = std::any_cast<const VideoMode*>(saved); }

}  // namespace pc::bios
