// SAUCE records: the list's header read, the viewers' check and the file helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/dos/dos.h"
#include "support/test_machine.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/sauce.h"

namespace {

// A 128-byte SAUCE00 record with the given fields.
std::string record(const std::string& title, const std::string& author, uint8_t fileType = 1, uint8_t lineHint = 0,
                   uint8_t comments = 0, const std::string& version = "00") {
    // Starts from 128 NUL bytes, so unset fields and the padding after short texts stay zero. Each
    // replace swaps equal lengths, so the string stays 128 bytes while the texts fit their fields.
    // Byte 94 is always 1; bytes 95, 102 and 104 take the file type, line hint and comment flags
    // that the viewers' check reports.
    std::string r(128, '\0');
    r.replace(0, 5, "SAUCE");
    r.replace(5, 2, version);
    r.replace(7, title.size(), title);
    r.replace(42, author.size(), author);
    r[94] = 1;
    r[95] = char(fileType);
    r[102] = char(lineHint);
    r[104] = char(comments);
    return r;
}

// Pads with spaces to the field width; for example, padded("Vorn", 20) gives "Vorn" followed by 16
// spaces.
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

class SauceTest : public testsupport::MachineTest {
protected:
    // Rewrites ART.ANS on every call, so each case reads only its own bytes.
    int header(const std::string& bytes) {
        folder.write("ART.ANS", bytes);
        return shell::readSauceHeader("C:\\ART.ANS");
    }
    // Copies the full field width, because a title or author that fills its field carries no NUL.
    std::string title() const { return std::string(shell::sauceTitle(), 35); }
    std::string author() const { return std::string(shell::sauceAuthor(), 20); }
};

TEST_F(SauceTest, HeaderOfAnArtFile) {
    // The ANSI data and the 1Ah mark in front of the record show that the record is found at the
    // file's end, not at its start.
    ASSERT_EQ(header("\x1b[0mHello\r\n\x1A" + record(padded("Sunset", 35), padded("Vorn", 20))), 1);
    EXPECT_EQ(title(), padded("Sunset", 35));
    EXPECT_EQ(author(), padded("Vorn", 20));
}

struct HeaderCase {
    const char* what;
    std::string bytes;
    int want;
};

TEST_F(SauceTest, HeaderEdgeCases) {
    const std::string r = record(padded("T", 35), padded("A", 20));
    // A record counts only when it fills exactly the last 128 bytes and has the upper-case id. One
    // extra trailing byte and one byte short both miss, while the version bytes may hold anything.
    const HeaderCase cases[] = {
        {"a file that is only a record", r, 1},
        {"a record behind data", std::string(300, 'x') + r, 1},
        {"any version bytes", record("T", "A", 1, 0, 0, "\xff\x01"), 1},
        {"a record 1 byte from the end", r + "\x1A", 0},
        {"a record 1 byte short", r.substr(0, 127), 0},
        {"a short file starting with SAUCE", r.substr(0, 100), 0},
        {"a 62-byte file", r.substr(0, 62), 0},
        {"an empty file", "", 0},
        {"a wrong id", "SAUCF" + r.substr(5), 0},
        {"a lower-case id", "sauce" + r.substr(5), 0},
    };
    for (const HeaderCase& c : cases) EXPECT_EQ(header(c.bytes), c.want) << c.what;
}

TEST_F(SauceTest, TitleFields) {
    ASSERT_EQ(header(record(std::string(35, ' '), std::string(20, ' '))), 1);
    EXPECT_EQ(title(), std::string(35, ' '));
    std::string full(35, 'W');
    // "Somebody" is 8 bytes long, so byte 8 of the author field keeps the record's zero fill.
    ASSERT_EQ(header(record(full, "Somebody")), 1);
    EXPECT_EQ(title(), full);
    EXPECT_EQ(std::string(shell::sauceAuthor(), 8), "Somebody");
    EXPECT_EQ(shell::sauceAuthor()[8], '\0');  // NUL padding as stored
}

TEST_F(SauceTest, MissingFileHasNoRecord) {
    EXPECT_EQ(shell::readSauceHeader("C:\\NONE.ANS"), 0);
    // Q: is not a mapped drive, and the read still answers 0.
    EXPECT_EQ(shell::readSauceHeader("Q:\\NONE.ANS"), 0);
}

TEST_F(SauceTest, HeaderReadLeavesNoHandleOpen) {
    folder.write("ART.ANS", record("T", "A"));
    // A header read that left its handle open would use up the handle table over 100 reads. The
    // next open then getting handle 5, the first after DOS's five standard handles, shows that
    // every read closed its file.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(shell::readSauceHeader("C:\\ART.ANS"), 1) << i;
    EXPECT_EQ(shell::readSauceHeader("C:\\NOPE.ANS"), 0);
    // Handles are all free again: the next open gets the first one.
    uint16_t handle = shell::openReadOnly("C:\\ART.ANS");
    EXPECT_EQ(handle, 5);
    shell::closeFile(handle);
}

TEST_F(SauceTest, ViewersCheckTakesTheHintsAndRewinds) {
    std::string data = "\x1b[1;31mRED\x1A";
    // The record carries file type 2, line hint 50 and comment flags 1, the values checked below.
    folder.write("ART.ANS", data + record("T", "A", 2, 50, 1));
    uint16_t handle = shell::openReadOnly("C:\\ART.ANS");
    ASSERT_NE(handle, 0);
    shell::SauceHints hints;
    EXPECT_EQ(shell::readSauceHints(handle, hints), 1);
    EXPECT_EQ(hints.fileType, 2);
    EXPECT_EQ(hints.lineHint, 50);
    EXPECT_EQ(hints.commentFlags, 1);
    char first[4] = {};
    // Reading three bytes afterwards yields the file's first three, which shows the check rewound
    // to offset 0.
    EXPECT_EQ(shell::readBytes(handle, 3, first), 3);
    EXPECT_STREQ(first, "\x1b[1");
    shell::closeFile(handle);
}

TEST_F(SauceTest, ViewersCheckWithoutRecord) {
    folder.write("SHORT.ANS", "SAUCE but short");
    uint16_t handle = shell::openReadOnly("C:\\SHORT.ANS");
    ASSERT_NE(handle, 0);
    shell::SauceHints hints;
    // The 15-byte file is shorter than a record even though it starts with SAUCE, so the check
    // reports no record and still leaves the file at its start.
    EXPECT_EQ(shell::readSauceHints(handle, hints), 0);
    EXPECT_EQ(hints.fileType, 0);
    char first[6] = {};
    EXPECT_EQ(shell::readBytes(handle, 5, first), 5);
    EXPECT_STREQ(first, "SAUCE");
    shell::closeFile(handle);
}

TEST_F(SauceTest, FileHelpers) {
    folder.write("DATA.BIN", "0123456789");
    EXPECT_EQ(shell::openReadOnly("C:\\MISSING.BIN"), 0);
    uint16_t handle = shell::openReadOnly("C:\\DATA.BIN");
    ASSERT_NE(handle, 0);
    char buffer[8] = {};
    EXPECT_EQ(shell::readBytes(handle, 4, buffer), 4);
    EXPECT_STREQ(buffer, "0123");
    // After reading 4 bytes the position is 4; stepping back 2 makes the next read start at "2".
    shell::seekBack(handle, 2);
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(shell::readBytes(handle, 7, buffer), 7);
    EXPECT_STREQ(buffer, "2345678");
    // A 10-byte file has no room for a 128-byte record, so the seek answers 0 and the read after
    // it gets nothing.
    EXPECT_EQ(shell::seekToSauce(handle), 0);  // shorter than a record
    EXPECT_EQ(shell::readBytes(handle, 4, buffer), 0);
    shell::closeFile(handle);
    EXPECT_EQ(shell::readBytes(handle, 4, buffer), 0);  // a closed handle reads nothing
}

}  // namespace
