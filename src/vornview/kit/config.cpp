// VORNVIEW.CFG: found in the current directory or along PATH, read once at start-up.
// Positional lines: comments (";") are skipped, the others counted, each value read at
// a fixed offset from the start of its line.
#include <cstring>

#include "pc/dos/dos.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"

namespace shell {
namespace {

constexpr const char* configName = "VORNVIEW.CFG";
constexpr uint16_t configBytes = 10000;
constexpr size_t nameBufferBytes = 80;

// Tries the current directory, then every element of PATH; returns the handle or 0.
uint16_t openConfig() {
    uint16_t handle = openReadOnly(configName);
    if (handle) return handle;
    const char* path = pc::dos::environment("PATH");
    if (!path) return 0;
    const char* element = path;
    for (;;) {
        const char* end = element;
        while (*end && *end != ';') ++end;
        size_t length = size_t(end - element);
        // An element too long for the 80-byte name buffer is skipped.
        if (length + 1 + std::strlen(configName) < nameBufferBytes) {
            char name[nameBufferBytes];
            std::memcpy(name, element, length);
            name[length] = '\\';
            std::strcpy(name + length + 1, configName);
            handle = openReadOnly(name);
            if (handle) return handle;
        }
        if (*end == 0) return 0;
        element = end + 1;
    }
}

// The value of a line starts at `offset`; a line that ends before it has an empty value
// (no read past the buffer or into the next line).
struct Line {
    const char* text;
    size_t length;  // up to, not including, the CR or LF that ends it

    char at(size_t offset) const { return offset < length ? text[offset] : '\r'; }
};

void copyMask(char* mask, const Line& line) {
    size_t n = 0;
    while (n < 12 && 6 + n < line.length) {
        mask[n] = line.text[6 + n];
        ++n;
    }
    mask[n] = 0;
}

int digitValue(char c, char last) { return (c >= '1' && c <= last) ? c - '1' : 0; }

// atoi on the rest of the line (leading blanks, optional sign, digits), in the 16-bit
// arithmetic of the DOS runtime.
uint16_t numberValue(const Line& line, size_t offset) {
    size_t i = offset;
    while (i < line.length && (line.text[i] == ' ' || line.text[i] == '\t' || line.text[i] == '\v' || line.text[i] == '\f')) ++i;
    bool negative = false;
    if (i < line.length && (line.text[i] == '-' || line.text[i] == '+')) negative = line.text[i++] == '-';
    uint16_t value = 0;
    for (; i < line.length && line.text[i] >= '0' && line.text[i] <= '9'; ++i) value = uint16_t(value * 10 + (line.text[i] - '0'));
    return negative ? uint16_t(-value) : value;
}

void applyLine(int count, const Line& line) {
    switch (count) {
    case 1: case 2: case 3: case 4:
        copyMask(settings.masks[count - 1], line);
        break;
    case 5: settings.resolution = uint8_t(digitValue(line.at(4), '6')); break;
    case 6: settings.displayMode = line.at(6) == 'N' ? Ansimation : Scrollback; break;
    case 7: settings.autoscroll = line.at(6) == 'F' ? 0 : 1; break;
    case 8:
        settings.speed = uint8_t(digitValue(line.at(6), '5'));
        settings.scrollDelay = speedToDelay(settings.speed);
        break;
    case 9: settings.colourOption = uint8_t(digitValue(line.at(6), '4')); break;
    case 10: settings.fiftyLineSwitch = line.at(8) == 'N' ? 1 : 0; break;
    case 11: settings.idleAnimation = line.at(8) == 'N' ? 1 : 0; break;
    case 12:
        if (settings.idleAnimation == 1) settings.idleDelay = numberValue(line, 7);
        break;
    default: break;
    }
}

}  // namespace

void loadConfig() {
    uint16_t handle = openConfig();
    if (!handle) return;
    auto* buffer = static_cast<char*>(pc::dos::heapAlloc(configBytes));
    if (!buffer) {
        closeFile(handle);
        return;
    }
    uint16_t size = readBytes(handle, configBytes, buffer);
    closeFile(handle);

    int count = 0;
    size_t position = 0;
    while (position < size && count < 12) {
        const char* start = buffer + position;
        size_t length = 0;
        while (position + length < size && start[length] != '\r' && start[length] != '\n') ++length;
        if (start[0] == 0x1A) break;
        if (start[0] != ';') applyLine(++count, Line{start, length});
        // The next line starts after the line feed that ends this one.
        position += length;
        while (position < size && buffer[position] != '\n') ++position;
        ++position;
    }
    pc::dos::heapFree(buffer);
}

}  // namespace shell
