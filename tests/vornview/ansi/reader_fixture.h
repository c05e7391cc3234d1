// What the reader's and the viewer's tests share: a booted PC with the default settings,
// art files on drive C:, keys put into the BIOS buffer at virtual times, and the cells
// of the line store.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "support/test_machine.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"
#include "vornview/store/line_store.h"

namespace readertest {

constexpr uint16_t keyEsc = 0x011B;
constexpr uint16_t keyEnter = 0x1C0D;
constexpr uint16_t keySpace = 0x3920;
constexpr uint16_t keyUp = 0x4800;
constexpr uint16_t keyDown = 0x5000;
constexpr uint16_t keyPgUp = 0x4900;
constexpr uint16_t keyPgDn = 0x5100;
constexpr uint16_t keyA = 0x1E61;

inline std::string esc(const std::string& rest) { return "\x1b[" + rest; }

// A 128-byte SAUCE00 record with the three hint bytes the reader looks at.
inline std::string sauce(uint8_t fileType, uint8_t lineHint, uint8_t comments) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r[94] = 1;
    r[95] = char(fileType);
    r[102] = char(lineHint);
    r[104] = char(comments);
    return r;
}

// Puts a key word at the tail of the BIOS keyboard buffer, as interrupt 09h does.
inline void pushKey(uint16_t word) {
    uint16_t tail = pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= pc::bda::keyboardBufferEnd) next = pc::bda::keyboardBuffer;
    if (next == pc::peekw(pc::bda::segment, pc::bda::keyboardHead)) return;  // full
    pc::pokew(pc::bda::segment, tail, word);
    pc::pokew(pc::bda::segment, pc::bda::keyboardTail, next);
}

inline bool keyboardEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

// The line `index` lines below the first line of the store (0 when there is none).
inline uint16_t storeLine(int index) {
    uint16_t line = reader::firstLine;
    while (index-- > 0 && line) line = reader::nextSeg(line);
    return line;
}

inline std::pair<uint8_t, uint8_t> cell(int line, int column) {
    uint16_t seg = storeLine(line);
    if (!seg) return {0xEE, 0xEE};
    return {pc::peekb(seg, uint16_t(column * 2)), pc::peekb(seg, uint16_t(column * 2 + 1))};
}

// The characters of a stored line from a column, with 0 cells shown as '.'.
inline std::string lineText(int line, int column, int width) {
    std::string text;
    for (int i = 0; i < width; ++i) {
        char c = char(cell(line, column + i).first);
        text += c ? c : '.';
    }
    return text;
}

inline std::string screenText(int column, int row, int width) {
    std::string text;
    for (int i = 0; i < width; ++i)
        text += char(pc::inspectLinear(0xB8000 + uint32_t(row * 160 + (column + i) * 2)));
    return text;
}

inline uint8_t screenAttribute(int column, int row) {
    return pc::inspectLinear(0xB8000 + uint32_t(row * 160 + column * 2 + 1));
}

class ReaderTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        shell::resetSettings();
        reader::lineSize = reader::ansiLineSize;
        reader::firstLine = reader::currentLine = reader::lastLine = 0;
        reader::wideFlag = 0;
        reader::ansimationAborted = 0;
    }

    // The interpreter set up for a layout and mode, as the loader does.
    void setUp(uint8_t layout = 0, uint8_t mode = shell::Scrollback) {
        shell::settings.resolution = layout;
        shell::settings.displayMode = mode;
        ASSERT_EQ(reader::setUpReader(), 0);
    }

    // Interprets bytes as one block.
    int feed(const std::string& bytes) {
        return reader::interpretBlock(reinterpret_cast<const uint8_t*>(bytes.data()), uint16_t(bytes.size()));
    }

    // Runs an action at a virtual time from now (keys, samples of the screen).
    void at(pc::Nanos delay, std::function<void()> action) { pc::schedule(pc::now() + delay, std::move(action)); }
    void keyAt(pc::Nanos delay, uint16_t word) {
        at(delay, [word] { pushKey(word); });
    }

    uint16_t openArt(const std::string& name, const std::string& bytes) {
        folder.write(name, bytes);
        return shell::openReadOnly(("C:\\" + name).c_str());
    }
    // Opens the file and runs the reader on it.
    void readArt(const std::string& bytes, const std::string& name = "ART.ANS") {
        uint16_t handle = openArt(name, bytes);
        ASSERT_NE(handle, 0);
        reader::readTextArt(handle);
    }

    // The handle the next open gets: the same as before when nothing was left open.
    uint16_t nextHandle() {
        folder.write("PROBE.TXT", "x");
        uint16_t handle = shell::openReadOnly("C:\\PROBE.TXT");
        shell::closeFile(handle);
        return handle;
    }
};

}  // namespace readertest
