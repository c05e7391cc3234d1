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

}  // namespace
