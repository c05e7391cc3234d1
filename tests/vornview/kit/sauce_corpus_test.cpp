// Real art files nobody here wrote: every one opens, and the list read and the viewers'
// check see exactly the SAUCE fields that the file's last 128 bytes hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/boot/boot.h"
#include "pc/dos/dos.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"

namespace {

namespace fs = std::filesystem;

// The host's own reading of a file's SAUCE record, taken with plain file streams rather than
// through the emulated DOS, so it serves as the expected value for every check below.
struct HostRecord {
    bool present = false;
    std::vector<uint8_t> bytes;  // the last 128 bytes
};

// Reads the whole file. Under 128 bytes, present stays false and bytes stays empty. Otherwise it
// keeps the last 128 bytes and counts a record only when they start with the exact five bytes
// "SAUCE"; the two version bytes after the id are not looked at.
HostRecord readHostRecord(const fs::path& file) {
    HostRecord r;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() < 128) return r;
    r.bytes.assign(all.end() - 128, all.end());
    r.present = std::memcmp(r.bytes.data(), "SAUCE", 5) == 0;
    return r;
}

class CorpusFolder : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusFolder, EveryFileOpensAndItsSauceFieldsMatchTheBytes) {
    const fs::path folder = fs::path(VV_CORPUS_DIR) / GetParam();
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    pc::BootConfig config;
    config.dos.drives = {{'C', folder.string()}};
    pc::boot(config);
    // Taken after boot, so any DOS memory that a header read or a check keeps shows up as a
    // smaller free block in the last expectation.
    const uint16_t freeBefore = pc::dos::largestFreeBlock();

    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = "C:\\" + entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        const HostRecord host = readHostRecord(entry.path());

        ASSERT_EQ(shell::readSauceHeader(name.c_str()), host.present ? 1 : 0);
        if (host.present) {
            // The offsets follow the record layout: the title sits at 7 for 35 bytes, after the
            // 5-byte id and the 2-byte version, and the author sits at 42 for 20 bytes.
            EXPECT_EQ(0, std::memcmp(shell::sauceTitle(), host.bytes.data() + 7, 35));
            EXPECT_EQ(0, std::memcmp(shell::sauceAuthor(), host.bytes.data() + 42, 20));
        }

        uint16_t handle = shell::openReadOnly(name.c_str());
        ASSERT_NE(handle, 0);
        shell::SauceHints hints;
        ASSERT_EQ(shell::readSauceHints(handle, hints), host.present ? 1 : 0);
        if (host.present) {
            EXPECT_EQ(hints.fileType, host.bytes[95]);
            EXPECT_EQ(hints.lineHint, host.bytes[102]);
            EXPECT_EQ(hints.commentFlags, host.bytes[104]);
        }
        // The check leaves the file at its start, ready for the picture.
        uint8_t first = 0;
        ASSERT_EQ(shell::readBytes(handle, 1, &first), 1);
        std::ifstream in(entry.path(), std::ios::binary);
        // Compared with the host file's first byte, which proves the check left the handle at
        // offset 0.
        EXPECT_EQ(first, uint8_t(in.get()));
        shell::closeFile(handle);
    }
    // An existing folder that holds no regular files fails here rather than passing with nothing
    // checked.
    EXPECT_GT(files, 0);
    EXPECT_EQ(pc::dos::largestFreeBlock(), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFolder, ::testing::Values("ansi", "rip", "bin", "xbin", "other"));

}  // namespace
