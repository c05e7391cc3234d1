// Test fixtures: a freshly booted PC per test, and a temporary host folder for drives.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc/boot/boot.h"
#include "pc/core/machine.h"

namespace testsupport {

// INT 10h with the given registers, as a program calls the video BIOS; returns them after.
inline pc::Regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc::intr(0x10, r);
    return r;
}

// A host folder under the system's temp area, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file (creating folders on the way) relative to the folder.
    void write(const std::string& relative, const std::string& bytes) const;
    void makeFolder(const std::string& relative) const;

private:
    std::string path_;
};

// Boots the PC before each test with drive C: on a fresh temporary folder.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { bootWith(defaultConfig()); }
    pc::BootConfig defaultConfig() const;
    void bootWith(const pc::BootConfig& config);

    TempFolder folder;
};

}  // namespace testsupport
