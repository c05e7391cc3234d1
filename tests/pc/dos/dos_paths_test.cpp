// Drives, current directories and typed paths: DOS rules for ".." and separators, the
// limits of DOS paths, and confinement to each drive's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "support/test_machine.h"

using namespace pc;
namespace fs = std::filesystem;

namespace {

// C: is the fixture's folder. outside is a second folder that no DOS path may reach, and the links
// are made inside C: before the machine is set up.
class DosPaths : public testsupport::MachineTest {
protected:
    void SetUp() override {
        folder.write("inside.txt", "in");
        folder.write("SUB/inner.txt", "inner");
        folder.write("SUB/DEEP/file.txt", "deep");
        outside.write("secret.txt", "secret");
        outside.write("OUTDIR/x.txt", "x");
        // The seven links cover an outside folder, an outside file, the parent, the host root, a
        // missing target, an inside file and an inside folder.
        link(outside.path(), "escape");
        link(outside.path() + "/secret.txt", "leak.txt");
        link("..", "dotdot");
        link("/", "abs");
        link("nowhere", "broken");
        link("inside.txt", "good.txt");
        link("SUB", "sublink");
        MachineTest::SetUp();
    }

    void link(const std::string& target, const std::string& name) {
        // The target is stored as given, so relative ones such as ".." and "nowhere" resolve
        // against the folder that holds the link.
        fs::create_symlink(target, fs::path(folder.path()) / name);
    }

    // The contents of a file opened through DOS, or the open's error as "error N".
    std::string contents(const std::string& path) {
        uint16_t handle = 0, got = 0;
        uint16_t error = dos::open(path.c_str(), 0, handle);
        if (error != dos::ok) return "error " + std::to_string(error);
        char buffer[64];
        dos::read(handle, buffer, sizeof buffer, got);
        dos::close(handle);
        return std::string(buffer, got);
    }

    // Canonical resolves links and dot parts, matching the resolved form hostPathFor returns, so
    // prefix tests compare like with like.
    std::string root() const { return fs::canonical(folder.path()).string(); }

    testsupport::TempFolder outside;
};

struct PathCase {
    const char* what;
    std::string path;  // "$OUT" stands for the outside folder's host path
    std::string expected;
};

class DosPathConfinement : public DosPaths, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DosPathConfinement, NeverLeavesTheDrive) {
    std::string path = GetParam().path;
    // Only the first $OUT is replaced.
    if (size_t at = path.find("$OUT"); at != std::string::npos) path.replace(at, 4, outside.path());
    EXPECT_EQ(contents(path), GetParam().expected) << path;
    // The host path is inside the folder or there is none (folders resolve too).
    std::string host = dos::hostPathFor(path.c_str());
    // rfind with position 0 is a prefix test: opened means the expected text does not start with
    // "error".
    bool opened = GetParam().expected.rfind("error", 0) != 0;
    if (opened || !host.empty()) {
        // The trailing "/" keeps a sibling such as root + "x" from passing as inside.
        EXPECT_TRUE(host == root() || host.rfind(root() + "/", 0) == 0) << host;
    }
    if (opened) {
        EXPECT_FALSE(host.empty());
    }
}

// Dot dot stops at the root instead of failing. A typed host path is read as a DOS path with /
// separators, so it names no folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosPathConfinement,
    ::testing::Values(PathCase{"plain", "INSIDE.TXT", "in"},
                      PathCase{"dot dot at the root stays there", "..\\..\\..\\INSIDE.TXT", "in"},
                      PathCase{"dot dot cannot reach a neighbour", "..\\..\\..\\SECRET.TXT", "error 2"},
                      PathCase{"absolute dot dot", "C:\\..\\..\\SECRET.TXT", "error 2"},
                      PathCase{"host path typed", "$OUT/secret.txt", "error 3"},
                      PathCase{"host path after a drive", "C:$OUT/secret.txt", "error 3"},
                      PathCase{"link to a folder outside", "ESCAPE\\SECRET.TXT", "error 3"},
                      PathCase{"link to a file outside", "LEAK.TXT", "error 2"},
                      PathCase{"link to the parent", "DOTDOT\\SECRET.TXT", "error 3"},
                      PathCase{"link to the host root", "ABS\\ETC\\PASSWD", "error 3"},
                      PathCase{"broken link", "BROKEN", "error 2"},
                      PathCase{"link to a file inside", "GOOD.TXT", "in"},
                      PathCase{"link to a folder inside", "SUBLINK\\INNER.TXT", "inner"},
                      PathCase{"slashes", "/sub/deep/file.txt", "deep"},
                      PathCase{"dot and dot dot inside", "SUB\\.\\DEEP\\..\\..\\SUB\\INNER.TXT", "inner"},
                      PathCase{"a file is no folder", "INSIDE.TXT\\X", "error 3"},
                      PathCase{"doubled separator", "SUB\\\\INNER.TXT", "error 3"},
                      PathCase{"UNC style", "\\\\host\\share\\x", "error 3"},
                      PathCase{"wildcard in a folder", "S*\\INNER.TXT", "error 3"},
                      PathCase{"wildcard in the name", "INSIDE.*", "error 2"},
                      PathCase{"a folder is no file", "SUB", "error 5"},
                      PathCase{"dot dot is no file", "SUB\\..", "error 2"},
                      PathCase{"unmapped drive", "E:\\INSIDE.TXT", "error 3"},
                      PathCase{"no drive letter", "1:\\INSIDE.TXT", "error 3"},
                      PathCase{"empty", "", "error 2"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(DosPaths, LinksLeadingOutsideAreNotListed) {
    std::vector<std::string> found;
    dos::FindData dta{};
    // Attribute 16h adds hidden, system and directories to normal files. None of the five links
    // leading outside or nowhere is listed.
    for (uint16_t e = dos::findFirst("*.*", 0x16, dta); e == dos::ok; e = dos::findNext(dta)) found.push_back(dta.name);
    EXPECT_EQ(found, (std::vector<std::string>{"GOOD.TXT", "INSIDE.TXT", "SUB", "SUBLINK"}));
    EXPECT_EQ(dos::findFirst("ESCAPE\\*.*", 0x16, dta), dos::pathNotFound);
    EXPECT_EQ(dos::changeDirectory("ESCAPE"), dos::pathNotFound);
}

TEST_F(DosPaths, PipesAndOtherSpecialFilesAreNeitherListedNorOpened) {
    // The named pipe lies in C:'s root. It is shown by no search, and opening it fails at once.
    ASSERT_EQ(mkfifo((folder.path() + "/pipe").c_str(), 0600), 0);
    dos::FindData dta{};
    EXPECT_EQ(dos::findFirst("PIPE", 0x16, dta), dos::noMoreFiles);
    EXPECT_EQ(contents("PIPE"), "error 2");  // and no wait for a writer
}

TEST_F(DosPaths, CurrentDirectoryIsKeptAndUsedForRelativePaths) {
    char buffer[64];
    // The buffer is filled with 'x' so that an empty result proves a NUL was written at its start.
    std::memset(buffer, 'x', sizeof buffer);
    // Here 0 is the current drive, and 3 names C: counting from 1. currentDrive counts from 0, so
    // it gives 2 for the same drive.
    ASSERT_EQ(dos::currentDirectory(0, buffer), dos::ok);
    EXPECT_STREQ(buffer, "");  // the root
    EXPECT_EQ(dos::currentDrive(), 2);

    // A lower-case argument is kept upper-case.
    ASSERT_EQ(dos::changeDirectory("sub\\deep"), dos::ok);
    ASSERT_EQ(dos::currentDirectory(3, buffer), dos::ok);  // C: by number
    EXPECT_STREQ(buffer, "SUB\\DEEP");
    EXPECT_EQ(contents("FILE.TXT"), "deep");
    EXPECT_EQ(contents("..\\INNER.TXT"), "inner");
    EXPECT_EQ(contents("\\INSIDE.TXT"), "in");
    // A drive letter without a backslash is relative to that drive's current directory.
    EXPECT_EQ(contents("C:FILE.TXT"), "deep");

    EXPECT_EQ(dos::changeDirectory("NOSUCH"), dos::pathNotFound);
    EXPECT_EQ(dos::changeDirectory("FILE.TXT"), dos::pathNotFound);
    ASSERT_EQ(dos::currentDirectory(0, buffer), dos::ok);
    EXPECT_STREQ(buffer, "SUB\\DEEP");  // failures leave it

    // Four levels up from a depth of two clamp at the root.
    ASSERT_EQ(dos::changeDirectory("..\\..\\..\\.."), dos::ok);
    ASSERT_EQ(dos::currentDirectory(0, buffer), dos::ok);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(dos::currentDirectory(5, buffer), dos::invalidDrive);
    // 27 is past Z:, and 5 is E:, which is not mapped.
    EXPECT_EQ(dos::currentDirectory(27, buffer), dos::invalidDrive);
}

TEST_F(DosPaths, ResetStartsAgainAtTheRoot) {
    ASSERT_EQ(dos::changeDirectory("SUB"), dos::ok);
    // Booting again puts the current directory back at the root.
    bootWith(defaultConfig());
    char buffer[64];
    ASSERT_EQ(dos::currentDirectory(0, buffer), dos::ok);
    EXPECT_STREQ(buffer, "");
}

struct LengthCase {
    const char* what;
    std::string path;
    std::string expected;
};

class DosPathLength : public DosPaths, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DosPathLength, LimitsAreErrorsNotCrashes) {
    EXPECT_EQ(contents(GetParam().path), GetParam().expected) << GetParam().path.size() << " characters";
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    while (n--) out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosPathLength,
    ::testing::Values(LengthCase{"127 characters", "\\" + repeat(".\\", 58) + "INSIDE.TXT", "in"},
                      LengthCase{"128 characters", "C:" + repeat(".\\", 58) + "INSIDE.TXT", "error 3"},
                      LengthCase{"far too long", repeat("A", 100000), "error 3"},
                      LengthCase{"long names are cut to 8.3", "INSIDEXXXXXXX.TXTTT", "error 2"},
                      LengthCase{"a long name that cuts to a real one", "SUBDIRECTORY\\INNER.TEXT", "error 3"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(DosPaths, LongNamesAreCutToEightThreeAsDosDoes) {
    folder.write("LONGFILE.TXT", "cut");
    // LONGFILENAME.TXTX cuts to LONGFILE.TXT, which exists.
    EXPECT_EQ(contents("LONGFILENAME.TXTX"), "cut");
}

TEST_F(DosPaths, DirectoriesDeeperThanDosAllowsAreRefused) {
    // Seven levels of 8-character names are 62 characters, eight are 71.
    std::string host, dosPath;
    for (int level = 1; level <= 8; ++level) {
        // Level 1 is BBBBBBBB and level 8 IIIIIIII. Each level adds nine characters, a backslash
        // and eight letters, to dosPath.
        std::string name(8, char('A' + level));
        host += "/" + name;
        dosPath += "\\" + name;
        folder.write(host.substr(1) + "/f.txt", "level " + std::to_string(level));
        std::string expected = level <= 7 ? "level " + std::to_string(level) : "error 3";
        EXPECT_EQ(contents(dosPath + "\\F.TXT"), expected) << dosPath;
        // The eighth folder exists on the host, but DOS refuses it both for opening and for
        // changing into it.
        EXPECT_EQ(dos::changeDirectory(dosPath.c_str()), level <= 7 ? dos::ok : dos::pathNotFound);
    }
    char buffer[64];
    ASSERT_EQ(dos::currentDirectory(0, buffer), dos::ok);
    // Only the seventh change succeeded, so the current directory is seven levels deep, written
    // without a leading backslash.
    EXPECT_EQ(std::strlen(buffer), 62u);
    EXPECT_EQ(contents("F.TXT"), "level 7");
    EXPECT_EQ(contents("IIIIIIII\\F.TXT"), "error 3");  // relative, but the result is too deep
}

TEST_F(DosPaths, EachDriveHasItsFolderAndItsOwnCurrentDirectory) {
    testsupport::TempFolder second;
    second.write("d.txt", "on d");
    second.write("SUBD/x.txt", "in subd");
    BootConfig config = defaultConfig();
    // Drive letters may be given in lower case. F: points at a folder that does not exist.
    config.dos.drives.push_back({'d', second.path()});
    config.dos.drives.push_back({'F', second.path() + "/missing"});
    bootWith(config);

    EXPECT_EQ(contents("D:D.TXT"), "on d");
    EXPECT_EQ(contents("d:\\d.txt"), "on d");
    ASSERT_EQ(dos::changeDirectory("D:\\SUBD"), dos::ok);
    EXPECT_EQ(dos::currentDrive(), 2);  // changing D:'s directory does not change the drive
    char buffer[64];
    // 4 is D: counting from 1.
    ASSERT_EQ(dos::currentDirectory(4, buffer), dos::ok);
    EXPECT_STREQ(buffer, "SUBD");
    ASSERT_EQ(dos::currentDirectory(0, buffer), dos::ok);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(contents("D:X.TXT"), "in subd");
    EXPECT_EQ(contents("INSIDE.TXT"), "in");

    // A drive whose folder does not exist is empty, not an error of the machine.
    dos::FindData dta{};
    EXPECT_EQ(dos::findFirst("F:*.*", 0x16, dta), dos::pathNotFound);
    EXPECT_EQ(contents("F:X.TXT"), "error 3");
    EXPECT_EQ(dos::hostPathFor("F:\\"), "");
}

TEST_F(DosPaths, TheCurrentDriveComesFromTheConfiguration) {
    testsupport::TempFolder second;
    BootConfig config = defaultConfig();
    config.dos.drives = {{'D', second.path()}};
    config.dos.currentDrive = 'C';  // not mapped: the first mapped drive is taken
    bootWith(config);
    // currentDrive counts from 0, so 3 is D:.
    EXPECT_EQ(dos::currentDrive(), 3);
}

TEST_F(DosPaths, WithoutDrivesCIsTheHostsCurrentFolder) {
    std::string saved = fs::current_path().string();
    // With no drives configured, C: is the host's working folder. That folder is put back before
    // the checks, so later tests run where they started.
    fs::current_path(folder.path());
    BootConfig config;
    bootWith(config);
    std::string host = dos::hostPathFor("C:\\");
    std::string file = dos::hostPathFor("INSIDE.TXT");
    fs::current_path(saved);
    EXPECT_EQ(host, root());
    // The host spelling, lower-case inside.txt, is what comes back.
    EXPECT_EQ(file, root() + "/inside.txt");
}

// A name is found where a directory search shows it, whether the host has that very name
// or another spelling of it: the upper-case spelling wins a clash, a lower-case one gets an
// alias, and an upper-case entry DOS does not show leaves the name to the next spelling.
TEST_F(DosPaths, NamesOpenWhereTheSearchShowsThem) {
    // Both ART and art exist on the host. OUT is a link leading outside, and NOTE is a pipe, so
    // neither is shown. The lower-case out and note therefore take those names.
    folder.write("ART/X.TXT", "upper");
    folder.write("art/X.TXT", "lower");
    folder.write("Mixed.Txt", "mixed");
    folder.write("out/X.TXT", "lower out");
    link(outside.path() + "/OUTDIR", "OUT");
    ASSERT_EQ(mkfifo((folder.path() + "/NOTE").c_str(), 0600), 0);
    folder.write("note", "note file");

    std::vector<std::string> found;
    dos::FindData dta{};
    for (uint16_t e = dos::findFirst("*.*", 0x16, dta); e == dos::ok; e = dos::findNext(dta)) found.push_back(dta.name);
    for (const char* name : {"ART", "ART~1", "MIXED.TXT", "NOTE", "OUT"})
        EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name;

    const std::pair<const char*, const char*> cases[] = {
        {"ART\\X.TXT", "upper"},   {"art\\x.txt", "upper"}, {"ART~1\\X.TXT", "lower"},
        {"MIXED.TXT", "mixed"},    {"NOTE", "note file"},   {"OUT\\X.TXT", "lower out"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(contents(path), expected) << path;
    // The alias leads to the lower-case host folder.
    EXPECT_EQ(dos::hostPathFor("ART~1"), root() + "/art");
    EXPECT_EQ(dos::hostPathFor("OUT"), root() + "/out");
    EXPECT_EQ(dos::hostPathFor("NOTE"), root() + "/note");
}

TEST_F(DosPaths, HostPathForNamesFoldersAndFiles) {
    EXPECT_EQ(dos::hostPathFor("C:\\"), root());
    EXPECT_EQ(dos::hostPathFor("C:"), root());
    EXPECT_EQ(dos::hostPathFor("SUB\\.."), root());
    // The host's own spelling comes back, not the typed one.
    EXPECT_EQ(dos::hostPathFor("sub\\deep"), root() + "/SUB/DEEP");
    EXPECT_EQ(dos::hostPathFor("SUBLINK"), root() + "/SUB");  // links are resolved
    EXPECT_EQ(dos::hostPathFor("SUB\\NOSUCH.TXT"), "");
    // A null path gives an empty result instead of failing.
    EXPECT_EQ(dos::hostPathFor(nullptr), "");
}

}  // namespace
