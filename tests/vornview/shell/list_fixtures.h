// Helpers for the shell's tests: art files with SAUCE records, the text screen, and
// key words put into the BIOS keyboard buffer.
#pragma once
#include <string>

#include "pc/core/bios_data.h"
#include "pc/core/memory.h"

namespace shelltest {

// A 128-byte SAUCE00 record (title and author NUL-padded unless given full width).
inline std::string sauceRecord(const std::string& title, const std::string& author) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, title.size() < 35 ? title.size() : 35, title.substr(0, 35));
    r.replace(42, author.size() < 20 ? author.size() : 20, author.substr(0, 20));
    r[94] = 1;
    r[95] = 1;
    return r;
}

// A small ANSI picture followed by the end-of-file byte and a record.
inline std::string artFile(const std::string& title, const std::string& author) {
    return "\x1b[0;1;34mArt\x1b[0m\r\n\x1A" + sauceRecord(title, author);
}

// Characters of a row of the 80 x 25 text screen, from a 1-based column.
inline std::string screenText(int column, int row, int width) {
    std::string text;
    for (int i = 0; i < width; ++i)
        text += char(pc::inspectLinear(0xB8000 + uint32_t((row - 1) * 160 + (column - 1 + i) * 2)));
    return text;
}

inline uint8_t screenAttribute(int column, int row) {
    return pc::inspectLinear(0xB8000 + uint32_t((row - 1) * 160 + (column - 1) * 2 + 1));
}

// Puts a key word at the tail of the BIOS keyboard buffer, as interrupt 09h does.
inline void pushKey(uint16_t word) {
    uint16_t tail = pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= pc::bda::keyboardBufferEnd) next = pc::bda::keyboardBuffer;
    pc::pokew(pc::bda::segment, tail, word);
    pc::pokew(pc::bda::segment, pc::bda::keyboardTail, next);
}

inline bool keyboardEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

}  // namespace shelltest
