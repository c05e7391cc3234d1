// Test fixtures: a freshly booted PC per test, and a temporary host folder for drives.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc/boot.h"

namespace testsupport {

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
