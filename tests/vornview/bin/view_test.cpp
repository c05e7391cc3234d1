// The viewer's entry: the width from the SAUCE record or the prompt, the prompt's answers,
// the iCE hint for one file, and a half-width of 0 that shows nothing.
#include "bin_fixture.h"

namespace {

using namespace bintest;

struct AnswerCase {
    const char* answer;
    uint8_t halfWidth;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, GiveTheHalfWidth) {
    EXPECT_EQ(bin::halfWidthFromAnswer(GetParam().answer), GetParam().halfWidth) << "'" << GetParam().answer << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, Answers,
                         ::testing::Values(AnswerCase{"160", 80}, AnswerCase{"161", 80}, AnswerCase{"600", 44},
                                           AnswerCase{"80", 40}, AnswerCase{"1", 0}, AnswerCase{"", 0},
                                           AnswerCase{"ABC", 0}, AnswerCase{"12X", 6}, AnswerCase{"99999", 0x4F},
                                           AnswerCase{"-3", 0xFE}, AnswerCase{"-1", 0xFF}, AnswerCase{"510", 255},
                                           AnswerCase{"512", 0}));

// A file without a record asks for the width on row 25; the typed answer sets the view.
struct PromptCase {
    const char* typed;  // nullptr: Esc at the prompt
    int width;          // the width the view gets; 0: no view
};

class Prompt : public BinTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(Prompt, AnswerSetsTheWidth) {
    const PromptCase& p = GetParam();
    uint16_t handle = openFile("NOSAUCE.BIN", picture(160, 30));
    Snapshot before = snapshot();
    std::string prompt;
    bool viewed = false;
    at(100, [&prompt] {
        for (int c = 0; c < 17; ++c) prompt += char(pc::peekb(0xB800, uint16_t(0xF00 + 2 * c)));
        EXPECT_EQ(pc::peekb(0xB800, 0xF01), 9) << "prompt in light blue";
    });
    if (p.typed)
        typeAt(200, p.typed);
    else
        keyAt(200, "Esc");
    at(1500, [&viewed] { viewed = bin::savedKeyVector != nullptr; });
    keyAt(1600, "Esc");
    view(handle);
    EXPECT_EQ(prompt, "Width of image : ");
    EXPECT_EQ(viewed, p.width != 0);
    if (p.width) {
        EXPECT_EQ(bin::binView.width, p.width);
        EXPECT_EQ(bin::binView.lineLength, 2 * p.width);
        EXPECT_EQ(bin::binView.maxPan, (p.width - 80) * 8);
    }
    expectClosed(handle);
    // A view that never started leaves the list screen's mode and memory alone.
    EXPECT_EQ(pc::getVector(0x09), before.int09);
    EXPECT_EQ(pc::dos::largestFreeBlock(), before.largest);
}

INSTANTIATE_TEST_SUITE_P(Answers, Prompt,
                         ::testing::Values(PromptCase{"160", 160}, PromptCase{"161", 160}, PromptCase{"600", 88},
                                           PromptCase{"", 0}, PromptCase{"WIDE", 0}, PromptCase{nullptr, 0},
                                           PromptCase{"1", 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The record's file-type byte is the half-width whatever its data type says; 0 shows nothing.
TEST_F(BinTest, SauceFileTypeIsTheHalfWidth) {
    struct Case {
        uint8_t fileType;
        uint8_t dataType;
        int width;
    };
    for (Case c : {Case{80, 5, 160}, Case{80, 1, 160}, Case{3, 0, 6}, Case{0, 5, 0}, Case{255, 5, 510}}) {
        SCOPED_TRACE(testing::Message() << "file type " << int(c.fileType) << " data type " << int(c.dataType));
        uint16_t handle = openFile("REC.BIN", picture(160, 30) + sauce(c.fileType, 0, c.dataType));
        bin::binView = bin::BinView{};
        bool viewed = false;
        at(400, [&viewed] { viewed = bin::savedKeyVector != nullptr; });
        keyAt(500, "Esc");
        view(handle);
        EXPECT_EQ(viewed, c.width != 0);
        EXPECT_EQ(bin::binView.width, c.width);
        expectClosed(handle);
        pc::idleUntil(pc::now() + 100 * pc::nsPerMs);  // an Esc nobody took
    }
}

// Files of nothing, of end-of-file bytes, of sizes that are no whole number of rows, and
// larger than DOS memory, in both text layouts and as a thumbnail: each view ends at Esc
// and gives back everything it took.
TEST_F(BinTest, BadFilesEndSoundly) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* typedWidth;  // for files without a record: the answer at the prompt
    };
    const Case cases[] = {
        {"empty", "", "160"},
        {"only Ctrl-Z", std::string(3000, '\x1A'), "160"},
        {"one byte", "A", "160"},
        {"three bytes", "A\x07B", "2"},
        {"half a row", picture(40, 1), "160"},
        {"rows and an odd byte", picture(160, 3) + "A" + sauce(80), nullptr},
        {"larger than DOS memory", picture(160, 3300) + sauce(80), nullptr},
    };
    for (uint8_t resolution : {shell::Res80x25, shell::Res80x50, shell::Res320x200}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " resolution " + std::to_string(resolution));
            bootWith(defaultConfig());  // no key of the last case is left to come
            shell::resetSettings();
            shell::settings.resolution = resolution;
            uint16_t handle = openFile("BAD.BIN", c.bytes);
            Snapshot before = snapshot();
            if (c.typedWidth) typeAt(100, c.typedWidth);
            pressAt(500, "Down");
            pressAt(520, "Right");
            releaseAt(900, "Down");
            releaseAt(920, "Right");
            keyAt(1000, "Esc");
            view(handle, 20000);
            expectRestored(before);
            expectClosed(handle);
        }
    }
}

}  // namespace
