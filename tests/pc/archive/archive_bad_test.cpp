// Bad archives, one case per kind: the archive is refused with its reason, or the bad
// entry is reported and left out (when the drive is made, or when a program first opens
// it) while the good file beside it still reads whole and nothing more.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/archive/zip_volume.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"

using namespace pc;
using testsupport::ZipItem;

namespace {

const std::string goodBytes = "a good file beside the bad one";
const std::string artBytes(5000, 'A');

// GOOD.ANS is put first in every archive, so each bad entry sits after a good file. The test later
// checks that this good file still reads whole.
std::vector<uint8_t> withGood(std::vector<ZipItem> items) {
    items.insert(items.begin(), ZipItem{"GOOD.ANS", goodBytes});
    return testsupport::makeZip(items);
}

// ART.ANS with its sizes changed as stated in both headers (the CRC stays the data's).
std::vector<uint8_t> statedSizes(uint32_t size, uint32_t compressed, bool store = false) {
    // ART.ANS holds 5000 bytes of 'A'. Only its stated sizes change below; its data and CRC stay
    // as the writer made them.
    ZipItem art{"ART.ANS", artBytes};
    art.store = store;
    std::vector<uint8_t> zip = withGood({art});
    testsupport::EntryHeaders at = testsupport::findHeaders(zip, "ART.ANS");
    // A zero leaves that size as written, so statedSizes(1000, 0) changes only the uncompressed
    // size and keeps the real compressed one.
    if (size) {
        // The local header and the central directory get the same value, so the two records never
        // disagree with each other.
        testsupport::put32(zip, at.local + testsupport::localSize, size);
        testsupport::put32(zip, at.central + testsupport::centralSize, size);
    }
    if (compressed) {
        testsupport::put32(zip, at.local + testsupport::localCompressed, compressed);
        testsupport::put32(zip, at.central + testsupport::centralCompressed, compressed);
    }
    return zip;
}

// Reads a little-endian 16-bit value from the byte buffer. put16 below writes one in the same
// order.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// One stored entry of 5 bytes whose central directory states 5 GiB through a ZIP64 extra
// field, built by hand since no writer states what it did not write.
std::vector<uint8_t> fiveGigabytes() {
    // Starts from an archive with GOOD.ANS only, so its central directory holds one entry followed
    // by the end record.
    std::vector<uint8_t> zip = withGood({});
    testsupport::EntryHeaders at = testsupport::findHeaders(zip, "GOOD.ANS");
    const size_t centralStart = at.central;
    // These are the offsets of the name, extra and comment lengths in a central directory header,
    // whose fixed part is 46 bytes long.
    const size_t nameLength = le16(zip, centralStart + 28), extraLength = le16(zip, centralStart + 30);
    const size_t commentLength = le16(zip, centralStart + 32);
    // Keeps only the fixed header and the name of GOOD.ANS's central entry. Its extra field and
    // comment are dropped.
    std::vector<uint8_t> central(zip.begin() + long(centralStart), zip.begin() + long(centralStart + 46 + nameLength));
    // Everything after GOOD.ANS's central entry, which with a single entry is the
    // end-of-central-directory record.
    std::vector<uint8_t> end(zip.begin() + long(centralStart + 46 + nameLength + extraLength + commentLength), zip.end());
    // A copy of GOOD.ANS's entry named HUGE.BIN, pointing at the same data, sizes in ZIP64.
    std::vector<uint8_t> huge = central;
    const std::string hugeName = "HUGE.BIN";
    // Cuts the copied name off, so the new name follows the 46 fixed bytes directly.
    huge.resize(46);
    huge.insert(huge.end(), hugeName.begin(), hugeName.end());
    put16(huge, 28, uint16_t(hugeName.size()));
    // The extra length is 20: a 4-byte extra header plus two 8-byte sizes.
    put16(huge, 30, 20);
    put16(huge, 32, 0);
    // 0xFFFFFFFF in both size fields means the real sizes are in the ZIP64 extra field.
    testsupport::put32(huge, testsupport::centralSize, 0xFFFFFFFF);
    testsupport::put32(huge, testsupport::centralCompressed, 0xFFFFFFFF);
    // The stated size is 5 << 30 = 5,368,709,120 bytes. The compressed size is GOOD.ANS's own,
    // read from the local header at offset 18; its low 16 bits are enough for 30 bytes of data.
    const uint64_t stated = 5ull << 30, compressed = le16(zip, at.local + 18);
    // Extra field ID 0x0001 (ZIP64) with 16 bytes of data: the uncompressed size first, then the
    // compressed size, each little-endian.
    std::vector<uint8_t> extra{0x01, 0x00, 16, 0};
    for (uint64_t v : {stated, compressed})
        for (int i = 0; i < 8; ++i) extra.push_back(uint8_t(v >> (8 * i)));
    huge.insert(huge.end(), extra.begin(), extra.end());
    // Local headers and data are kept unchanged. HUGE.BIN's copied local offset therefore still
    // points at GOOD.ANS's header and data.
    std::vector<uint8_t> out(zip.begin(), zip.begin() + long(centralStart));
    out.insert(out.end(), central.begin(), central.end());
    // GOOD.ANS's copy lost its extra field and comment above, so their lengths are zeroed to
    // match.
    put16(out, centralStart + 30, 0);
    put16(out, centralStart + 32, 0);
    out.insert(out.end(), huge.begin(), huge.end());
    // The end record: two entries, the directory's new size.
    const size_t endAt = out.size();
    out.insert(out.end(), end.begin(), end.end());
    // End record offsets 8 and 10 hold the entries on this disk and in total. Offset 12 holds the
    // directory size: 46 + 8 = 54 bytes for GOOD.ANS plus 46 + 8 + 20 = 74 for HUGE.BIN gives 128.
    // The directory offset at 16 is unchanged because nothing before it moved.
    put16(out, endAt + 8, 2);
    put16(out, endAt + 10, 2);
    testsupport::put32(out, endAt + 12, uint32_t(endAt - centralStart));
    return out;
}

// One row per kind of fault. When `refused` is set, the test ends after opening, and entry, reason
// and whenOpened are not used.
struct BadArchive {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* refused;  // part of the reason the archive is refused; null when it opens
    const char* entry;    // the entry reported as left out
    const char* reason;   // part of the reason
    bool whenOpened;      // reported when a program opens it, not when the drive is made
    // The names a search of the root lists, joined by spaces. Two rows keep ART.ANS beside
    // GOOD.ANS because only the second, bad entry is dropped.
    const char* listing = "GOOD.ANS";  // the root's names afterwards
};

// Lets gtest print a case by its description rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const BadArchive& c) { return out << c.what; }

const BadArchive cases[] = {
    {"not an archive at all", [] { return std::vector<uint8_t>(100, 'x'); }, "not a ZIP archive", nullptr, nullptr, false},
    {"cut short in its data",
     [] {
         // Halving the archive cuts off its central directory and end record.
         std::vector<uint8_t> zip = withGood({{"ART.ANS", artBytes}});
         zip.resize(zip.size() / 2);
         return zip;
     },
     "cut short", nullptr, nullptr, false},
    {"a damaged central directory",
     [] {
         std::vector<uint8_t> zip = withGood({{"ART.ANS", artBytes}});
         size_t central = testsupport::findHeaders(zip, "ART.ANS").central;
         // Overwrites the third byte of the central header's 4-byte signature.
         zip[central + 2] = 'X';
         return zip;
     },
     "damaged", nullptr, nullptr, false},
    {"damaged compressed data",
     [] {
         // "BCD" after the run of 'A' keeps the compressed stream from being pure repetition.
         std::vector<uint8_t> zip = withGood({{"ART.ANS", std::string(5000, 'A') + "BCD"}});
         size_t local = testsupport::findHeaders(zip, "ART.ANS").local;
         // The local header is 30 bytes and the name "ART.ANS" is 7, so local + 37 is the first
         // data byte. Six bytes of the deflate stream are flipped there, and the fault shows only
         // when the data are inflated on open.
         for (size_t i = 0; i < 6; ++i) zip[local + 30 + 7 + i] ^= 0x5A;
         return zip;
     },
     nullptr, "ART.ANS", "damaged", true},
    {"data that fail the CRC check",
     [] {
         std::vector<uint8_t> zip = withGood({{"ART.ANS", artBytes}});
         testsupport::EntryHeaders at = testsupport::findHeaders(zip, "ART.ANS");
         // Both headers state the same wrong CRC. It can only be caught by reading the data, hence
         // whenOpened.
         testsupport::put32(zip, at.central + testsupport::centralCrc, 0x12345678);
         testsupport::put32(zip, at.local + testsupport::localCrc, 0x12345678);
         return zip;
     },
     nullptr, "ART.ANS", "CRC", true},
    {"an encrypted entry", [] { ZipItem e{"ART.ANS", artBytes}; e.encrypted = true; return withGood({e}); },
     nullptr, "ART.ANS", "encrypted", false},
    {"a name with ..", [] { return withGood({{"../../EVIL.ANS", artBytes}}); }, nullptr, "../../EVIL.ANS", "\"..\"",
     false},
    {"a name with .. inside", [] { return withGood({{"ART/../../EVIL.ANS", artBytes}}); }, nullptr,
     "ART/../../EVIL.ANS", "\"..\"", false},
    {"an absolute path", [] { return withGood({{"/etc/EVIL.ANS", artBytes}}); }, nullptr, "/etc/EVIL.ANS",
     "absolute", false},
    {"a DOS drive in the name", [] { return withGood({{"C:/EVIL.ANS", artBytes}}); }, nullptr, "C:/EVIL.ANS",
     "absolute", false},
    {"a link", [] { return withGood({{"LINK.ANS", "/etc/passwd", ZipItem::link}}); }, nullptr, "LINK.ANS", "a link",
     false},
    {"an entry larger than DOS can address", fiveGigabytes, nullptr, "HUGE.BIN", "larger than DOS can address", false},
    {"a ratio past the bound", [] { return statedSizes(2000000000, 100); }, nullptr, "ART.ANS", "ZIP bomb", false},
    {"more data than stated", [] { return statedSizes(1000, 0); }, nullptr, "ART.ANS",
     "more than the 1000 bytes it states", true},
    {"less data than stated", [] { return statedSizes(9000, 0); }, nullptr, "ART.ANS", "not the 9000", true},
    {"a stored entry whose sizes disagree", [] { return statedSizes(5000, 4000, true); }, nullptr, "ART.ANS",
     "sizes disagree", false},
    {"a file where a folder should be", [] { return withGood({{"ART.ANS", artBytes}, {"ART.ANS/X.ANS", "x"}}); },
     nullptr, "ART.ANS/X.ANS", "is a file", false, "ART.ANS GOOD.ANS"},
    {"two entries of one name",
     [] {
         std::vector<uint8_t> zip = withGood({{"ART.ANS", artBytes}, {"ART.ANX", "x"}});
         testsupport::EntryHeaders at = testsupport::findHeaders(zip, "ART.ANX");
         // Index 6 is the last character of "ART.ANX". Changing it in both headers gives a second
         // entry named ART.ANS.
         zip[at.local + 30 + 6] = 'S';
         zip[at.central + 46 + 6] = 'S';
         return zip;
     },
     nullptr, "ART.ANS", "a second entry", false, "ART.ANS GOOD.ANS"},
};

// Combines the booted test machine with one BadArchive parameter per instance.
class BadArchives : public testsupport::MachineTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchives, AreRefusedOrLoseOnlyTheBadEntry) {
    const BadArchive& c = GetParam();
    std::vector<std::pair<std::string, std::string>> reports;
    std::string error;
    // Every left-out entry is collected through the callback. `error` carries the reason only when
    // the whole archive is refused.
    auto volume = archive::openZipBytes(c.make(), error, [&](const std::string& name, const std::string& reason) {
        reports.emplace_back(name, reason);
    });
    // A refused archive gets no drive, so nothing more is checked.
    if (c.refused) {
        EXPECT_FALSE(volume);
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(volume) << error;
    pc::BootConfig config = defaultConfig();
    config.dos.drives = {{'C', "BAD.ZIP", volume}};
    bootWith(config);

    auto listed = [] {
        std::string names;
        dos::FindData dta{};
        for (uint16_t e = dos::findFirst("*.*", dos::attrDirectory | dos::attrHidden, dta); e == dos::ok;
             e = dos::findNext(dta))
            names += (names.empty() ? "" : " ") + std::string(dta.name);
        return names;
    };
    // Keeps the part after the last '/', so "../../EVIL.ANS" becomes "EVIL.ANS". With no '/',
    // rfind gives npos, npos + 1 wraps to 0, and the whole name is kept.
    const std::string badName = std::string(c.entry).substr(std::string(c.entry).rfind('/') + 1);
    // For faults found on open, nothing is reported at mount. The failed open then produces the
    // one report checked next.
    if (c.whenOpened) {
        EXPECT_TRUE(reports.empty());
        uint16_t handle = 0;
        EXPECT_EQ(dos::open(badName.c_str(), 0, handle), dos::fileNotFound);
    }
    // Exactly one report, so the good file and any other entry were not reported too.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, c.entry);
    EXPECT_NE(reports[0].second.find(c.reason), std::string::npos) << reports[0].second;
    EXPECT_EQ(listed(), c.listing);

    // The good file reads whole, and not one byte more.
    uint16_t handle = 0;
    // GOOD.ANS is 30 bytes. A 200-byte read returns all of them, and the second read returns 0 at
    // the end.
    ASSERT_EQ(dos::open("GOOD.ANS", 0, handle), dos::ok);
    std::string bytes(200, '\0');
    uint16_t got = 0;
    ASSERT_EQ(dos::read(handle, bytes.data(), 200, got), dos::ok);
    EXPECT_EQ(bytes.substr(0, got), goodBytes);
    EXPECT_EQ(dos::read(handle, bytes.data(), 200, got), dos::ok);
    EXPECT_EQ(got, 0);
    dos::close(handle);
    // No handle is left open, including after a failed open of the bad entry.
    EXPECT_EQ(dos::detail::openFileCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(OnePerKind, BadArchives, ::testing::ValuesIn(cases));

// An archive of `count` empty stored files, by hand: libzip takes minutes to write tens of
// thousands of entries. Past 65,535 entries the count is in the ZIP64 end records.
std::vector<uint8_t> emptyFiles(uint32_t count) {
    std::vector<uint8_t> out, central;
    // The reserve is a rough size per entry: a 30-byte local header or 46-byte central header plus
    // a short "F<n>" name.
    out.reserve(size_t(count) * 40 + 100);
    central.reserve(size_t(count) * 56);
    auto put = [](std::vector<uint8_t>& to, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to.push_back(uint8_t(value >> (8 * i)));
    };
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = "F" + std::to_string(i);
        const size_t local = out.size();
        put(out, 0x04034b50, 4);
        // Local header fields: version 10, flags 0, method 0 (stored), time 0, date 0x21. 0x21 is
        // (1 << 5) | 1, day 1 of month 1 of 1980. CRC and both sizes are 0 for an empty file.
        put(out, 10, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0x21, 2);
        put(out, 0, 4), put(out, 0, 4), put(out, 0, 4), put(out, name.size(), 2), put(out, 0, 2);
        out.insert(out.end(), name.begin(), name.end());
        put(central, 0x02014b50, 4);
        // Central header fields: version made by, version needed, flags, method, time, then date,
        // CRC and sizes as in the local header.
        put(central, 10, 2), put(central, 10, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0x21, 2), put(central, 0, 4), put(central, 0, 4), put(central, 0, 4);
        // Name length, then zero extra, comment, disk number and internal attributes, followed by
        // external attributes and the 4-byte offset of the local header.
        put(central, name.size(), 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 4), put(central, local, 4);
        central.insert(central.end(), name.begin(), name.end());
    }
    const size_t centralAt = out.size();
    out.insert(out.end(), central.begin(), central.end());
    const size_t zip64At = out.size();
    // ZIP64 end record: signature, the record's size after its first 12 bytes (44), versions 45,
    // disk numbers 0, then two entry counts and the directory's size and offset as 8-byte values.
    put(out, 0x06064b50, 4), put(out, 44, 8), put(out, 45, 2), put(out, 45, 2), put(out, 0, 4), put(out, 0, 4);
    put(out, count, 8), put(out, count, 8), put(out, central.size(), 8), put(out, centralAt, 8);
    // ZIP64 locator: the disk holding the record, the record's offset, and one disk in total.
    put(out, 0x07064b50, 4), put(out, 0, 4), put(out, zip64At, 8), put(out, 1, 4);
    // Classic end record with 0xFFFF in both counts, which sends a reader to the ZIP64 counts. The
    // directory size and offset follow in 4 bytes.
    put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2), put(out, 0xFFFF, 2), put(out, 0xFFFF, 2);
    put(out, central.size(), 4), put(out, centralAt, 4), put(out, 0, 2);
    return out;
}

TEST(BadArchiveFile, MoreEntriesThanADosDiskHoldsRefuseTheArchive) {
    std::string error;
    // Three entries open, so the hand-built records are readable. The refusal below then comes
    // from the count alone.
    EXPECT_TRUE(archive::openZipBytes(emptyFiles(3), error)) << error;  // the records as libzip reads them
    EXPECT_FALSE(archive::openZipBytes(emptyFiles(archive::mostEntries + 1), error));
    EXPECT_NE(error.find("65536 entries"), std::string::npos) << error;
}

TEST(BadArchiveFile, AMissingFileOrAFolderIsNoArchive) {
    testsupport::TempFolder folder;
    std::string error;
    // A missing path gives the system's error text. A folder that exists gives "not a file".
    EXPECT_FALSE(archive::openZip(folder.path() + "/NOSUCH.ZIP", error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(archive::openZip(folder.path(), error));
    EXPECT_EQ(error, "not a file");
}

}  // namespace
