// Settings: defaults, the speed and name tables, and the path rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/dos/dos.h"
#include "support/test_machine.h"
#include "vornview/kit/settings.h"

namespace {

using shell::settings;

// Every test starts from the built-in settings, because the tests write to the shared global
// settings and would otherwise see what earlier tests left there.
class SettingsTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        shell::resetSettings();
    }
};

TEST_F(SettingsTest, DefaultsAreTheBuiltInOnes) {
    EXPECT_STREQ(settings.drive, "C:");
    EXPECT_STREQ(settings.masks[0], "*.VOR");
    EXPECT_STREQ(settings.masks[1], "*.RIP");
    // Only the first two mask slots are filled by default; the other two are empty strings.
    EXPECT_STREQ(settings.masks[2], "");
    EXPECT_STREQ(settings.masks[3], "");
    EXPECT_EQ(settings.speed, shell::Presto);
    EXPECT_EQ(settings.resolution, shell::Res80x25);
    EXPECT_EQ(settings.colourOption, shell::ColourIce);
    EXPECT_EQ(settings.scrollDelay, 0);
    EXPECT_EQ(settings.displayMode, shell::Scrollback);
    EXPECT_EQ(settings.autoscroll, 1);
    EXPECT_EQ(settings.idleAnimation, 1);
    EXPECT_EQ(settings.idleDelay, 100);
    EXPECT_EQ(settings.fiftyLineSwitch, 1);
}

TEST_F(SettingsTest, SpeedTableGivesTheTimerDivisors) {
    // Index 0 gives a divisor of 0, and each slower speed index gives a larger divisor.
    const uint16_t expected[5] = {0, 828, 1243, 4972, 9943};
    for (uint8_t speed = 0; speed < 5; ++speed) EXPECT_EQ(shell::speedToDelay(speed), expected[speed]) << int(speed);
}

TEST_F(SettingsTest, NameTableHoldsTheStatusPanelNames) {
    // The table holds six resolution names, then five speed names, then four colour names; the
    // colour names carry leading spaces.
    const char* expected[15] = {"80x25",  "80x50",   "320x200", "320Wide", "640x480", "640Wide", "Presto", "Allegro",
                                "Andante", "Adagio", "Largo",   "Normal",  "   iCE",  "  Ascii", "   Gray"};
    for (int i = 0; i < 15; ++i) {
        EXPECT_STREQ(shell::nameTable[i], expected[i]) << i;
        // Every name must fit in seven characters.
        EXPECT_LE(std::strlen(shell::nameTable[i]), 7u) << i;
    }
    // speedNames and colourNames are offsets into the table, so index 6 + Largo picks "Largo" only
    // if the enum order matches the table order.
    EXPECT_STREQ(shell::nameTable[shell::speedNames + shell::Largo], "Largo");
    EXPECT_STREQ(shell::nameTable[shell::colourNames + shell::ColourGray], "   Gray");
}

// Each case gives the drive and directory before the call, the typed text, and the drive and
// directory expected after it.
struct PathCase {
    const char* drive;
    const char* directory;
    const char* typed;
    const char* wantDrive;
    const char* wantDirectory;
};

TEST_F(SettingsTest, SetPathFromTextCases) {
    const PathCase cases[] = {
        {"C:", "\\ART\\", "\\", "C:", "\\"},                           // a single backslash: the root
        {"C:", "\\ART\\", "C:", "C:", ""},                             // a bare drive: empty directory
        {"C:", "\\ART\\", "D:", "D:", ""},
        {"C:", "\\ART\\", "GAMES", "C:", "\\ART\\GAMES\\"},            // relative: appended
        {"C:", "\\ART\\", "GAMES\\", "C:", "\\ART\\GAMES\\"},          // no second backslash
        {"C:", "\\OLD\\", "D:ART", "D:", "\\OLD\\ART\\"},              // drive and relative path
        {"C:", "\\OLD\\", "D:\\NEW", "D:", "\\NEW\\"},
        {"C:", "\\ART\\", "\\PICS\\NEW", "C:", "\\PICS\\NEW\\"},       // absolute: replaces
        {"C:", "\\ART\\", "..", "C:", "\\ART\\..\\"},                  // taken literally
        {"C:", "", "ART", "C:", "ART\\"},                              // after a bare drive
    };
    for (const PathCase& c : cases) {
        // The settings are written directly before each call, because relative text is built on
        // the current directory.
        std::strcpy(settings.drive, c.drive);
        std::strcpy(settings.directory, c.directory);
        shell::setPathFromText(c.typed, int(std::strlen(c.typed)));
        EXPECT_STREQ(settings.drive, c.wantDrive) << c.typed;
        EXPECT_STREQ(settings.directory, c.wantDirectory) << c.typed;
    }
}

// A backslash plus 70 letters is 71 characters; the directory keeps the first 63 and ends with one
// backslash, 64 characters in all.
TEST_F(SettingsTest, LongPathsAreCutTo63CharactersAndABackslash) {
    std::string typed = "\\" + std::string(70, 'A');
    shell::setPathFromText(typed.c_str(), int(typed.size()));
    EXPECT_EQ(std::string(settings.directory), typed.substr(0, 63) + "\\");

    // Appended to a long directory, the text is cut the same way.
    std::string longDirectory = "\\" + std::string(60, 'B') + "\\";
    std::strcpy(settings.directory, longDirectory.c_str());
    std::string rest(64, 'C');
    // The 62-character directory plus 64 typed characters is 126 characters, which is again cut to
    // 63 characters and a backslash.
    shell::setPathFromText(rest.c_str(), int(rest.size()));
    EXPECT_EQ(std::strlen(settings.directory), 64u);
    EXPECT_EQ(std::string(settings.directory), (longDirectory + rest).substr(0, 63) + "\\");
}

// Removing a level from the root or from an empty directory changes nothing, and removing the only
// level of a relative path leaves it empty.
TEST_F(SettingsTest, ParentAndSubdirectoryRules) {
    struct Case {
        const char* directory;
        const char* name;  // nullptr: ".."
        const char* want;
    } cases[] = {
        {"\\ART\\NEW\\", nullptr, "\\ART\\"},
        {"\\ART\\", nullptr, "\\"},
        {"\\", nullptr, "\\"},
        {"", nullptr, ""},
        {"ART\\", nullptr, ""},
        {"\\", "ART", "\\ART\\"},
        {"\\ART\\", "NEW", "\\ART\\NEW\\"},
        {"", "ART", "ART\\"},
    };
    for (const Case& c : cases) {
        std::strcpy(settings.directory, c.directory);
        // A null name stands for "..", which removes the last level instead of adding one.
        if (c.name) shell::appendDirectory(c.name);
        else shell::removeLastDirectory();
        EXPECT_STREQ(settings.directory, c.want) << c.directory << " " << (c.name ? c.name : "..");
    }
}

// The directory read from DOS has no trailing backslash except at the root, unlike the paths built
// by setPathFromText.
TEST_F(SettingsTest, CurrentPathComesFromDos) {
    folder.makeFolder("ART/NEW");
    shell::getCurrentPath();
    EXPECT_STREQ(settings.drive, "C:");
    EXPECT_STREQ(settings.directory, "\\");
    // ASSERT ends the test here if the directory change fails, so the last check never reads a
    // stale path.
    ASSERT_EQ(pc::dos::changeDirectory("C:\\ART\\NEW"), pc::dos::ok);
    shell::getCurrentPath();
    EXPECT_STREQ(settings.directory, "\\ART\\NEW");
}

}  // namespace
