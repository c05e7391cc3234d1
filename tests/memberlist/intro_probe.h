// Watching the intro run headless: a probe stands between the program and the VGA's
// DAC and status ports and the BIOS keyboard service, and records what the program did
// and what the screen held at the moments the tests ask about.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "memberlist/0195_gfx.h"
#include "memberlist/int10tst.h"
#include "memberlist/memberlist.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_dac.h"

namespace introtest {

constexpr int stepsPerChar = 8;
constexpr int waitsPerStep = 9;  // eight glyph rows, then the shift
constexpr int waitsPerChar = stepsPerChar * waitsPerStep;

struct SceneData {
    const uint8_t* palette;
    const uint8_t* upper;
    const uint8_t* lower;
    bool bottomBand;
};
inline const SceneData scenes[4] = {
    {intro::s95_2_pal, intro::s95_2_a, intro::s95_2_b, true},
    {intro::s95_3_pal, intro::s95_3_a, intro::s95_3_b, false},
    {intro::s95_4_pal, intro::s95_4_a, intro::s95_4_b, true},
    {intro::s95_5_pal, intro::s95_5_a, intro::s95_5_b, false},
};

// The whole 320 x 200 picture of a scene as the program copies it.
inline std::vector<uint8_t> scenePicture(int scene) {
    std::vector<uint8_t> p(64000);
    std::memcpy(p.data(), scenes[scene].upper, 32000);
    std::memcpy(p.data() + 32000, scenes[scene].lower, 32000);
    if (scene == 3) std::memset(p.data(), 0, 4800);  // scene 4 clears the rows above its band edge again
    return p;
}

inline std::vector<uint8_t> videoMemory() {
    std::vector<uint8_t> v(64000);
    pc::copyToHost(v.data(), pc::FarPtr{0xA000, 0}, 64000);
    return v;
}

inline std::vector<uint8_t> readDac() {
    std::vector<uint8_t> dac(768);
    pc::vga::writePort(0x3C7, 0);
    for (uint8_t& b : dac) b = pc::vga::readPort(0x3C9);
    return dac;
}

struct Snapshot {
    pc::Nanos at = 0;
    std::vector<uint8_t> dac;    // empty unless taken
    std::vector<uint8_t> video;  // A000:0000, 64000 bytes
    pc::vga::Frame frame;
};

struct Probe {
    // Per scene (0-3), in the order the program reaches them.
    int scenesStarted = 0;           // palette loads matching a scene's palette
    Snapshot afterPalette[4];        // the moment the last DAC byte of a scene is written
    Snapshot atKeyRead[4];           // when the scene's getch asks the BIOS for the key
    long nonZeroWaits[4] = {};       // status reads that ended a wait, i.e. pixel slots
    long statusReads[4] = {};
    pc::Nanos firstStepEnd[4] = {};  // time of the first and the last completed step
    pc::Nanos lastStepEnd[4] = {};
    int keyReads = 0;
    bool lowerHalfSeen[4] = {};      // a frame showed rows 100-199 of the scene's picture

    // A band picture at the start of character `bandAtChar` of scene `bandScene`.
    int bandScene = -1;
    long bandAtChar = -1;
    std::vector<uint8_t> band;  // rows as 320-byte lines, band rows only

    int currentScene() const { return scenesStarted - 1; }
};

inline Probe* probe = nullptr;
inline uint8_t shadowDac[768];
inline uint8_t shadowIndex = 0;
inline int shadowComponent = 0;
inline pc::Isr biosKeyboard = nullptr;

inline uint8_t probeRead(uint16_t port) {
    uint8_t value = pc::vga::readPort(port);
    int s = probe->currentScene();
    if (port == 0x3DA && s >= 0) {
        ++probe->statusReads[s];
        if (value != 0) {
            long n = ++probe->nonZeroWaits[s];
            if (n % waitsPerStep == 1 && n > 1) {
                if (probe->firstStepEnd[s] == 0) probe->firstStepEnd[s] = pc::now();
                probe->lastStepEnd[s] = pc::now();
            }
            if (s == probe->bandScene && n == probe->bandAtChar * waitsPerChar + 1) {
                bool bottom = scenes[s].bottomBand;
                int first = bottom ? 186 : 0, last = bottom ? 198 : 13;
                probe->band.resize(size_t(last - first + 1) * 320);
                pc::copyToHost(probe->band.data(), pc::FarPtr{0xA000, uint16_t(first * 320)},
                               uint32_t(probe->band.size()));
            }
        }
    }
    return value;
}

inline void probeWrite(uint16_t port, uint8_t value) {
    pc::vga::writePort(port, value);
    if (port == 0x3C8) {
        shadowIndex = value;
        shadowComponent = 0;
    } else if (port == 0x3C9) {
        shadowDac[shadowIndex * 3 + shadowComponent] = value;
        if (++shadowComponent == 3) {
            shadowComponent = 0;
            if (shadowIndex == 255 && probe->scenesStarted < 4 &&
                std::memcmp(shadowDac, scenes[probe->scenesStarted].palette, 768) == 0) {
                Snapshot& s = probe->afterPalette[probe->scenesStarted];
                s.at = pc::now();
                s.dac = readDac();
                s.frame = pc::vga::captureFrame();
                s.video = videoMemory();
                ++probe->scenesStarted;
            }
            ++shadowIndex;
        }
    }
}

// Interrupt 16h, function 00h or 10h: the program reads a key.
inline void probeKeyboard(pc::Regs& regs) {
    if ((regs.ah() == 0x00 || regs.ah() == 0x10) && probe->currentScene() >= 0 && probe->currentScene() < 4) {
        Snapshot& s = probe->atKeyRead[probe->currentScene()];
        if (s.video.empty()) {
            s.at = pc::now();
            s.video = videoMemory();
        }
        ++probe->keyReads;
    }
    biosKeyboard(regs);
}

// At every vertical retrace: does the frame show the lower half of the current scene's
// picture in its palette?
inline void probeRetrace() {
    if (!probe) return;
    int s = probe->currentScene();
    if (s < 0 || s > 3 || probe->lowerHalfSeen[s]) return;
    const pc::vga::Frame& frame = pc::vga::captureFrame();
    if (frame.width != 320 || frame.height != 200) return;
    const uint8_t* pal = scenes[s].palette;
    for (int i = 0; i < 32000; ++i) {
        uint8_t e = scenes[s].lower[i];
        uint32_t rgb = pc::vga::dacTo8Bit(pal[e * 3]) << 16 | pc::vga::dacTo8Bit(pal[e * 3 + 1]) << 8 |
                       pc::vga::dacTo8Bit(pal[e * 3 + 2]);
        if (frame.pixels[size_t(32000 + i)] != rgb) return;
    }
    probe->lowerHalfSeen[s] = true;
}

inline int probedMemberlist(int argc, char** argv) {
    std::memset(shadowDac, 0, sizeof shadowDac);
    shadowIndex = 0;
    shadowComponent = 0;
    pc::mapPorts(0x3C8, 0x3C9, probeRead, probeWrite);
    pc::mapPorts(0x3DA, 0x3DA, probeRead, probeWrite);
    biosKeyboard = pc::getVector(0x16);
    pc::setVector(0x16, probeKeyboard);
    pc::vga::setRetraceListener(probeRetrace);
    return intro::memberlistMain(argc, argv);
}

// Runs the intro under a script with the probe watching.
inline front::HeadlessResult runProbed(Probe& p, const std::string& script) {
    probe = &p;
    front::HeadlessOptions options;
    options.programName = "MEMBERLIST";
    options.script = script;
    front::HeadlessResult result = front::runHeadless(probedMemberlist, options);
    pc::vga::setRetraceListener(nullptr);
    probe = nullptr;
    return result;
}

inline front::HeadlessResult runPlain(const std::string& script) {
    front::HeadlessOptions options;
    options.programName = "MEMBERLIST";
    options.script = script;
    return front::runHeadless(intro::memberlistMain, options);
}

}  // namespace introtest
