// The text display of binary-text pictures. Text memory is mapped at A000h as one 64 KB
// window and the CRTC Offset register makes one screen line exactly one picture row, so
// the whole picture (or, for big files, a window of rows from a line chain) sits in video
// memory and the CRTC start address, preset row scan and pixel panning move it.
#include "vornview/bin/text_display.h"

#include "pc/conio/conio.h"
#include "pc/core/memory.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/core/segments.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/scan_codes.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"
#include "vornview/bin/line_chain.h"
#include "vornview/bin/stop_guard.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"

namespace bin {

uint8_t heldLeft = 0, heldRight = 0, heldUp = 0, heldDown = 0;
uint8_t quitRequested = 0;
int16_t panVelocity = 0;
uint8_t panTick = 0, scrollTick = 0;
int16_t scrollVelocity = 0;
uint16_t textRows = 0;
uint16_t rowSteps = 0;
BinView binView;
pc::Isr savedKeyVector = nullptr;
uint8_t keyHookBusy = 0;

namespace {

constexpr uint16_t textWindow = pc::graphicsSegment;  // all of text memory, mapped as one 64 KB window
constexpr uint16_t singleBlockParagraphs = 0x0FFF;
constexpr uint16_t singleBlockBytes = 0xFFF0;  // 65520
constexpr uint8_t endOfFileMark = 0x1A;
constexpr uint8_t asciiAttribute = 0x07;
constexpr int16_t scrollLimit = 50;

using namespace pc::vgaport;
using namespace pc::vgareg;


// The chain's row at the top of the screen; 0 when the chain holds no complete row.
uint16_t topLine = 0;

void writeCrtc(uint8_t index, uint8_t value) {
    pc::outp(crtcIndex, index);
    pc::outp(crtcData, value);
}

// Waits on Input Status 1 until (status & mask) == wanted, idling to each change.
void waitStatus(uint8_t mask, uint8_t wanted) {
    while ((pc::inp(inputStatus1) & mask) != wanted) pc::idleUntil(pc::vga::nextStatusChangeNs(mask));
}

int16_t halveTowardZero(int16_t v) { return int16_t(v / 2); }

// Steps a speed toward zero on every second call; a zero speed is left alone.
void ease(int16_t& velocity, uint8_t& tick) {
    if (velocity == 0) return;
    if ((++tick & 1) == 0) velocity = int16_t(velocity > 0 ? velocity - 1 : velocity + 1);
}

void bounce(int16_t& velocity, uint8_t& tick) {
    velocity = halveTowardZero(velocity);
    if (velocity != 0) ease(velocity, tick);
}

// Copies one picture row into a row of video memory; under Ascii only the characters go,
// each in grey on black.
void copyRowToScreen(pc::FarPtr source, uint16_t row) {
    pc::FarPtr target{textWindow, uint16_t(row * binView.lineLength)};
    if (binView.colourOption != shell::ColourAscii) {
        pc::copyFar(target, source, binView.lineLength);
        return;
    }
    for (uint16_t cell = 0; cell < binView.width; ++cell) {
        pc::pokeb(target + uint16_t(2 * cell), pc::peekb(source + uint16_t(2 * cell)));
        pc::pokeb(target + uint16_t(2 * cell + 1), asciiAttribute);
    }
}

void moveScreenRow(uint16_t from, uint16_t to) {
    pc::copyFar({textWindow, uint16_t(to * binView.lineLength)}, {textWindow, uint16_t(from * binView.lineLength)},
                binView.lineLength);
}

void setUpTextMode() {
    pc::videoBios(0x0003);
    textRows = 25;
    rowSteps = 14;
    if (shell::settings.resolution == shell::Res80x50) {
        pc::videoBios(0x1202, 0x0030);
        pc::videoBios(0x0003);
        pc::videoBios(0x1112, 0x0000);
        textRows = 50;
        rowSteps = 7;
    }
    if (binView.colourOption == shell::ColourGray) pc::videoBios(0x101B, 0x0000, 256);
    writeCrtc(crtc::cursorStart, 0x14);  // line 20: below every cell
    if (binView.colourOption != shell::ColourNormal) pc::videoBios(0x1003, 0x0000);
    // Memory map 01b (A0000h, 64 KB) with odd/even chaining: all of text memory in one window.
    pc::outp(graphicsIndex, graphics::miscGraphics);
    pc::outp(graphicsData, 0x06);
    pc::fillFar({textWindow, 0}, 0, 0x10000);
    writeCrtc(crtc::offset, uint8_t(binView.lineLength / 4));
}

// Reads the start of the file into one 65520-byte block; true when the picture is there.
bool loadSingleBlock(uint16_t handle) {
    uint16_t segment = 0, largest = 0;
    if (pc::dos::allocate(singleBlockParagraphs, segment, largest) != pc::dos::ok) return false;
    uint16_t got = 0;
    if (pc::dos::readFar(handle, {segment, 0}, singleBlockBytes, got) != pc::dos::ok) got = 0;
    if (got == singleBlockBytes) {
        pc::dos::free(segment);
        shell::seekToStart(handle);
        return false;
    }
    binView.blockSegment = segment;
    binView.storage = SingleBlock;
    binView.lineCount = uint16_t(got / binView.lineLength);
    for (uint16_t line = 0; line < binView.lineCount; ++line) {
        pc::FarPtr source{segment, uint16_t(line * binView.lineLength)};
        if (pc::peekb(source) == endOfFileMark) break;
        copyRowToScreen(source, line);
    }
    return true;
}

void loadLineChain(uint16_t handle) {
    binView.storage = LineChain;
    binView.lineCount = buildLineChain(handle, binView.lineLength);
    topLine = binView.lineCount ? chainFirstLine() : 0;
    uint16_t line = topLine;
    for (uint16_t row = 0; row < textRows && line != 0; ++row, line = chainNext(line))
        copyRowToScreen({line, 0}, row);
}

// The line textRows below the top one, or 0 when the chain ends before it.
uint16_t lineBelowScreen() {
    uint16_t line = topLine;
    for (uint16_t i = 0; i < textRows && line != 0; ++i) line = chainNext(line);
    return line;
}

void scrollChain() {
    if (topLine == 0) return;
    if (heldUp && chainPrevious(topLine) != 0) {
        for (uint16_t row = uint16_t(textRows - 1); row > 0; --row) moveScreenRow(uint16_t(row - 1), row);
        topLine = chainPrevious(topLine);
        --binView.topRow;
        copyRowToScreen({topLine, 0}, 0);
    } else if (heldDown) {
        uint16_t below = lineBelowScreen();
        if (below == 0) return;
        for (uint16_t row = 1; row < textRows; ++row) moveScreenRow(row, uint16_t(row - 1));
        copyRowToScreen({below, 0}, uint16_t(textRows - 1));
        topLine = chainNext(topLine);
        ++binView.topRow;
    }
}

void moveHorizontally() {
    int32_t next = binView.x + panVelocity;
    if (next < 0 || next >= binView.maxPan)
        bounce(panVelocity, panTick);
    else
        binView.x = next;
}

void moveVertically() {
    if (scrollVelocity < 0) {
        if (binView.y < -int32_t(scrollVelocity))
            bounce(scrollVelocity, scrollTick);
        else
            binView.y += scrollVelocity;
        return;
    }
    if (binView.maxScroll == 0) {
        scrollVelocity = 0;
    } else if (binView.y + scrollVelocity > binView.maxScroll) {
        bounce(scrollVelocity, scrollTick);
    } else {
        binView.y += scrollVelocity;
    }
}

void steerHorizontally() {
    if (heldRight) {
        if ((++panTick & 1) == 0) ++panVelocity;
    } else if (heldLeft) {
        if ((++panTick & 1) == 0) --panVelocity;
    } else {
        ease(panVelocity, panTick);
    }
}

void steerVertically() {
    if (binView.storage == LineChain) {
        scrollChain();
        binView.y = 0;
        return;
    }
    if (heldUp) {
        if ((++scrollTick & 1) == 0 && scrollVelocity > -scrollLimit) --scrollVelocity;
    } else if (heldDown) {
        if ((++scrollTick & 1) == 0 && scrollVelocity < scrollLimit) ++scrollVelocity;
    } else {
        ease(scrollVelocity, scrollTick);
    }
}

void frameLoop() {
    binView.x = 0;
    binView.y = 0;
    for (;;) {
        moveHorizontally();
        moveVertically();
        int32_t start = binView.x / 8 + (binView.y / rowSteps) * binView.width;
        setDisplayStartPanned(uint16_t(start), uint8_t(binView.y % rowSteps), uint8_t(binView.x % 8));
        if (quitRequested == 1) return;
        steerHorizontally();
        steerVertically();
    }
}

void clearState() {
    heldLeft = heldRight = heldUp = heldDown = 0;
    quitRequested = 0;
    panVelocity = scrollVelocity = 0;
    panTick = scrollTick = 0;
    textRows = rowSteps = 0;
    keyHookBusy = 0;
}

// Everything the view took goes back, also after a view stopped half-way: the storage,
// the keyboard vector and buffer, and mode 03h, which resets the display start, panning,
// Offset register and memory map.
void endText() {
    // The keyboard goes back first: a key that comes while the storage is freed (a long
    // chain takes a while) goes to the BIOS, never to the view's flags cleared here.
    if (savedKeyVector != nullptr) {
        pc::dos::setVector(0x09, savedKeyVector);
        savedKeyVector = nullptr;
    }
    clearState();
    if (binView.blockSegment != 0) {
        pc::dos::free(binView.blockSegment);
        binView.blockSegment = 0;
    }
    freeLineChain(uint16_t(binView.lineLength + 4));
    topLine = 0;
    pc::videoBios(0x0003);
    // Emptied last: a key pressed during the mode set must not reach the shell either.
    shell::emptyKeyboardBuffer();
}

}  // namespace

void binKeyHook(pc::Regs& regs) {
    // One CPU cannot wait for an outer call of the hook to finish: a nested call (which
    // the interrupt controller never makes) would only pass the key on.
    if (keyHookBusy == 0) {
        keyHookBusy = 1;
        uint8_t code = pc::inp(pc::scan::keyboardData);
        bool isBreak = (code & pc::scan::breakBit) != 0;
        uint8_t make = uint8_t(code & ~pc::scan::breakBit);
        uint8_t* held = nullptr;
        switch (make) {
            case pc::scan::left: held = &heldLeft; break;
            case pc::scan::right: held = &heldRight; break;
            case pc::scan::up: held = &heldUp; break;
            case pc::scan::down: held = &heldDown; break;
            default: break;
        }
        if (held) {
            *held = isBreak ? 0 : 1;
            if (!isBreak) shell::emptyKeyboardBuffer();
        } else if (!isBreak && (make == pc::scan::esc || make == pc::scan::enter)) {
            quitRequested = 1;
            shell::emptyKeyboardBuffer();
        }
        keyHookBusy = 0;
    }
    if (savedKeyVector != nullptr)
        savedKeyVector(regs);
    else
        pc::outp(pc::pic::commandPort, pc::pic::endOfInterrupt);
}

void setDisplayStartPanned(uint16_t start, uint8_t presetRow, uint8_t pan) {
    pc::disable();
    waitStatus(displayDisabled, 0);
    writeCrtc(crtc::startAddressLow, uint8_t(start & 0xFF));
    writeCrtc(crtc::startAddressHigh, uint8_t(start >> 8));
    writeCrtc(crtc::presetRowScan, presetRow);
    pc::outp(attributeIndex, attribute::horizontalPanning | attributePaletteSource);  // the palette kept in use
    pc::outp(attributeIndex, pan);
    waitStatus(verticalRetrace, verticalRetrace);
    pc::enable();
    pc::poll();  // a key that came during the frame is taken now, as after STI
}

void showBinText(uint16_t handle, uint8_t halfWidth) {
    binView = BinView{};
    binView.lineLength = uint16_t(4 * halfWidth);
    binView.width = uint16_t(2 * halfWidth);
    binView.colourOption = shell::settings.colourOption;
    clearState();
    topLine = 0;
    // Without rows there is nothing to show or scroll (the caller never asks for that).
    if (binView.lineLength == 0) return;
    finishEvenIfStopped(
        [&] {
            setUpTextMode();
            if (!loadSingleBlock(handle)) loadLineChain(handle);
            binView.maxPan = (int32_t(binView.width) - 80) * 8;
            binView.maxScroll =
                binView.lineCount > textRows ? (int32_t(binView.lineCount) - textRows) * rowSteps : 0;
            savedKeyVector = pc::dos::getVector(0x09);
            pc::dos::setVector(0x09, binKeyHook);
            frameLoop();
        },
        endText);
    endText();
}

}  // namespace bin
