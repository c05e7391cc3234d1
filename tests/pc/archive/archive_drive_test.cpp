// A ZIP archive as a DOS drive: the same tree as a host folder and as its archive gives the
// same searches, names, sizes, times and bytes; folders that exist only in names; reads
// that stop at an entry's end; write access refused; snapshots of open entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "pc/archive/zip_volume.h"
#include "pc/boot/snapshot.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"

using namespace pc;

namespace {

// The byte depends on the index, the seed and i >> 9, so blocks 512 bytes apart differ and a read
// from the wrong place shows. With seed 1, i = 0 gives 13 and i = 512 gives (3584 + 13 + 1) & 0xFF
// = 14.
std::string pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + seed * 13 + (i >> 9)) & 0xFF);
    return bytes;
}

// Opens the bytes as a volume, collecting any left-out entries as "name: reason". On failure it
// records a test failure and returns the empty pointer.
std::shared_ptr<dos::Volume> mount(const std::vector<uint8_t>& zip, std::vector<std::string>* reports = nullptr) {
    std::string error;
    auto volume = archive::openZipBytes(zip, error, [reports](const std::string& name, const std::string& reason) {
        if (reports) reports->push_back(name + ": " + reason);
    });
    EXPECT_TRUE(volume) << error;
    return volume;
}

// The fields a DOS search reports for one entry, compared all together.
struct Found {
    std::string name;
    uint8_t attribute;
    uint32_t size;
    uint16_t time, date;
    bool operator==(const Found& o) const {
        return name == o.name && attribute == o.attribute && size == o.size && time == o.time && date == o.date;
    }
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.name << " attr " << int(f.attribute) << " size " << f.size << " time " << f.time << " date "
               << f.date;
}

// By default directories and hidden entries are asked for, so folders and dot names are listed as
// well.
std::vector<Found> search(const std::string& pattern, uint8_t attributes = dos::attrDirectory | dos::attrHidden) {
    std::vector<Found> found;
    dos::FindData dta{};
    for (uint16_t e = dos::findFirst(pattern.c_str(), attributes, dta); e == dos::ok; e = dos::findNext(dta))
        found.push_back({dta.name, dta.attribute, dta.size, dta.time, dta.date});
    return found;
}

// `got` starts at 1 to enter the loop. The loop ends after the first read that returns 0 bytes, so
// a file is read to its end in `chunk`-sized pieces.
std::string readWhole(const std::string& path, uint16_t chunk) {
    uint16_t handle = 0;
    EXPECT_EQ(dos::open(path.c_str(), 0, handle), dos::ok) << path;
    std::string bytes;
    std::vector<char> buffer(chunk);
    for (uint16_t got = 1; got;) {
        EXPECT_EQ(dos::read(handle, buffer.data(), chunk, got), dos::ok);
        bytes.append(buffer.data(), got);
    }
    dos::close(handle);
    return bytes;
}

// A tree with names that fit 8.3 and names that get aliases (clashes included), hidden dot
// names, an empty folder and a deep one, and files from empty to beyond the read-ahead.
class ArchiveDrive : public testsupport::MachineTest {
protected:
    void SetUp() override {
        // The archive keeps local DOS times and the folder shows universal ones: one zone
        // for both, so the times compare too.
        setenv("TZ", "UTC", 1);
        tzset();
        folder.write("WELCOME.ANS", pattern(3000, 1));
        // Art.ans and ART.ANS fold to the same 8.3 name, so they clash.
        folder.write("Art.ans", pattern(10, 2));
        folder.write("ART.ANS", pattern(11, 3));
        folder.write("Long File Name.ans", pattern(40000, 4));
        folder.write("long file name two.ans", pattern(0, 5));
        folder.write(".hidden.ans", pattern(5, 6));
        // 70,000 bytes is more than one 16-bit read count can cover.
        folder.write("NOEXT", pattern(70000, 7));
        folder.write("Pictures of 1994/SUNSET.RIP", pattern(1234, 8));
        folder.write("Pictures of 1994/deeper/and deeper/X.BIN", pattern(4000, 9));
        folder.makeFolder("EMPTY");
        folder.makeFolder(".config");
        testsupport::zipFolder(folder.path(), packs.path() + "/PACK.ZIP");
        std::string error;
        zipVolume = archive::openZip(packs.path() + "/PACK.ZIP", error);
        ASSERT_TRUE(zipVolume) << error;
        pc::BootConfig config = defaultConfig();
        // D is added beside the machine's default drives, and C is compared against it below.
        config.dos.drives.push_back({'D', packs.path() + "/PACK.ZIP", zipVolume});
        bootWith(config);
    }

    // Removes the UTC zone set in SetUp.
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }

    testsupport::TempFolder packs;
    std::shared_ptr<dos::Volume> zipVolume;
};

TEST_F(ArchiveDrive, EveryFolderListsAsTheUnpackedFolderDoes) {
    std::vector<std::string> todo{"\\"};
    int folders = 0, files = 0;
    while (!todo.empty()) {
        std::string at = todo.back();
        todo.pop_back();
        std::vector<Found> onFolder = search("C:" + at + "*.*"), onArchive = search("D:" + at + "*.*");
        ASSERT_EQ(onArchive, onFolder) << at;
        ++folders;
        for (const Found& f : onFolder) {
            if (f.name == "." || f.name == "..") continue;
            if (f.attribute & dos::attrDirectory) {
                todo.push_back(at + f.name + "\\");
                continue;
            }
            ++files;
            // Chunks below, at and above the read-ahead.
            for (uint16_t chunk : {uint16_t(1000), uint16_t(16384), uint16_t(30000)})
                EXPECT_EQ(readWhole("D:" + at + f.name, chunk), readWhole("C:" + at + f.name, chunk)) << at << f.name;
        }
    }
    // Six folders: the root, Pictures of 1994, deeper, and deeper, EMPTY and .config. Nine files:
    // the seven at the root plus SUNSET.RIP and X.BIN.
    EXPECT_EQ(folders, 6);
    EXPECT_EQ(files, 9);
    // The aliases are the folder's own, and a pattern or a name alone finds the same.
    EXPECT_EQ(search("D:\\LONGFI~?.ANS", 0), search("C:\\LONGFI~?.ANS", 0));
    EXPECT_EQ(search("D:\\PICTUR~1\\DEEPER\\ANDDEE~1\\X.BIN", 0).size(), 1u);
}

TEST_F(ArchiveDrive, PathsWorkAsOnAFolder) {
    EXPECT_EQ(dos::changeDirectory("D:\\PICTUR~1\\DEEPER"), dos::ok);
    char directory[64];
    // Drive number 4 is D. The directory comes back without a leading backslash.
    EXPECT_EQ(dos::currentDirectory(4, directory), dos::ok);
    EXPECT_STREQ(directory, "PICTUR~1\\DEEPER");
    EXPECT_EQ(readWhole("D:ANDDEE~1\\X.BIN", 512), pattern(4000, 9));
    EXPECT_EQ(readWhole("D:..\\SUNSET.RIP", 512), pattern(1234, 8));
    // ".." at the root stays there, as on a folder.
    EXPECT_EQ(readWhole("D:\\..\\..\\WELCOME.ANS", 512), pattern(3000, 1));
    EXPECT_EQ(dos::changeDirectory("D:\\NOSUCH"), dos::pathNotFound);
    EXPECT_EQ(dos::changeDirectory("D:\\WELCOME.ANS"), dos::pathNotFound);
    uint16_t handle = 0;
    EXPECT_EQ(dos::open("D:\\NOSUCH.ANS", 0, handle), dos::fileNotFound);
    EXPECT_EQ(dos::open("D:\\NOSUCH\\X.ANS", 0, handle), dos::pathNotFound);
    EXPECT_EQ(dos::hostPathFor("D:\\WELCOME.ANS"), "");  // nothing on the host has that path
}

TEST_F(ArchiveDrive, WriteAccessIsRefusedAsOnAReadOnlyFile) {
    uint16_t handle = 0;
    // Access 1 asks for writing and 2 for reading and writing.
    for (uint8_t access : {uint8_t(1), uint8_t(2)}) {
        EXPECT_EQ(dos::open("D:\\WELCOME.ANS", access, handle), dos::accessDenied);
        EXPECT_EQ(dos::open("C:\\WELCOME.ANS", access, handle), dos::accessDenied);
    }
    // A folder cannot be opened as a file.
    EXPECT_EQ(dos::open("D:\\EMPTY", 0, handle), dos::accessDenied);
    EXPECT_EQ(dos::detail::openFileCount(), 0);
}

// An archive of its own, stored and deflated entries side by side.
class ArchiveFiles : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        std::vector<testsupport::ZipItem> items;
        // Two 50,000-byte entries, one deflated and one stored, with different seeds so their
        // contents differ.
        for (bool store : {false, true}) {
            testsupport::ZipItem item;
            item.name = store ? "STORED.BIN" : "PACKED.BIN";
            item.bytes = pattern(50000, store ? 11 : 12);
            item.store = store;
            items.push_back(item);
        }
        // No entries are made for ART or ART/NEW. These folders exist only through this name.
        items.push_back({"ART/NEW/ONLY.ANS", "only", testsupport::ZipItem::file});
        testsupport::ZipItem dated{"DATED.ANS", "dated"};
        dated.dosTime = uint16_t((13 << 11) | (45 << 5) | 15);  // 13:45:30
        dated.dosDate = uint16_t(((1994 - 1980) << 9) | (7 << 5) | 21);  // 21 July 1994
        items.push_back(dated);
        pc::BootConfig config = defaultConfig();
        config.dos.drives = {{'C', "PACK.ZIP", mount(testsupport::makeZip(items))}};
        bootWith(config);
    }

    uint16_t openFile(const char* path) {
        uint16_t handle = 0;
        EXPECT_EQ(dos::open(path, 0, handle), dos::ok) << path;
        return handle;
    }

    // Seeks, then reads. The result is cut to the bytes actually read, so a short read near the
    // end shows as a shorter string.
    std::string readAt(uint16_t handle, uint32_t offset, uint16_t count) {
        uint32_t position = 0;
        EXPECT_EQ(dos::seek(handle, dos::seekStart, int32_t(offset), position), dos::ok);
        std::string bytes(count, '\0');
        uint16_t got = 0;
        EXPECT_EQ(dos::read(handle, bytes.data(), count, got), dos::ok);
        bytes.resize(got);
        return bytes;
    }
};

TEST_F(ArchiveFiles, ReadsGoAnywhereAndStopAtTheEnd) {
    for (const char* name : {"PACKED.BIN", "STORED.BIN"}) {
        const std::string whole = pattern(50000, name[0] == 'S' ? 11 : 12);
        uint16_t handle = openFile(name);
        // Backwards and forwards, across the read-ahead and the stream's position.
        for (uint32_t offset : {40000u, 10u, 16384u, 49990u, 0u, 30000u, 29999u})
            EXPECT_EQ(readAt(handle, offset, 100), whole.substr(offset, 100)) << name << " at " << offset;
        // Only 3 bytes remain from 49997 to the end.
        EXPECT_EQ(readAt(handle, 49997, 100), whole.substr(49997));
        EXPECT_EQ(readAt(handle, 50000, 100), "");
        // A seek past the end is accepted, and the read then returns nothing.
        EXPECT_EQ(readAt(handle, 1000000, 100), "");
        uint32_t end = 0;
        // 128 bytes back from the end of a 50,000-byte file is 49,872.
        EXPECT_EQ(dos::seek(handle, dos::seekEnd, -128, end), dos::ok);
        EXPECT_EQ(end, 50000u - 128);
        dos::close(handle);
    }
}

TEST_F(ArchiveFiles, AReadIntoDosMemoryAtTheEndLeavesTheBytesAroundItAlone) {
    const FarPtr buffer{0x2000, 0x0100};
    // Fills 0x300 bytes at 2000:0000 with 0xA5, so any byte written outside the 10 read bytes at
    // 2000:0100 is caught.
    for (uint16_t i = 0; i < 0x300; ++i) pokeb(0x2000, i, 0xA5);
    uint16_t handle = openFile("PACKED.BIN");
    uint32_t position = 0;
    ASSERT_EQ(dos::seek(handle, dos::seekEnd, -10, position), dos::ok);
    uint16_t got = 0;
    ASSERT_EQ(dos::readFar(handle, buffer, 0x100, got), dos::ok);
    EXPECT_EQ(got, 10);
    const std::string whole = pattern(50000, 12);
    for (uint16_t i = 0; i < 0x300; ++i) {
        uint8_t expected = (i >= 0x100 && i < 0x10A) ? uint8_t(whole[49990 + (i - 0x100)]) : 0xA5;
        ASSERT_EQ(peekb(0x2000, i), expected) << "offset " << i;
    }
    dos::close(handle);
}

TEST_F(ArchiveFiles, EveryHandleHasItsOwnPosition) {
    std::vector<uint16_t> handles;
    // Fifteen handles are open at once and the sixteenth open fails. Even handles read PACKED.BIN
    // and odd ones STORED.BIN.
    for (int i = 0; i < 15; ++i) handles.push_back(openFile(i % 2 ? "STORED.BIN" : "PACKED.BIN"));
    uint16_t more = 0;
    EXPECT_EQ(dos::open("PACKED.BIN", 0, more), dos::tooManyOpenFiles);
    // Reads go round the handles in turn, 1000 bytes each. Handle i in round r must give bytes
    // r*1000 onward of its own file.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 15; ++i) {
            std::string bytes(1000, '\0');
            uint16_t got = 0;
            ASSERT_EQ(dos::read(handles[size_t(i)], bytes.data(), 1000, got), dos::ok);
            EXPECT_EQ(bytes, pattern(50000, i % 2 ? 11 : 12).substr(size_t(round) * 1000, 1000));
        }
    for (uint16_t h : handles) dos::close(h);
    EXPECT_EQ(dos::detail::openFileCount(), 0);
}

TEST_F(ArchiveFiles, ASnapshotKeepsAnOpenEntryAtItsPosition) {
    uint16_t handle = openFile("PACKED.BIN");
    const std::string whole = pattern(50000, 12);
    std::string bytes(20000, '\0');
    uint16_t got = 0;
    ASSERT_EQ(dos::read(handle, bytes.data(), 20000, got), dos::ok);
    // Taken with the handle at offset 20,000. The further read and the close after it must be
    // undone by the restore.
    Snapshot snapshot = takeSnapshot();
    ASSERT_EQ(dos::read(handle, bytes.data(), 20000, got), dos::ok);
    dos::close(handle);
    restoreSnapshot(snapshot);
    // The restored handle is open again and continues at 20,000, not at 40,000.
    ASSERT_EQ(dos::read(handle, bytes.data(), 100, got), dos::ok);
    EXPECT_EQ(bytes.substr(0, got), whole.substr(20000, 100));
    dos::close(handle);
}

TEST_F(ArchiveFiles, FoldersMayExistOnlyInTheNamesBelowThem) {
    std::vector<Found> root = search("*.*");
    // The four root entries are ART, the two .BIN files and DATED.ANS, with the folder ART listed
    // first.
    ASSERT_EQ(root.size(), 4u);
    EXPECT_EQ(root[0].name, "ART");
    EXPECT_EQ(root[0].attribute, dos::attrDirectory);
    std::vector<Found> art = search("ART\\*.*");
    ASSERT_EQ(art.size(), 3u);
    EXPECT_EQ(art[0].name, ".");
    EXPECT_EQ(art[1].name, "..");
    EXPECT_EQ(art[2].name, "NEW");
    EXPECT_EQ(readWhole("ART\\NEW\\ONLY.ANS", 100), "only");
}

TEST_F(ArchiveFiles, TimesAreTheDosTimesTheArchiveHolds) {
    std::vector<Found> found = search("DATED.ANS", 0);
    ASSERT_EQ(found.size(), 1u);
    // 15 is the seconds field counted in two-second units, so the time is 13:45:30 as written. The
    // size is 5, the length of "dated".
    EXPECT_EQ(found[0].time, (13 << 11) | (45 << 5) | 15);
    EXPECT_EQ(found[0].date, ((1994 - 1980) << 9) | (7 << 5) | 21);
    EXPECT_EQ(found[0].size, 5u);
}

}  // namespace
