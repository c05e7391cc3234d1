// The VGA CRT Controller (3D4h/3D5h, or 3B4h/3B5h with mono addressing): scan timing,
// display start, scan lines per character row, memory addressing, cursor and line compare.
#pragma once
#include <cstdint>

#include "pc/vga/vga_registers.h"

namespace pc::vga {

struct Crtc {
    static constexpr int registerCount = vgareg::crtc::count;

    uint8_t index = 0;
    // 00h Horizontal Total: character clocks per scan line minus 5.
    uint8_t horizontalTotal = 0;
    // 01h Horizontal Display End: displayed character clocks minus 1.
    uint8_t horizontalDisplayEnd = 0;
    // 02h Start Horizontal Blanking: character clock at which blanking begins.
    uint8_t horizontalBlankStart = 0;
    // 03h End Horizontal Blanking.
    //   bits 0-4 low five bits of the character clock at which blanking ends
    //   bits 5-6 display enable skew in character clocks (kept, not modelled)
    //   bit 7 compatible read: enables the vertical retrace registers for reading (always set)
    uint8_t horizontalBlankEnd = 0;
    // 04h Start Horizontal Retrace: character clock at which horizontal sync begins.
    uint8_t horizontalRetraceStart = 0;
    // 05h End Horizontal Retrace.
    //   bits 0-4 low five bits of the character clock at which horizontal sync ends
    //   bits 5-6 horizontal retrace skew (kept, not modelled)
    //   bit 7 bit 5 of End Horizontal Blanking
    uint8_t horizontalRetraceEnd = 0;
    // 06h Vertical Total: low eight bits of scan lines per frame minus 2.
    uint8_t verticalTotal = 0;
    // 07h Overflow: the high bits of the vertical counts.
    //   bit 0 vertical total bit 8
    //   bit 1 vertical display end bit 8
    //   bit 2 vertical retrace start bit 8
    //   bit 3 start vertical blanking bit 8
    //   bit 4 line compare bit 8 (writable even while the protect bit is set)
    //   bit 5 vertical total bit 9
    //   bit 6 vertical display end bit 9
    //   bit 7 vertical retrace start bit 9
    uint8_t overflow = 0;
    // 08h Preset Row Scan.
    //   bits 0-4 scan line of the first character row at which the frame starts (vertical panning)
    //   bits 5-6 byte panning: character clocks added to the start address
    uint8_t presetRowScan = 0;
    // 09h Maximum Scan Line.
    //   bits 0-4 scan lines per character row minus 1
    //   bit 5 start vertical blanking bit 9
    //   bit 6 line compare bit 9
    //   bit 7 scan doubling: every scan line is shown twice (200-line modes on 400 lines)
    uint8_t maximumScanLine = 0;
    // 0Ah Cursor Start.
    //   bits 0-4 first scan line of the cursor in the character row
    //   bit 5 cursor disable
    uint8_t cursorStart = 0;
    // 0Bh Cursor End.
    //   bits 0-4 last scan line of the cursor
    //   bits 5-6 cursor skew: character clocks the cursor is moved to the right
    uint8_t cursorEnd = 0;
    // 0Ch, 0Dh Start Address High and Low: memory address of the first character clock of the
    // frame, latched at the start of vertical retrace.
    uint8_t startAddressHigh = 0;
    uint8_t startAddressLow = 0;
    // 0Eh, 0Fh Cursor Location High and Low: memory address of the character under the cursor.
    uint8_t cursorLocationHigh = 0;
    uint8_t cursorLocationLow = 0;
    // 10h Vertical Retrace Start: low eight bits of the scan line at which vertical sync begins.
    uint8_t verticalRetraceStart = 0;
    // 11h Vertical Retrace End.
    //   bits 0-3 low four bits of the scan line at which vertical sync ends
    //   bit 4 clear vertical interrupt (kept, the interrupt is not wired)
    //   bit 5 disable vertical interrupt (kept)
    //   bit 6 memory bandwidth: 5 refresh cycles per line instead of 3 (kept)
    //   bit 7 protect: registers 00h-07h ignore writes, except bit 4 of 07h
    uint8_t verticalRetraceEnd = 0;
    // 12h Vertical Display End: low eight bits of the displayed scan lines minus 1.
    uint8_t verticalDisplayEnd = 0;
    // 13h Offset: half the memory address step from one character row to the next.
    uint8_t offset = 0;
    // 14h Underline Location.
    //   bits 0-4 scan line of the underline in the character row
    //   bit 5 count by 4: the memory address advances every fourth character clock
    //   bit 6 double-word addressing: the memory address is shifted left by two
    uint8_t underlineLocation = 0;
    // 15h Start Vertical Blanking: low eight bits of the scan line at which blanking begins.
    uint8_t verticalBlankStart = 0;
    // 16h End Vertical Blanking: low eight bits of the scan line at which blanking ends.
    uint8_t verticalBlankEnd = 0;
    // 17h CRTC Mode Control.
    //   bit 0 map display address 13: 0 = address bit 13 is the row scan counter's bit 0 (CGA)
    //   bit 1 map display address 14: 0 = address bit 14 is the row scan counter's bit 1 (Hercules)
    //   bit 2 divide scan line clock by 2 (vertical counts doubled; kept, not modelled)
    //   bit 3 count by 2: the memory address advances every second character clock
    //   bit 5 address wrap: in word mode, bit 15 (1) or bit 13 (0) of the address becomes bit 0
    //   bit 6 word/byte: 1 = byte addressing, 0 = word addressing (address shifted left by one)
    //   bit 7 sync enable: 0 holds the sync signals (kept, not modelled)
    uint8_t modeControl = 0;
    // 18h Line Compare: low eight bits of the scan line after which the memory address and the
    // row scan restart at 0 (the split screen).
    uint8_t lineCompare = 0;

    uint8_t& at(int registerIndex);
    uint8_t readData();
    // Returns whether the value changed (protected and unknown registers never change).
    bool writeData(uint8_t value);

    bool protect() const { return verticalRetraceEnd & 0x80; }
    int totalChars() const { return horizontalTotal + 5; }
    int displayChars() const { return horizontalDisplayEnd + 1; }
    int totalLines() const { return (verticalTotal | (overflow & 0x01) << 8 | (overflow & 0x20) << 4) + 2; }
    int displayLines() const {
        return (verticalDisplayEnd | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
    }
    int retraceStartLine() const {
        return verticalRetraceStart | (overflow & 0x04) << 6 | (overflow & 0x80) << 2;
    }
    int lineCompareLine() const {
        return lineCompare | (overflow & 0x10) << 4 | (maximumScanLine & 0x40) << 3;
    }
    int maxScanLine() const { return maximumScanLine & 0x1F; }
    bool scanDoubling() const { return maximumScanLine & 0x80; }
    uint16_t startAddress() const { return uint16_t(startAddressHigh << 8 | startAddressLow); }
    uint16_t cursorLocation() const { return uint16_t(cursorLocationHigh << 8 | cursorLocationLow); }
    bool cursorDisabled() const { return cursorStart & 0x20; }
    bool doubleWord() const { return underlineLocation & 0x40; }
    bool countBy4() const { return underlineLocation & 0x20; }
    bool byteMode() const { return modeControl & 0x40; }
    bool countBy2() const { return modeControl & 0x08; }
};

}  // namespace pc::vga
