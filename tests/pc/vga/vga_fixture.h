// A fixture for the VGA tests: only the clock, memory, ports and the VGA, nothing of the BIOS.
#pragma once
#include <gtest/gtest.h>

#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/core/ports.h"
#include "pc/vga/vga.h"
#include "vga_test_modes.h"

class VgaTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::resetMachine();
        pc::resetMemory();
        pc::vga::reset();
    }
    void TearDown() override { pc::vga::setRetraceListener(nullptr); }

    // Runs the clock to just after the next vertical retrace has begun (display values latched).
    static void waitRetrace() {
        while (pc::inp(0x3DA) & 0x08) pc::idleUntil(pc::vga::nextStatusChangeNs());
        while (!(pc::inp(0x3DA) & 0x08)) pc::idleUntil(pc::vga::nextStatusChangeNs());
    }
    static void waitFrames(int n) {
        for (int i = 0; i < n; ++i) waitRetrace();
    }
};
