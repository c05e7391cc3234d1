// The file list: scanning, sorting, freeing, the list window and the moves through it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "list_fixtures.h"
#include "pc/conio/conio.h"
#include "pc/dos/dos.h"
#include "support/test_machine.h"
#include "vornview/kit/settings.h"
#include "vornview/shell/file_list.h"

namespace {

using shell::FileEntry;
using shell::settings;
using shelltest::screenAttribute;
using shelltest::screenText;

// Each test starts from a fresh machine and an empty list. The list, the current entry, the
// highlight row and the row cache are shell globals shared by every test, so each test must reset
// them before scanning.
class ListTest : public testsupport::MachineTest {
protected:
    // The machine is set up first so that the settings and the list pointers are reset on the
    // machine the test will use.
    void SetUp() override {
        MachineTest::SetUp();
        startShell();
    }
    // Drops the list pointers without freeing the entries, which suits a freshly booted machine.
    // Within one machine, scanIn frees the old list before scanning again.
    void startShell() {
        shell::listHead = shell::listTail = shell::currentEntry = nullptr;
        shell::listCacheValid = 0;
        shell::highlightRow = shell::windowTop;
        // The settings are reset before the directory is set, so the reset does not overwrite the
        // root path.
        shell::resetSettings();
        std::strcpy(settings.directory, "\\");
    }
    // The old list is freed before the scan, so repeated scans do not fill the DOS heap. The
    // current entry becomes the head, which is null for an empty list.
    void scanIn(const char* directory) {
        std::strcpy(settings.directory, directory);
        shell::freeList();
        shell::scanList();
        shell::currentEntry = shell::listHead;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> result;
        // A directory's name carries a leading marker byte (0x01 in the insertEntry test), which
        // name + 1 skips before the brackets are added.
        for (FileEntry* e = shell::listHead; e; e = e->next)
            result.push_back(shell::isDirectory(e) ? "[" + std::string(e->name + 1) + "]" : std::string(e->name));
        return result;
    }
    // The list read backwards must be the same list.
    static bool linksAgree() {
        std::vector<FileEntry*> forward, backward;
        for (FileEntry* e = shell::listHead; e; e = e->next) forward.push_back(e);
        // Inserting each entry at the front puts the backward walk in forward order. For A<->B the
        // walk from the tail gives B, then A, which builds [A, B]; the end check also requires a
        // null prev on the head and a null next on the tail.
        for (FileEntry* e = shell::listTail; e; e = e->prev) backward.insert(backward.begin(), e);
        return forward == backward && (forward.empty() || (!forward.front()->prev && !forward.back()->next));
    }
    void writeArt(const std::string& name, const std::string& title, const std::string& author) {
        folder.write(name, shelltest::artFile(title, author));
    }
    // A folder with n files F00.ANS ... and masks that list them.
    void manyFiles(int n) {
        for (int i = 0; i < n; ++i) {
            char name[16];
            // The names are zero-padded to two digits, so their byte order is their number order:
            // F09 sorts before F10.
            std::snprintf(name, sizeof name, "F%02d.ANS", i);
            writeArt(name, "Title " + std::to_string(i), "Author " + std::to_string(i));
        }
        // The ANS mask is added to the masks that resetSettings leaves, so that every F file is
        // listed.
        std::strcpy(settings.masks[2], "*.ANS");
        scanIn("\\");
    }
    // These are 1-based screen columns and widths: name at 4 for 12 cells, title at 19 for 35,
    // author at 57 for 20.
    static std::string nameAt(int row) { return screenText(4, row, 12); }
    static std::string titleAt(int row) { return screenText(19, row, 35); }
    static std::string authorAt(int row) { return screenText(57, row, 20); }
    static std::string right(const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; }
    static std::string left(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }
};

// Only the directory without an extension and the files matching a mask are listed. Hidden names,
// a directory with an extension, D.TXT and README are left out, and the root gets no "..".
TEST_F(ListTest, RootListSortsDirectoriesFirstWithoutDotDot) {
    writeArt("A.VOR", "Alpha", "Ann");
    writeArt("B.RIP", "Beta", "Bob");
    writeArt("C.ANS", "Gamma", "Cid");
    writeArt("D.TXT", "Delta", "Dee");
    writeArt(".hidden.ans", "Hidden", "Nobody");
    folder.write("README", "no extension");
    folder.makeFolder("SUB");
    folder.makeFolder("PICS.OLD");  // a directory with an extension
    folder.makeFolder(".git");      // a hidden directory
    std::strcpy(settings.masks[3], "*.ANS");
    scanIn("\\");
    EXPECT_EQ(names(), (std::vector<std::string>{"[SUB]", "A.VOR", "B.RIP", "C.ANS"}));
    EXPECT_TRUE(linksAgree());
}

TEST_F(ListTest, SubdirectoryListStartsWithDotDot) {
    folder.makeFolder("ART/NEW");
    folder.makeFolder("ART/!OLD");
    writeArt("ART/X.VOR", "X", "Y");
    scanIn("\\ART\\");
    // "!OLD" sorts before ".." because '!' is 0x21 and '.' is 0x2E. Directories are ordered among
    // themselves, ahead of the files.
    EXPECT_EQ(names(), (std::vector<std::string>{"[!OLD]", "[..]", "[NEW]", "X.VOR"}));
    EXPECT_TRUE(linksAgree());
}

TEST_F(ListTest, OverlappingMasksListEachFileOnce) {
    writeArt("A.VOR", "A", "A");
    writeArt("B.ANS", "B", "B");
    // *.* and *.VOR both match A.VOR, but the second find is dropped as a duplicate.
    std::strcpy(settings.masks[1], "*.*");
    std::strcpy(settings.masks[2], "*.VOR");
    scanIn("\\");
    EXPECT_EQ(names(), (std::vector<std::string>{"A.VOR", "B.ANS"}));
}

TEST_F(ListTest, MissingDirectoryOrDriveGivesAnEmptyList) {
    writeArt("A.VOR", "A", "A");
    // A file named as a directory gives nothing, and ".." chains from the root stay at the root.
    for (const char* directory : {"\\NOPE\\", "\\A.VOR\\", "\\..\\..\\"}) {
        scanIn(directory);
        if (std::strcmp(directory, "\\..\\..\\") == 0) {
            // DOS keeps ".." at the root: the root is listed, never anything outside.
            EXPECT_EQ(names(), (std::vector<std::string>{"A.VOR"}));
        } else {
            EXPECT_TRUE(names().empty()) << directory;
        }
    }
    // An unmapped drive leaves the list empty, with both of its ends null.
    std::strcpy(settings.drive, "Q:");
    scanIn("\\");
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(shell::listTail, nullptr);
}

// Typed paths with ".." chains, 200 characters, an unmapped drive and bytes above 7Fh:
// the list holds only what lies inside the drive's folder, never the files beside it.
TEST_F(ListTest, TypedPathsNeverLeaveTheDrive) {
    writeArt("drive/IN.VOR", "In", "A");
    writeArt("drive/SUB/SUB.VOR", "Sub", "A");
    writeArt("OUT.VOR", "Out", "A");
    writeArt("OUTDIR/OUT2.VOR", "Out", "A");
    pc::BootConfig config = defaultConfig();
    // Only the drive's folder is mapped as C:. OUT.VOR and OUTDIR lie beside it in the host
    // folder, so any name containing OUT or DRIVE in a listing means the path escaped the drive.
    config.dos.drives = {{'C', folder.path() + "/drive"}};
    bootWith(config);
    std::string chain;
    while (chain.size() < 200) chain += "..\\";
    const std::string texts[] = {
        "..",           "..\\..\\..\\..",  "\\..\\..\\..\\",  chain,           "\\" + chain,
        "C:" + chain,   std::string(200, 'A'), "\\SUB\\" + std::string(190, 'B'), "Q:\\ART", "Q:",
        "\x80\xC8\xE9\\\xFF", "C:\\SUB\\..\\..\\OUTDIR", "../OUTDIR", "\\..\\OUTDIR\\",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        startShell();
        std::strcpy(settings.drive, "C:");
        std::strcpy(settings.directory, "\\SUB\\");
        shell::setPathFromText(text.c_str(), int(text.size()));
        // Every typed text, the 201-character chain included, leaves at most 64 characters in the
        // directory field.
        EXPECT_LE(std::strlen(settings.directory), 64u);
        shell::freeList();
        shell::scanList();
        EXPECT_TRUE(linksAgree());
        for (const std::string& name : names()) {
            EXPECT_EQ(name.find("OUT"), std::string::npos) << name;
            EXPECT_EQ(name.find("DRIVE"), std::string::npos) << name;
        }
        shell::freeList();
    }
}

TEST_F(ListTest, EmptyMasksFindNothing) {
    writeArt("A.VOR", "A", "A");
    // Zeroing the first byte of every mask empties them all, so no file matches.
    for (auto& mask : settings.masks) mask[0] = 0;
    scanIn("\\");
    EXPECT_TRUE(names().empty());
}

TEST_F(ListTest, InsertEntryComparesUnsignedAndDropsDuplicates) {
    auto entry = [](const char* name) {
        // The entry is taken from the DOS heap at fileEntryDosBytes, the same size scanned entries
        // use, so freeList can give it back like any other entry.
        auto* e = static_cast<FileEntry*>(pc::dos::heapAlloc(sizeof(FileEntry), shell::fileEntryDosBytes));
        std::memset(e, 0, sizeof *e);
        std::strcpy(e->name, name);
        return e;
    };
    // Eight names go in, including two duplicates, and six entries come out. Names compare as
    // unsigned bytes, so 0x82 sorts after 'Z' (0x5A) rather than first.
    for (const char* name : {"Z.ANS", "\x82.ANS", "A.ANS", "\x01SUB", "A.ANS", "\x01..", "M.ANS", "\x82.ANS"})
        shell::insertEntry(entry(name));
    EXPECT_EQ(names(), (std::vector<std::string>{"[..]", "[SUB]", "A.ANS", "M.ANS", "Z.ANS", "\x82.ANS"}));
    EXPECT_TRUE(linksAgree());
    shell::freeList();
    EXPECT_EQ(shell::listHead, nullptr);
    EXPECT_EQ(shell::listTail, nullptr);
}

TEST_F(ListTest, FreeListReturnsEveryEntry) {
    manyFiles(40);
    ASSERT_EQ(names().size(), 40u);
    shell::freeList();
    // After freeList, a 50000-byte block can still be taken from the heap.
    void* probe = pc::dos::heapAlloc(50000);
    EXPECT_NE(probe, nullptr);
    pc::dos::heapFree(probe);
}

TEST_F(ListTest, NoMemoryForAnEntryEndsTheList) {
    pc::BootConfig config = defaultConfig();
    // With a 600-byte heap, only some of the 60 entries fit. The list ends early, but it stays
    // sorted and its links stay consistent.
    config.dos.heapBytes = 600;
    bootWith(config);
    startShell();
    manyFiles(60);
    std::vector<std::string> listed = names();
    EXPECT_GT(listed.size(), 0u);
    EXPECT_LT(listed.size(), 60u);
    EXPECT_TRUE(linksAgree());
    for (size_t i = 1; i < listed.size(); ++i) EXPECT_LT(listed[i - 1], listed[i]);
    shell::freeList();
}

// Entries are charged at their 17 DOS bytes (24 with the heap's header); the directories
// go in first, and the files stop short of the heap the viewers need.
TEST_F(ListTest, FullHeapKeepsTheWayUpAndRoomForTheViewers) {
    struct Case {
        size_t heapBytes;
        int files;
        size_t listedFiles;
    };
    constexpr size_t entryCost = 24, reserve = 4096, defaultHeap = 60 * 1024;
    // With 24 bytes per entry and two directories: (61440 - 48 - 4096) / 24 = 2387.33, so 2387
    // files fit. The small heap keeps half for the viewers: (600 - 48 - 300) / 24 = 10.5, so 10
    // files.
    const Case cases[] = {
        {defaultHeap, 2000, 2000},
        {defaultHeap, 5000, (defaultHeap - 2 * entryCost - reserve) / entryCost},  // 2387
        {600, 60, (600 - 2 * entryCost - 600 / 2) / entryCost},  // a small heap keeps half for the viewers
    };
    // The expected counts above rest on this cost of 24 bytes per entry.
    ASSERT_EQ(pc::dos::heapCost(shell::fileEntryDosBytes), entryCost);
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files in " + std::to_string(c.heapBytes) + " bytes");
        // Each case gets its own folder, so files from earlier cases never join its list.
        std::string art = "ART" + std::to_string(caseNumber++);
        for (int i = 0; i < c.files; ++i) {
            char name[20];
            std::snprintf(name, sizeof name, "/F%04d.VOR", i);
            folder.write(art + name, "");  // empty files keep the host work small
        }
        folder.makeFolder(art + "/SUB");
        pc::BootConfig config = defaultConfig();
        config.dos.heapBytes = c.heapBytes;
        // The machine is booted with the case's heap size before the globals are reset and the
        // folder is scanned.
        bootWith(config);
        startShell();
        scanIn(("\\" + art + "\\").c_str());

        std::vector<std::string> listed = names();
        // Two more than the files, for [..] and [SUB]. The directories survive the full heap
        // because they are inserted first.
        ASSERT_EQ(listed.size(), c.listedFiles + 2);
        EXPECT_EQ(listed[0], "[..]");
        EXPECT_EQ(listed[1], "[SUB]");
        // The comparisons begin at index 3, so only the files (from index 2 on) are checked for
        // order.
        for (size_t i = 3; i < listed.size(); ++i) ASSERT_LT(listed[i - 1], listed[i]);  // the files
        EXPECT_TRUE(linksAgree());
        shell::drawListWindow(shell::currentEntry);
        // Row 16 is the top row of the list window.
        EXPECT_EQ(screenText(4, 16, 4), "[..]");
        EXPECT_EQ(screenText(4, 17, 5), "[SUB]");
        EXPECT_EQ(nameAt(18), left("F0000.VOR", 12));

        // The viewers' buffers still fit: a read buffer and a SAUCE check in the default heap.
        size_t viewerBytes = c.heapBytes == defaultHeap ? 2049 : 105;
        void* buffer = pc::dos::heapAlloc(viewerBytes);
        EXPECT_NE(buffer, nullptr);
        void* sauce = pc::dos::heapAlloc(105);
        EXPECT_NE(sauce, nullptr);
        pc::dos::heapFree(sauce);
        pc::dos::heapFree(buffer);
        shell::freeList();
        // Once the list and both blocks are freed, the whole heap is free again, so nothing was
        // kept.
        EXPECT_EQ(pc::dos::heapFreeBytes(), c.heapBytes);
    }
}

TEST_F(ListTest, FreshWindowDrawShowsTitlesRightAligned) {
    folder.makeFolder("SUB");
    writeArt("A.VOR", "Alpha", "Ann");
    // The title and author are exactly 35 and 20 characters, filling their fields.
    writeArt("B.VOR", std::string(35, 'T'), std::string(20, 'U'));
    // This file has no record, so its title shows as blanks.
    folder.write("C.VOR", "no record here");
    scanIn("\\");
    shell::drawListWindow(shell::currentEntry);
    // A fresh draw puts the highlight on the window's top row and marks the row cache valid.
    EXPECT_EQ(shell::highlightRow, 16);
    EXPECT_EQ(shell::listCacheValid, 1);
    EXPECT_EQ(screenText(4, 16, 5), "[SUB]");
    EXPECT_EQ(nameAt(17), left("A.VOR", 12));
    EXPECT_EQ(titleAt(17), right("Alpha", 35));
    EXPECT_EQ(authorAt(17), right("Ann", 20));
    EXPECT_EQ(titleAt(18), std::string(35, 'T'));
    EXPECT_EQ(authorAt(18), std::string(20, 'U'));
    EXPECT_EQ(titleAt(19), std::string(35, ' '));
    EXPECT_EQ(nameAt(20), std::string(12, ' '));  // no entry left
    // Only the highlighted row uses foreground 9; the other rows use 1.
    EXPECT_EQ(screenAttribute(4, 16) & 0x0F, 9);   // the highlight
    EXPECT_EQ(screenAttribute(4, 17) & 0x0F, 1);
    EXPECT_EQ(screenAttribute(53, 17) & 0x0F, 1);
}

TEST_F(ListTest, NulPaddedTitleIsLeftAlignedAfterARedraw) {
    writeArt("A.VOR", "Abc", "Xy");  // NUL-padded fields
    writeArt("B.VOR", left("Abc", 35), left("Xy", 20));  // blank-padded fields
    scanIn("\\");
    shell::drawListWindow(shell::currentEntry);
    // On a fresh draw, the NUL-padded "Abc" is right-aligned. The blank-padded field already fills
    // all 35 cells, so it keeps its left alignment.
    EXPECT_EQ(titleAt(16), right("Abc", 35));
    EXPECT_EQ(titleAt(17), left("Abc", 35));
    shell::drawListWindow(shell::currentEntry);  // in place, from the cache
    // Redrawn from the cache, the same NUL-padded title appears left-aligned.
    EXPECT_EQ(titleAt(16), left("Abc", 35));
    EXPECT_EQ(authorAt(16), left("Xy", 20));
    EXPECT_EQ(titleAt(17), left("Abc", 35));
}

TEST_F(ListTest, RedrawInPlaceReadsNoRecords) {
    manyFiles(3);
    shell::drawListWindow(shell::currentEntry);
    // Without the files, a redraw from the cache still shows their titles.
    for (const char* name : {"F00.ANS", "F01.ANS", "F02.ANS"}) std::filesystem::remove(folder.path() + "/" + name);
    shell::drawListWindow(shell::currentEntry);
    EXPECT_EQ(titleAt(18), left("Title 2", 35));
}

TEST_F(ListTest, MovingDownScrollsAtTheLastRow) {
    manyFiles(12);
    shell::drawListWindow(shell::currentEntry);
    // The window holds rows 16 to 23, so seven moves take the highlight from row 16 to row 23
    // without scrolling.
    for (int i = 0; i < 7; ++i) shell::moveDown();
    EXPECT_EQ(shell::highlightRow, 23);
    EXPECT_STREQ(shell::currentEntry->name, "F07.ANS");
    EXPECT_EQ(screenAttribute(4, 23) & 0x0F, 9);
    EXPECT_EQ(screenAttribute(4, 22) & 0x0F, 1);
    // An eighth move scrolls the window by one row: F01 becomes the top row and F08 the
    // highlighted bottom row.
    shell::moveDown();  // scrolls
    EXPECT_EQ(shell::highlightRow, 23);
    EXPECT_STREQ(shell::currentEntry->name, "F08.ANS");
    EXPECT_EQ(nameAt(16), left("F01.ANS", 12));
    EXPECT_EQ(titleAt(16), right("Title 1", 35));
    EXPECT_EQ(authorAt(16), right("Author 1", 20));
    EXPECT_EQ(nameAt(23), left("F08.ANS", 12));
    EXPECT_EQ(titleAt(23), right("Title 8", 35));
    EXPECT_EQ(authorAt(23), right("Author 8", 20));
    EXPECT_EQ(authorAt(22), right("Author 7", 20));  // the author column moved with its 20 cells
    // The row cache is indexed by screen row and scrolls along with the window.
    EXPECT_STREQ(shell::rowCache[16].title, "Title 1");
    EXPECT_STREQ(shell::rowCache[23].author, "Author 8");
    // Only three more entries follow F08, so the last seven moves do nothing. The window ends at
    // F04 to F11.
    for (int i = 0; i < 10; ++i) shell::moveDown();
    EXPECT_STREQ(shell::currentEntry->name, "F11.ANS");  // Down on the last entry does nothing
    EXPECT_EQ(nameAt(23), left("F11.ANS", 12));
    EXPECT_EQ(nameAt(16), left("F04.ANS", 12));
}

TEST_F(ListTest, MovingUpScrollsAtTheFirstRow) {
    manyFiles(12);
    shell::drawListWindow(shell::currentEntry);
    shell::moveUp();  // Up on the first entry does nothing
    EXPECT_STREQ(shell::currentEntry->name, "F00.ANS");
    // Eleven moves leave F11 on row 23 and F04 on row 16.
    for (int i = 0; i < 11; ++i) shell::moveDown();
    EXPECT_EQ(nameAt(16), left("F04.ANS", 12));
    // Seven moves up bring the highlight back to F04 on row 16. The eighth scrolls, putting F03 on
    // the top row and F10 on the bottom.
    for (int i = 0; i < 8; ++i) shell::moveUp();
    EXPECT_EQ(shell::highlightRow, 16);
    EXPECT_STREQ(shell::currentEntry->name, "F03.ANS");
    EXPECT_EQ(nameAt(16), left("F03.ANS", 12));
    EXPECT_EQ(titleAt(16), right("Title 3", 35));
    EXPECT_EQ(nameAt(23), left("F10.ANS", 12));
    EXPECT_EQ(authorAt(23), right("Author 10", 20));
    EXPECT_EQ(screenAttribute(4, 16) & 0x0F, 9);
    EXPECT_EQ(screenAttribute(4, 17) & 0x0F, 1);
}

TEST_F(ListTest, PagingMovesElevenEntries) {
    manyFiles(30);
    shell::drawListWindow(shell::currentEntry);
    // From F01, a page down moves eleven entries to F12 and shows it on the top row.
    shell::moveDown();
    shell::pageDown();
    EXPECT_STREQ(shell::currentEntry->name, "F12.ANS");
    EXPECT_EQ(shell::highlightRow, 16);
    EXPECT_EQ(nameAt(16), left("F12.ANS", 12));
    shell::pageDown();
    // A third page would reach index 34, past the last entry at 29, so F29 is shown alone on the
    // top row.
    shell::pageDown();  // near the end: the last entry on the top row
    EXPECT_STREQ(shell::currentEntry->name, "F29.ANS");
    EXPECT_EQ(nameAt(16), left("F29.ANS", 12));
    EXPECT_EQ(nameAt(17), std::string(12, ' '));
    EXPECT_EQ(titleAt(17), std::string(35, ' '));
    // A page up from index 29 goes to 29 - 11 = 18.
    shell::pageUp();
    EXPECT_STREQ(shell::currentEntry->name, "F18.ANS");
    for (int start : {0, 5, 11}) {
        shell::currentEntry = shell::listHead;
        // The current entry is set directly here, with no redraw in between.
        for (int i = 0; i < start; ++i) shell::currentEntry = shell::currentEntry->next;
        // Starting from indexes 0 to 11, a move back of up to eleven entries ends at the head.
        shell::pageUp();  // from any of the first twelve: the list from its first entry
        EXPECT_STREQ(shell::currentEntry->name, "F00.ANS") << start;
        EXPECT_EQ(nameAt(16), left("F00.ANS", 12));
    }
}

TEST_F(ListTest, MovesOnAnEmptyListDoNothing) {
    scanIn("\\NOPE\\");
    shell::drawListWindow(shell::currentEntry);
    shell::moveDown();
    shell::moveUp();
    shell::pageDown();
    shell::pageUp();
    // On an empty list the current entry stays null, and the window stays blank.
    EXPECT_EQ(shell::currentEntry, nullptr);
    EXPECT_EQ(nameAt(16), std::string(12, ' '));
}

TEST_F(ListTest, ScrollRegionMovesOnlyItsRectangle) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            pc::pokew(0xB800, uint16_t((row - 1) * 160 + (column - 1) * 2), uint16_t(0x1E00 | ('A' + (row + column) % 26)));
    auto cell = [](int column, int row) { return pc::peekw(0xB800, uint16_t((row - 1) * 160 + (column - 1) * 2)); };
    auto original = [](int column, int row) { return uint16_t(0x1E00 | ('A' + (row + column) % 26)); };

    // The arguments are column, row, width, height and direction: here columns 10 to 15 and rows 5
    // to 8, with 1 for up.
    shell::scrollRegion(10, 5, 6, 4, 1);  // up: rows 5..8, columns 10..15
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            bool inside = column >= 10 && column <= 15 && row >= 5 && row <= 8;
            // After scrolling up, each inside cell holds the cell below it; for example (10, 5)
            // holds original(10, 6). The emptied bottom row is 0720h.
            uint16_t want = !inside ? original(column, row) : row == 8 ? 0x0720 : original(column, row + 1);
            ASSERT_EQ(cell(column, row), want) << column << "," << row;
        }

    // Scrolling down shifts everything back one row: rows 6 to 8 regain their original cells, and
    // row 5 becomes blank.
    shell::scrollRegion(10, 5, 6, 4, 0);  // down again
    EXPECT_EQ(cell(10, 5), 0x0720);
    EXPECT_EQ(cell(10, 6), original(10, 6));
    EXPECT_EQ(cell(15, 7), original(15, 7));
    EXPECT_EQ(cell(10, 8), original(10, 8));  // the blank row went out at the bottom
    // Column 16 lies just outside the rectangle and is never touched.
    EXPECT_EQ(cell(16, 5), original(16, 5));

    uint16_t before = cell(30, 10);
    shell::scrollRegion(30, 10, 5, 3, 2);  // any other direction does nothing
    EXPECT_EQ(cell(30, 10), before);
}

}  // namespace

namespace {

// Names and masks go into their fields as strncpy put them there: every length from empty
// to longer than the field, with guard bytes after the count left alone.
TEST(ListNames, CopyPaddedDoesWhatStrncpyDid) {
    const std::string text = "ABCDEFGH.XYZQ";
    for (size_t count : {11u, 12u})
        for (size_t length = 0; length <= text.size(); ++length) {
            std::string source = text.substr(0, length);
            char expected[16], got[16];
            // The 0x5A guard bytes past the count must survive in both buffers.
            std::memset(expected, 0x5A, sizeof expected);
            std::memset(got, 0x5A, sizeof got);
            std::strncpy(expected, source.c_str(), count);
            shell::copyPadded(got, source.c_str(), count);
            EXPECT_EQ(std::memcmp(expected, got, sizeof got), 0) << count << " " << source;
        }
}

}  // namespace
