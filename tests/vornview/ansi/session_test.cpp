// The reader inside the whole program, headless: Enter on an ANSI file in the list shows
// it, Esc returns to the list screen drawn from its cache, in Scrollback and Ansimation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "vornview/kit/settings.h"
#include "vornview/shell/session_fixture.h"

namespace {

// The browser's own session fixture, always with the mask *.ANS.
class SessionTest : public shelltest::ShellSession {
protected:
    front::HeadlessResult run(const std::string& script) { return ShellSession::run(script, {"*.ANS"}); }
};

TEST_F(SessionTest, EnterShowsTheFileAndEscReturnsToTheList) {
    std::string picture;
    for (int i = 0; i < 40; ++i) picture += "\x1b[1;3" + std::to_string(i % 8) + "mpicture row " + std::to_string(i) + "\r\n";
    folder.write("ART.ANS", picture);
    // Autoscroll off (F4, Off); Enter; PgDn; Esc.
    front::HeadlessResult result =
        run("key F4\nkey Down\nkey Enter\nkey Enter\nwait 500ms\ntext top.txt\nkey PgDn\nwait 200ms\n"
            "text down.txt\nkey Esc\nwait 500ms\ntext list.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(dump("top.txt").substr(0, 13), "picture row 0");
    EXPECT_NE(dump("down.txt").find("picture row 39"), std::string::npos);
    EXPECT_EQ(dump("down.txt").find("picture row 14\n"), std::string::npos);
    std::string list = dump("list.txt");
    EXPECT_NE(list.find("ART.ANS"), std::string::npos);
    EXPECT_NE(list.find("Path:"), std::string::npos);
    EXPECT_EQ(list.find("Working"), std::string::npos);
    EXPECT_EQ(shell::settings.autoscroll, 0);
}

TEST_F(SessionTest, AnsimationStopsAtAKeyAndTheListComesBack) {
    folder.write("SHOW.ANS", std::string(3000, 'x'));
    // Ansimation (F5, Down, Enter), Largo (F6, Up, Enter), then Enter on the file.
    front::HeadlessResult result =
        run("key F5\nkey Down\nkey Enter\nkey F6\nkey Up\nkey Enter\nkey Enter\nwait 2s\ntext show.txt\n"
            "key Space\nwait 300ms\ntext list.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    std::string show = dump("show.txt");
    size_t drawn = std::count(show.begin(), show.end(), 'x');
    EXPECT_GT(drawn, 200u);  // about 120 a second
    EXPECT_LT(drawn, 300u);
    std::string list = dump("list.txt");
    EXPECT_NE(list.find("SHOW.ANS"), std::string::npos);
    EXPECT_EQ(shell::settings.displayMode, shell::Ansimation);
}

}  // namespace

namespace {

// Enter on a file in each graphic resolution (chosen in the resolution menu) shows it, and
// Esc brings the list back with the resolution the user chose.
class GraphicSessionTest : public SessionTest, public ::testing::WithParamInterface<int> {};

TEST_P(GraphicSessionTest, EnterShowsTheFileAndEscReturnsToTheList) {
    std::string picture;
    for (int i = 0; i < 150; ++i)
        picture += "\x1b[1;3" + std::to_string(i % 8) + ";4" + std::to_string(i / 8 % 8) + "m" +
                   std::string(size_t(10 + i % 70), '\xB1') + "\r\n";
    folder.write("ART.ANS", picture);
    std::string downs;
    for (int i = 0; i < GetParam(); ++i) downs += "key Down\n";
    // Autoscroll off (F4, Off); the resolution (F2, Downs, Enter); Enter on the file; Down,
    // PgDn; Esc.
    front::HeadlessResult result = run("key F4\nkey Down\nkey Enter\nkey F2\n" + downs +
                                       "key Enter\nkey Enter\nwait 1s\nsnap shown.png\nkey Down\nkey PgDn\n"
                                       "wait 1s\nsnap down.png\nkey Esc\nwait 500ms\ntext list.txt\n");
    ASSERT_TRUE(result.ok) << result.error;
    std::string list = dump("list.txt");
    EXPECT_NE(list.find("ART.ANS"), std::string::npos);
    EXPECT_EQ(list.find("Working"), std::string::npos);
    EXPECT_EQ(shell::settings.resolution, GetParam());
    // A picture compresses far worse than a black screen (under 400 bytes), and the keys
    // moved it.
    EXPECT_GT(dump("shown.png").size(), 1000u);
    EXPECT_GT(dump("down.png").size(), 1000u);
    EXPECT_NE(dump("shown.png"), dump("down.png"));
    if (const char* keep = std::getenv("VV_KEEP_SESSION_SHOTS")) {
        std::ofstream(std::string(keep) + "/shown" + std::to_string(GetParam()) + ".png", std::ios::binary)
            << dump("shown.png");
        std::ofstream(std::string(keep) + "/down" + std::to_string(GetParam()) + ".png", std::ios::binary)
            << dump("down.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GraphicSessionTest, ::testing::Values(2, 3, 4, 5));

}  // namespace
