// The VGA DAC (3C6h PEL mask, 3C7h read index and state, 3C8h write index, 3C9h data):
// 256 colours of three 6-bit components, loaded and read in three-byte cycles.
#pragma once
#include <cstdint>

namespace pc::vga {

struct Dac {
    // 256 entries of red, green, blue, each 0-63.
    uint8_t colours[256][3] = {};
    // PEL Mask (3C6h): ANDed with every pixel's index before the colour lookup.
    uint8_t pelMask = 0;  // FFh from the power-on load (the card starts at zero: vga.cpp)
    // Write index (3C8h) and the component (0 red, 1 green, 2 blue) the next 3C9h write fills.
    uint8_t writeIndex = 0;
    uint8_t writeComponent = 0;
    // A colour being written: it reaches the table with its third component.
    uint8_t pending[3] = {};
    // Read index (3C7h) and the component the next 3C9h read returns.
    uint8_t readIndex = 0;
    uint8_t readComponent = 0;
    // DAC state (3C7h read): 3 after a read index was set, 0 after a write index.
    uint8_t state = 0;

    void setReadIndex(uint8_t index);
    void setWriteIndex(uint8_t index);
    uint8_t readData();
    // Returns whether a colour of the table changed.
    bool writeData(uint8_t value);
};

// A 6-bit DAC component on an 8-bit screen: 0 -> 0, 63 -> 255, the top bits repeated below.
constexpr uint32_t dacTo8Bit(uint8_t component) {
    return uint32_t((component & 0x3F) << 2 | (component & 0x3F) >> 4);
}

}  // namespace pc::vga
