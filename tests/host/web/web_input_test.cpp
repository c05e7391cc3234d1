// The web page's input without a browser: KeyboardEvent.code names to the window's PC keys,
// and dropped files kept inside their folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/web/web_input.h"

namespace {

namespace fs = std::filesystem;
using pc::keyboard::Key;

struct CodeCase {
    const char* code;
    uint8_t scanCode;
    bool extended;
};

TEST(WebKeys, BrowserCodesGiveTheWindowsPcKeys) {
    const CodeCase cases[] = {
        {"KeyA", 0x1E, false},       {"KeyZ", 0x2C, false},       {"KeyH", 0x23, false},
        {"Digit1", 0x02, false},     {"Digit0", 0x0B, false},     {"F1", 0x3B, false},
        {"F7", 0x41, false},         {"F10", 0x44, false},        {"F11", 0x57, false},
        {"F12", 0x58, false},        {"Enter", 0x1C, false},      {"Escape", 0x01, false},
        {"Space", 0x39, false},      {"Backspace", 0x0E, false},  {"AltLeft", 0x38, false},
        {"ShiftRight", 0x36, false}, {"NumLock", 0x45, false},    {"Numpad5", 0x4C, false},
        {"Numpad1", 0x4F, false},    {"NumpadAdd", 0x4E, false},  {"NumpadMultiply", 0x37, false},
        {"NumpadDecimal", 0x53, false},
        // The grey keys keep their E0 prefix.
        {"ArrowUp", 0x48, true},     {"ArrowDown", 0x50, true},   {"ArrowLeft", 0x4B, true},
        {"ArrowRight", 0x4D, true},  {"PageDown", 0x51, true},    {"Home", 0x47, true},
        {"Delete", 0x53, true},      {"NumpadEnter", 0x1C, true}, {"NumpadDivide", 0x35, true},
        {"ControlRight", 0x1D, true}, {"AltRight", 0x38, true},
    };
    for (const CodeCase& c : cases) {
        auto key = front::pcKeyForCode(c.code);
        ASSERT_TRUE(key.has_value()) << c.code;
        EXPECT_EQ(*key, (Key{c.scanCode, c.extended})) << c.code;
    }
}

TEST(WebKeys, NamesThatAreNoPcKeyGiveNothing) {
    // Pause is the page's own key, as it is the window's; the rest are not keys of a PC keyboard
    // or not names at all.
    for (const char* code : {"Pause", "", "Key", "KeyAA", "Keya", "F0", "F13", "F1x", "Digit10", "Fn", "Lang1",
                             "Numpad10", "AudioVolumeUp"})
        EXPECT_FALSE(front::pcKeyForCode(code).has_value()) << code;
}

TEST(WebFiles, DroppedNamesStayInTheirFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"ART.ANS", "ART.ANS"},
        {"long name.ans", "long name.ans"},
        {"../../etc/passwd", "passwd"},
        {"C:\\ART\\X.RIP", "X.RIP"},
        {"a:b?c*.bin", "a_b_c_.bin"},
        {"tab\there.ans", "tab_here.ans"},
        {"..", ""},
        {".", ""},
        {" . ", ""},
        {"dir/", ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(front::droppedFileName(name), expected) << name;
}

class WebFilesInFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vv_web_files_" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string store(const std::string& name, const std::string& bytes, std::string& error) {
        return front::storeDroppedFile((folder / "YOURS").string(), name,
                                       reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    }
    std::string contents(const std::string& name) {
        std::ifstream in(folder / "YOURS" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

TEST_F(WebFilesInFolder, StoresMakingTheFolderAndReplacesASecondDropOfTheSameName) {
    std::string error;
    EXPECT_EQ(store("ART.ANS", "first", error), "ART.ANS");
    EXPECT_EQ(contents("ART.ANS"), "first");
    EXPECT_EQ(store("ART.ANS", "2nd", error), "ART.ANS");
    EXPECT_EQ(contents("ART.ANS"), "2nd");
    EXPECT_EQ(store("EMPTY.BIN", "", error), "EMPTY.BIN");
    EXPECT_TRUE(fs::is_regular_file(folder / "YOURS" / "EMPTY.BIN"));
}

TEST_F(WebFilesInFolder, RefusesWithAReasonAndWritesNothingOutside) {
    std::string error;
    EXPECT_EQ(store("..", "x", error), "");
    EXPECT_NE(error, "");
    fs::create_directories(folder / "YOURS" / "SUB");
    error.clear();
    EXPECT_EQ(store("SUB", "x", error), "");
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "YOURS" / "SUB"));
    // Too large is refused before a byte is read.
    uint8_t byte = 0;
    error.clear();
    EXPECT_EQ(front::storeDroppedFile((folder / "YOURS").string(), "BIG.ANS", &byte, front::largestDroppedFile + 1,
                                      error),
              "");
    EXPECT_NE(error.find("MB"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder / "YOURS" / "BIG.ANS"));
    EXPECT_EQ(store("../ESCAPE.ANS", "x", error), "ESCAPE.ANS");
    EXPECT_FALSE(fs::exists(folder / "ESCAPE.ANS"));
    // The page unpacks a dropped archive itself; one inside it is not opened.
    error.clear();
    EXPECT_EQ(store("PACK.ZIP", std::string("PK\x03\x04", 4) + "rest of the archive", error), "");
    EXPECT_EQ(error, "PACK.ZIP is a ZIP archive inside the archive, which the page does not open");
    EXPECT_FALSE(fs::exists(folder / "YOURS" / "PACK.ZIP"));
    EXPECT_EQ(store("PK.ANS", "PK", error), "PK.ANS");  // two bytes that only start like one
}

// A dropped archive's files go to a folder of the archive's name, in their own folders; a
// name that would climb out or stands for nothing is refused and nothing is written.
TEST_F(WebFilesInFolder, ArchiveEntriesStayInTheArchivesFolder) {
    const std::string root = (folder / "YOURS").string();
    struct Case {
        const char* archive;
        const char* entry;
        const char* stored;  // empty: refused
    };
    const Case cases[] = {
        {"pack.zip", "A.ANS", "pack/A.ANS"},
        {"Pack Two.ZIP", "ART/NEW/B.ANS", "Pack Two/ART/NEW/B.ANS"},
        {"pack.zip", "ART\\C.ANS", "pack/ART/C.ANS"},
        {"pack", "D.ANS", "pack/D.ANS"},
        {"pack.zip", "we*ird/E?.ANS", "pack/we_ird/E_.ANS"},
        {"pack.zip", "../ESCAPE.ANS", ""},
        {"pack.zip", "ART/../../ESCAPE.ANS", ""},
        {"pack.zip", "/ABSOLUTE.ANS", ""},
        {"pack.zip", "ART/./F.ANS", ""},
        {"pack.zip", "ART//G.ANS", ""},
        {"..", "H.ANS", ""},
        {"pack.zip", "A.ANS/I.ANS", ""},  // A.ANS is a file by now
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string stored =
            front::storeArchiveEntry(root, c.archive, c.entry, reinterpret_cast<const uint8_t*>("art"), 3, error);
        EXPECT_EQ(stored, c.stored) << c.archive << " " << c.entry;
        EXPECT_EQ(error.empty(), *c.stored != 0) << c.entry << ": " << error;
        if (*c.stored) EXPECT_TRUE(fs::is_regular_file(folder / "YOURS" / c.stored)) << c.stored;
    }
    EXPECT_FALSE(fs::exists(folder / "ESCAPE.ANS"));
    EXPECT_FALSE(fs::exists(folder / "ABSOLUTE.ANS"));
    EXPECT_FALSE(fs::exists("/ABSOLUTE.ANS"));
    EXPECT_EQ(front::dosPathOf(root, "Pack Two/ART/NEW/B.ANS"), "PACKTW~1\\ART\\NEW\\B.ANS");
}

// Dropped files are named as the list shows them, and the list's masks say whether it shows them.
TEST_F(WebFilesInFolder, NamesFilesAsTheListShowsThem) {
    std::string error;
    for (const char* name : {"harbour.rip", "Picture.png", "a long name.ans", "a long name2.ans", ".hidden.ans"})
        ASSERT_NE(store(name, "x", error), "") << name;
    const std::vector<std::string> pack = {"*.VOR", "*.RIP", "*.ANS", "*.BIN"};
    struct Case {
        const char* hostName;
        std::vector<std::string> masks;
        const char* dosName;
        bool listed;
    };
    const Case cases[] = {
        {"harbour.rip", pack, "HARBOUR.RIP", true},
        {"Picture.png", pack, "PICTURE.PNG", false},
        {"Picture.png", {"*.*"}, "PICTURE.PNG", true},
        {"Picture.png", {}, "PICTURE.PNG", true},  // masks not known yet: nothing said
        {"a long name.ans", pack, "ALONGN~1.ANS", true},
        {"a long name2.ans", {"*.RIP"}, "ALONGN~2.ANS", false},
        {".hidden.ans", pack, "HIDDEN~1.ANS", false},  // hidden: never listed
        {"missing.ans", pack, "", true},
    };
    for (const Case& c : cases) {
        front::ListedName got = front::listedName((folder / "YOURS").string(), c.hostName, c.masks);
        EXPECT_EQ(got.dosName, c.dosName) << c.hostName;
        EXPECT_EQ(got.listed, c.listed) << c.hostName;
    }
}

}  // namespace
