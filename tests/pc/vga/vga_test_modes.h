// Standard VGA register tables for the VGA tests, and a loader that programs them through
// the ports in the order a video BIOS uses, so the VGA is tested without the BIOS code.
#pragma once
#include <cstdint>

#include "pc/core/ports.h"
#include "pc/video/bios_video_tables.h"

namespace vgatest {

// The video BIOS's own register tables, loaded here through the ports without the BIOS.
using ModeTable = pc::bios::VgaRegisters;
inline const ModeTable& mode03 = *pc::bios::findVideoMode(0x03, 400)->regs;  // 720 x 400 text, 70 Hz
inline const ModeTable& mode10 = *pc::bios::findVideoMode(0x10, 400)->regs;  // 640 x 350 x 16, 70 Hz
inline const ModeTable& mode12 = *pc::bios::findVideoMode(0x12, 400)->regs;  // 640 x 480 x 16, 60 Hz
inline const ModeTable& mode13 = *pc::bios::findVideoMode(0x13, 400)->regs;  // 320 x 200 x 256, 70 Hz

inline void writeIndexed(uint16_t port, uint8_t index, uint8_t value) {
    pc::outp(port, index);
    pc::outp(uint16_t(port + 1), value);
}

inline void writeAttribute(uint8_t index, uint8_t value) {
    pc::inp(0x3DA);
    pc::outp(0x3C0, index);
    pc::outp(0x3C0, value);
    pc::outp(0x3C0, 0x20);
}

inline void loadMode(const ModeTable& m) {
    writeIndexed(0x3C4, 0x00, 0x01);
    pc::outp(0x3C2, m.misc);
    for (uint8_t i = 1; i < 5; ++i) writeIndexed(0x3C4, i, m.seq[i]);
    writeIndexed(0x3C4, 0x00, m.seq[0]);
    writeIndexed(0x3D4, 0x11, uint8_t(m.crtc[0x11] & 0x7F));
    for (uint8_t i = 0; i < 25; ++i) writeIndexed(0x3D4, i, m.crtc[i]);
    for (uint8_t i = 0; i < 9; ++i) writeIndexed(0x3CE, i, m.gc[i]);
    pc::inp(0x3DA);
    for (uint8_t i = 0; i < 21; ++i) {
        pc::outp(0x3C0, i);
        pc::outp(0x3C0, m.attr[i]);
    }
    pc::outp(0x3C0, 0x20);
}

// Mode 13h with chain-4 off and byte addressing, as 256-colour "unchained" programs set it.
inline void loadUnchained() {
    loadMode(mode13);
    writeIndexed(0x3C4, 0x04, 0x06);
    writeIndexed(0x3D4, 0x14, 0x00);
    writeIndexed(0x3D4, 0x17, 0xE3);
}

// The 320 x 240 variant of the unchained mode: 480 lines at 60 Hz, each row twice.
inline void loadUnchained240() {
    loadUnchained();
    pc::outp(0x3C2, 0xE3);
    writeIndexed(0x3D4, 0x11, 0x2C);
    const uint8_t values[][2] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA},
                                 {0x11, 0xAC}, {0x12, 0xDF}, {0x15, 0xE7}, {0x16, 0x06}};
    for (auto& v : values) writeIndexed(0x3D4, v[0], v[1]);
}

// Sets DAC colour index to r, g, b (0-63 each).
inline void setDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::outp(0x3C8, index);
    pc::outp(0x3C9, r);
    pc::outp(0x3C9, g);
    pc::outp(0x3C9, b);
}

inline uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    auto eight = [](uint8_t v) { return uint32_t(v << 2 | v >> 4); };
    return eight(r) << 16 | eight(g) << 8 | eight(b);
}

}  // namespace vgatest
