// Find first/next on a host folder: DOS wildcard rules, attributes, "." and "..",
// aliases of names that do not fit 8.3, and their stability from boot to boot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

constexpr uint8_t normal = 0;
constexpr uint8_t dirs = dos::attrDirectory;
constexpr uint8_t hidden = dos::attrHidden;

class DosFind : public testsupport::MachineTest {
protected:
    void SetUp() override {
        folder.write("README.TXT", "readme");
        folder.write("art.ans", "0123456789");
        // These two long names share a prefix, so they need numbered aliases. The tests pin
        // LONGFI~1 to the first and LONGFI~2 to the second.
        folder.write("LongFileName.ans", "long one");
        folder.write("longfile-two.ans", "long two");
        folder.write("NOEXT", "");
        folder.write("a", "a");
        folder.write("ab", "ab");
        folder.write("abc", "abc");
        // Names starting with a dot show up as hidden entries, with aliases such as HIDDEN~1.
        folder.write(".hidden", "h");
        // With two dots the name does not fit 8.3 and gets an alias.
        folder.write("several.dots.txt", "");
        folder.write("SUB/inner.txt", "inner");
        folder.makeFolder(".hiddendir");
        folder.makeFolder("Sub2.dir");
        MachineTest::SetUp();
    }

    struct Found {
        std::string name;
        uint8_t attribute;
        uint32_t size;
        bool operator==(const Found& o) const {
            return name == o.name && attribute == o.attribute && size == o.size;
        }
    };

    // Every match of a search; the error that ended it goes to `end`.
    std::vector<Found> search(const char* pattern, uint8_t attributes, uint16_t* end = nullptr) {
        std::vector<Found> found;
        dos::FindData dta{};
        uint16_t error = dos::findFirst(pattern, attributes, dta);
        // The guard caps the loop at 1000 entries, so a findNext that never ends cannot hang the
        // test.
        for (int guard = 0; error == dos::ok && guard < 1000; ++guard) {
            found.push_back({dta.name, dta.attribute, dta.size});
            error = dos::findNext(dta);
        }
        // A complete search ends with noMoreFiles, and callers can check that here.
        if (end) *end = error;
        return found;
    }

    std::vector<std::string> names(const char* pattern, uint8_t attributes) {
        std::vector<std::string> result;
        for (const Found& f : search(pattern, attributes)) result.push_back(f.name);
        return result;
    }
};

using Names = std::vector<std::string>;

struct SearchCase {
    const char* pattern;
    uint8_t attributes;
    Names expected;
};

class DosFindPattern : public DosFind, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DosFindPattern, ListsMatchesInNameOrder) {
    uint16_t end = 0;
    std::vector<Found> found = search(GetParam().pattern, GetParam().attributes, &end);
    Names got;
    for (const Found& f : found) got.push_back(f.name);
    EXPECT_EQ(got, GetParam().expected) << GetParam().pattern << " attributes " << int(GetParam().attributes);
    EXPECT_EQ(end, dos::noMoreFiles);
}

// With attribute 0, folders and hidden entries are left out, and every name appears upper-cased or
// as an alias.
const Names rootFiles = {"A", "AB", "ABC", "ART.ANS", "LONGFI~1.ANS", "LONGFI~2.ANS", "NOEXT", "README.TXT",
                         "SEVERA~1.TXT"};

INSTANTIATE_TEST_SUITE_P(
    Cases, DosFindPattern,
    ::testing::Values(
        SearchCase{"*.*", normal, rootFiles},
        SearchCase{"????????.???", normal, rootFiles},
        SearchCase{"*.*", dirs,
                   {"A", "AB", "ABC", "ART.ANS", "LONGFI~1.ANS", "LONGFI~2.ANS", "NOEXT", "README.TXT", "SEVERA~1.TXT",
                    "SUB", "SUB2.DIR"}},
        SearchCase{"*.*", hidden,
                   {"A", "AB", "ABC", "ART.ANS", "HIDDEN~1", "LONGFI~1.ANS", "LONGFI~2.ANS", "NOEXT", "README.TXT",
                    "SEVERA~1.TXT"}},
        SearchCase{"HIDDEN*", dirs | hidden, {"HIDDEN~1", "HIDDEN~2"}},
        SearchCase{"*.", dirs, {"A", "AB", "ABC", "NOEXT", "SUB"}},
        SearchCase{"*", normal, {"A", "AB", "ABC", "NOEXT"}},
        SearchCase{"?", normal, {"A"}},
        SearchCase{"A?", normal, {"A", "AB"}},
        SearchCase{"A??", normal, {"A", "AB", "ABC"}},
        SearchCase{"*.ans", normal, {"ART.ANS", "LONGFI~1.ANS", "LONGFI~2.ANS"}},
        SearchCase{"long*.*", normal, {"LONGFI~1.ANS", "LONGFI~2.ANS"}},
        SearchCase{"LONGFI~2.ANS", normal, {"LONGFI~2.ANS"}},
        SearchCase{"readme.txt", normal, {"README.TXT"}},
        SearchCase{"SUB", normal, {}},
        SearchCase{"SUB", dirs, {"SUB"}},
        SearchCase{"C:\\SUB\\*.*", dirs, {".", "..", "INNER.TXT"}},
        SearchCase{"sub/*.*", dirs, {".", "..", "INNER.TXT"}},
        SearchCase{"SUB\\*.*", normal, {"INNER.TXT"}},
        SearchCase{"SUB\\..", dirs, {".."}},
        SearchCase{"SUB2.DIR\\*.*", dirs, {".", ".."}},
        SearchCase{"..\\..\\*.ANS", normal, {"ART.ANS", "LONGFI~1.ANS", "LONGFI~2.ANS"}},
        SearchCase{"C:*.TXT", normal, {"README.TXT", "SEVERA~1.TXT"}},
        SearchCase{"*.XYZ", normal, {}},
        SearchCase{"*.*", dos::attrVolume, {}}));

TEST_F(DosFind, EntriesCarryAttributesAndSizes) {
    // Removing the owner's write permission on the host is what gives the file the read-only
    // attribute.
    std::filesystem::permissions(folder.path() + "/README.TXT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    std::vector<Found> found = search("*.*", dirs | hidden | dos::attrSystem);
    auto entry = [&](const std::string& name) {
        for (const Found& f : found)
            if (f.name == name) return f;
        ADD_FAILURE() << name << " not found";
        return Found{};
    };
    EXPECT_EQ(entry("ART.ANS"), (Found{"ART.ANS", 0, 10}));
    EXPECT_EQ(entry("README.TXT"), (Found{"README.TXT", dos::attrReadOnly, 6}));
    // The host file ".hidden" is 1 byte long and carries only the hidden bit. The folder gets both
    // bits and size 0.
    EXPECT_EQ(entry("HIDDEN~1"), (Found{"HIDDEN~1", hidden, 1}));
    EXPECT_EQ(entry("HIDDEN~2"), (Found{"HIDDEN~2", dirs | hidden, 0}));
    EXPECT_EQ(entry("SUB"), (Found{"SUB", dirs, 0}));
}

TEST_F(DosFind, AliasesAreTheSameOnEveryBootAndOpenTheLongFiles) {
    std::vector<Found> first = search("*.*", dirs | hidden);
    bootWith(defaultConfig());
    // Booting again must give the same aliases, attributes and sizes in the same order.
    EXPECT_EQ(search("*.*", dirs | hidden), first);

    struct AliasCase {
        const char* dosName;
        const char* contents;
    };
    // The aliases open the long-named host files, in any letter case.
    for (AliasCase c : {AliasCase{"LONGFI~1.ANS", "long one"}, AliasCase{"longfi~2.ans", "long two"},
                        AliasCase{"HIDDEN~1", "h"}}) {
        uint16_t handle = 0, got = 0;
        ASSERT_EQ(dos::open(c.dosName, 0, handle), dos::ok) << c.dosName;
        char buffer[16] = {};
        ASSERT_EQ(dos::read(handle, buffer, sizeof buffer, got), dos::ok);
        EXPECT_EQ(std::string(buffer, got), c.contents) << c.dosName;
        dos::close(handle);
    }
}

struct FailedSearch {
    const char* pattern;
    uint16_t error;
};

class DosFindError : public DosFind, public ::testing::WithParamInterface<FailedSearch> {};

TEST_P(DosFindError, GivesTheDosError) {
    dos::FindData dta{};
    // The DTA is filled with junk first, so a search's result cannot depend on its old contents.
    std::memset(&dta, 0xEE, sizeof dta);
    EXPECT_EQ(dos::findFirst(GetParam().pattern, dirs | hidden, dta), GetParam().error) << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(Cases, DosFindError,
                         ::testing::Values(FailedSearch{"NOSUCH\\*.*", dos::pathNotFound},
                                           FailedSearch{"README.TXT\\*.*", dos::pathNotFound},
                                           FailedSearch{"Q:\\*.*", dos::pathNotFound},
                                           FailedSearch{"SU?\\*.*", dos::pathNotFound},
                                           FailedSearch{"SUB\\\\*.*", dos::pathNotFound},
                                           FailedSearch{"*.XYZ", dos::noMoreFiles},
                                           FailedSearch{"C:\\", dos::fileNotFound},
                                           FailedSearch{"A+B", dos::fileNotFound},
                                           FailedSearch{"A.B.C", dos::fileNotFound}));

TEST_F(DosFind, SearchStateLivesInEachDta) {
    dos::FindData files{}, directories{};
    ASSERT_EQ(dos::findFirst("*.ANS", normal, files), dos::ok);
    // Two searches are open at once, and neither may disturb the other.
    ASSERT_EQ(dos::findFirst("SUB\\*.*", dirs, directories), dos::ok);
    EXPECT_STREQ(files.name, "ART.ANS");
    EXPECT_STREQ(directories.name, ".");
    ASSERT_EQ(dos::findNext(files), dos::ok);
    ASSERT_EQ(dos::findNext(directories), dos::ok);
    EXPECT_STREQ(files.name, "LONGFI~1.ANS");
    EXPECT_STREQ(directories.name, "..");
    // A copy of a DTA continues from where the copy was taken.
    dos::FindData copy = files;
    ASSERT_EQ(dos::findNext(files), dos::ok);
    ASSERT_EQ(dos::findNext(copy), dos::ok);
    EXPECT_STREQ(copy.name, files.name);
    EXPECT_EQ(dos::findNext(files), dos::noMoreFiles);
    // An ended search keeps answering noMoreFiles.
    EXPECT_EQ(dos::findNext(files), dos::noMoreFiles);
}

TEST_F(DosFind, FindNextWithoutFindFirstEndsAtOnce) {
    dos::FindData blank{};
    EXPECT_EQ(dos::findNext(blank), dos::noMoreFiles);
    dos::FindData damaged{};
    ASSERT_EQ(dos::findFirst("*.*", normal, damaged), dos::ok);
    // Garbled reserved bytes must end the search rather than point it at an entry.
    for (uint8_t& b : damaged.reserved) b ^= 0x5A;
    EXPECT_EQ(dos::findNext(damaged), dos::noMoreFiles);
}

TEST_F(DosFind, NamesAreNulTerminatedWithoutLeftovers) {
    dos::FindData dta{};
    ASSERT_EQ(dos::findFirst("SEVERA~1.TXT", normal, dta), dos::ok);
    // The 12-character name from the first search must not show through behind the 1-character
    // "A".
    ASSERT_EQ(dos::findFirst("A", normal, dta), dos::ok);
    for (size_t i = 1; i < sizeof dta.name; ++i) EXPECT_EQ(dta.name[i], 0) << i;
}

}  // namespace
