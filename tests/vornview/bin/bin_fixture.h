// Helpers for the binary-text viewer's tests: pictures and SAUCE records made on the host,
// keys held and released at virtual times through the keyboard controller, a watchdog that
// ends a view that would never end, and a record of what every vertical retrace latched.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_state.h"
#include "support/test_machine.h"
#include "vornview/bin/text_display.h"
#include "vornview/bin/view_bin.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"

namespace bintest {

// Cell (row, column) of the test pictures: columns 0 and 1 number the row (never 1Ah), the
// others hold letters; the colour changes with row and column, so any shift shows.
inline uint8_t cellChar(int row, int column) {
    if (column == 0) return uint8_t(0x80 + row % 128);
    if (column == 1) return uint8_t(0x80 + row / 128);
    return uint8_t('A' + (column + row) % 26);
}
inline uint8_t cellAttr(int row, int column) { return uint8_t(((row + column / 8) % 7 + 1) | ((column % 5) << 4)); }

inline std::string picture(int width, int lines) {
    std::string bytes;
    bytes.reserve(size_t(width) * size_t(lines) * 2);
    for (int r = 0; r < lines; ++r)
        for (int c = 0; c < width; ++c) {
            bytes += char(cellChar(r, c));
            bytes += char(cellAttr(r, c));
        }
    return bytes;
}

inline std::string sauce(uint8_t fileType, uint8_t comments = 0, uint8_t dataType = 5) {
    std::string record(128, '\0');
    std::memcpy(&record[0], "SAUCE00", 7);
    record[94] = char(dataType);
    record[95] = char(fileType);
    record[104] = char(comments);
    return record;
}

// What one vertical retrace latched, with the viewer's state at that moment.
struct FrameRecord {
    uint16_t start;
    uint8_t preset;
    uint8_t pan;
    int32_t x, y;
    int16_t panVelocity, scrollVelocity;
    uint8_t heldRight, heldDown;
};

inline std::vector<FrameRecord> frames;
inline bool recording = false;

inline void recordFrame() {
    if (!recording || bin::savedKeyVector == nullptr) return;
    const auto& l = pc::vga::card.latched;
    frames.push_back({l.startAddress, l.presetRowScan, l.pixelPanning, bin::binView.x, bin::binView.y, bin::panVelocity,
                      bin::scrollVelocity, bin::heldRight, bin::heldDown});
}

inline pc::keyboard::Key key(const char* name) { return *pc::keyboard::keyByName(name); }

struct Snapshot {
    pc::Isr int09;
    std::vector<pc::dos::arena::Block> arena;
    uint16_t largest;
    uint8_t offset, startHigh, startLow, preset, panning, memoryMap;
};

class BinTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        shell::resetSettings();
        frames.clear();
        recording = false;
        pc::vga::setRetraceListener(recordFrame);
    }
    void TearDown() override {
        recording = false;
        pc::vga::setRetraceListener(nullptr);
    }

    uint16_t openFile(const std::string& name, const std::string& bytes) {
        folder.write(name, bytes);
        uint16_t handle = shell::openReadOnly(("C:\\" + name).c_str());
        EXPECT_NE(handle, 0);
        return handle;
    }

    // Actions at virtual times from now.
    static void at(double ms, std::function<void()> action) {
        pc::schedule(pc::now() + pc::Nanos(ms * double(pc::nsPerMs)), std::move(action));
    }
    static void pressAt(double ms, const char* name) {
        auto k = key(name);
        at(ms, [k] { pc::keyboard::press(k); });
    }
    static void releaseAt(double ms, const char* name) {
        auto k = key(name);
        at(ms, [k] { pc::keyboard::release(k); });
    }
    static void keyAt(double ms, const char* name) {
        pressAt(ms, name);
        releaseAt(ms + 20, name);
    }
    // Types an answer into the width prompt, then Enter.
    static void typeAt(double ms, const std::string& text) {
        for (char c : text) {
            auto k = pc::keyboard::keyForCharacter(c);
            ASSERT_TRUE(k.has_value());
            auto kk = k->first;
            at(ms, [kk] { pc::keyboard::press(kk); });
            at(ms + 20, [kk] { pc::keyboard::release(kk); });
            ms += 40;
        }
        keyAt(ms, "Enter");
    }

    static Snapshot snapshot() {
        const auto& card = pc::vga::card;
        return {pc::getVector(0x09), pc::dos::arena::blocks(), pc::dos::largestFreeBlock(), card.crtc.offset,
                card.crtc.startAddressHigh, card.crtc.startAddressLow, card.crtc.presetRowScan,
                card.attribute.horizontalPanning, card.graphics.miscGraphics};
    }
    static void expectRestored(const Snapshot& before) {
        EXPECT_EQ(pc::getVector(0x09), before.int09) << "interrupt 09h vector";
        auto blocks = pc::dos::arena::blocks();
        ASSERT_EQ(blocks.size(), before.arena.size()) << "DOS blocks";
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].segment, before.arena[i].segment);
            EXPECT_EQ(blocks[i].paragraphs, before.arena[i].paragraphs);
            EXPECT_EQ(blocks[i].owner, before.arena[i].owner);
        }
        EXPECT_EQ(pc::dos::largestFreeBlock(), before.largest);
        EXPECT_EQ(pc::peekw(pc::bda::segment, pc::bda::keyboardHead), pc::peekw(pc::bda::segment, pc::bda::keyboardTail));
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 0x03);
        EXPECT_EQ(bin::heldLeft | bin::heldRight | bin::heldUp | bin::heldDown | bin::quitRequested, 0);
        EXPECT_EQ(bin::panVelocity, 0);
        EXPECT_EQ(bin::scrollVelocity, 0);
        EXPECT_EQ(bin::savedKeyVector, nullptr);
        const auto& card = pc::vga::card;
        EXPECT_EQ(card.crtc.offset, before.offset) << "Offset register";
        EXPECT_EQ(card.crtc.startAddressHigh, before.startHigh);
        EXPECT_EQ(card.crtc.startAddressLow, before.startLow);
        EXPECT_EQ(card.crtc.presetRowScan, before.preset);
        EXPECT_EQ(card.attribute.horizontalPanning, before.panning);
        EXPECT_EQ(card.graphics.miscGraphics, before.memoryMap) << "memory map";
    }

    // Runs the viewer on the handle; a view still running after `limitMs` of virtual time
    // fails the test.
    static void view(uint16_t handle, double limitMs = 60000) {
        bool watchdogFired = false;
        pc::EventId watchdog = pc::schedule(pc::now() + pc::Nanos(limitMs * double(pc::nsPerMs)), [&watchdogFired] {
            watchdogFired = true;
            pc::requestStop();
        });
        try {
            bin::viewBinFile(handle);
        } catch (const pc::ProgramStop&) {
            pc::clearStopRequest();
        }
        pc::cancel(watchdog);
        EXPECT_FALSE(watchdogFired) << "the view did not end";
    }

    // The handle was closed: the next open (of an existing DOS file, or of one made in the
    // test's folder) gets it again.
    void expectClosed(uint16_t handle, std::string existing = "") {
        if (existing.empty()) {
            folder.write("PROBE.TXT", "x");
            existing = "C:\\PROBE.TXT";
        }
        uint16_t again = shell::openReadOnly(existing.c_str());
        EXPECT_EQ(again, handle);
        shell::closeFile(again);
    }
};

}  // namespace bintest
