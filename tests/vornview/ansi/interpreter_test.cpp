// The ANSI interpreter on byte strings: cells in the store (Scrollback) and on the text
// screen (Ansimation), state across blocks, and the faults it mends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader_fixture.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/store/line_store.h"

namespace {

using namespace readertest;
using reader::lineCount;

class InterpreterTest : public ReaderTest {};

struct CellCase {
    const char* name;
    std::string input;
    uint8_t colourOption;
    int line, column;      // where the last printed character ("X") must be
    uint8_t attribute;     // with this attribute
};

TEST_F(InterpreterTest, CellsAndAttributes) {
    const std::vector<CellCase> cases = {
        {"reset", esc("1;31m") + esc("m") + "X", shell::ColourIce, 0, 0, 0x07},
        {"bold then colour", esc("1;31m") + "X", shell::ColourIce, 0, 0, 0x0C},
        {"colour then bold", esc("31;1m") + "X", shell::ColourIce, 0, 0, 0x0C},
        {"empty last value resets", esc("1;m") + "X", shell::ColourIce, 0, 0, 0x07},
        {"background and foreground", esc("44;37m") + "X", shell::ColourIce, 0, 0, 0x17},
        {"blink keeps colours", esc("44;37m") + esc("5m") + "X", shell::ColourIce, 0, 0, 0x97},
        {"ascii ignores colours", esc("1;33;44m") + "X", shell::ColourAscii, 0, 0, 0x07},
        {"ascii keeps blink", esc("5m") + "X", shell::ColourAscii, 0, 0, 0x87},
        {"bold twice brightens once", esc("1m") + esc("1m") + "X", shell::ColourIce, 0, 0, 0x0F},
        {"three digits then a zero", esc("1;34m") + esc("1234m") + "X", shell::ColourIce, 0, 0, 0x07},
        {"values beyond the map ignored", esc("1;34m") + esc("38;39;48;49;50;97;107m") + "X", shell::ColourIce, 0, 0, 0x09},
        {"ESC then a letter prints it", "\x1b" "X", shell::ColourIce, 0, 0, 0x07},
        {"no command letter", esc("5n") + esc("?7h") + "X", shell::ColourIce, 0, 0, 0x07},
        {"0x40 is a parameter byte", esc("5@X") + "X", shell::ColourIce, 0, 0, 0x07},
        {"end-of-file byte inside parameters", esc("\x1a" "1m") + "X", shell::ColourIce, 0, 0, 0x07},
        {"tab from 3", "abc\tX", shell::ColourIce, 0, 8, 0x07},
        {"tab from 8", "12345678\tX", shell::ColourIce, 0, 16, 0x07},
        {"CR LF", "A\r\nX", shell::ColourIce, 1, 0, 0x07},
        {"LF alone", "AB\nX", shell::ColourIce, 1, 0, 0x07},
        {"CR alone", "AB\rX", shell::ColourIce, 0, 0, 0x07},
        {"wrap then CR LF leaves an empty line", std::string(80, 'a') + "\r\nX", shell::ColourIce, 2, 0, 0x07},
        {"forward stops at 79", std::string(77, 'a') + esc("5C") + "X", shell::ColourIce, 0, 79, 0x07},
        {"back stops at 0", "ab" + esc("5D") + "X", shell::ColourIce, 0, 0, 0x07},
        {"home", "abc\r\n" + esc("H") + "X", shell::ColourIce, 0, 0, 0x07},
        {"home with empty values", "abc\r\n" + esc(";H") + "X", shell::ColourIce, 0, 0, 0x07},
        {"position", esc("3;10H") + "X", shell::ColourIce, 2, 9, 0x07},
        {"position f", esc("3;10f") + "X", shell::ColourIce, 2, 9, 0x07},
        {"row 256", esc("256;1H") + "X", shell::ColourIce, 255, 0, 0x07},
        {"down keeps the column", "abc" + esc("2B") + "X", shell::ColourIce, 2, 3, 0x07},
        {"save and restore", "ab" + esc("s") + "\r\ncd" + esc("u") + "X", shell::ColourIce, 0, 2, 0x07},
        // Mended: a restore before any save does nothing.
        {"restore before save", "ab" + esc("u") + "X", shell::ColourIce, 0, 2, 0x07},
        // Mended: a tab to column 80 makes the next character start the next line.
        {"character after a tab to 80", std::string(75, 'a') + "\tX", shell::ColourIce, 1, 0, 0x07},
        {"tab at 80 stays", std::string(75, 'a') + "\t\tX", shell::ColourIce, 1, 0, 0x07},
        // Mended: a cursor position beyond column 80 is column 80.
        {"column beyond the line", esc("1;200H") + "X", shell::ColourIce, 0, 79, 0x07},
        // Mended: parameter text beyond 30 bytes is dropped (here the colour at its end).
        {"long parameters", esc(std::string(40, ';') + "31m") + "X", shell::ColourIce, 0, 0, 0x07},
        {"long parameters keep their start", esc("31;" + std::string(40, '1') + ";44m") + "X", shell::ColourIce, 0, 0,
         0x04},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        shell::settings.colourOption = c.colourOption;
        setUp();
        EXPECT_EQ(feed(c.input), 1);
        EXPECT_EQ(cell(c.line, c.column), std::make_pair(uint8_t('X'), c.attribute));
        reader::freeStore();
    }
}

TEST_F(InterpreterTest, ControlCodesAndEscapedCarriageReturnArePrinted) {
    setUp();
    feed(std::string("\x01\x0c\x1f\x1b\r", 5));
    EXPECT_EQ(cell(0, 0).first, 0x01);
    EXPECT_EQ(cell(0, 1).first, 0x0C);
    EXPECT_EQ(cell(0, 2).first, 0x1F);
    EXPECT_EQ(cell(0, 3).first, 0x0D);
    EXPECT_EQ(lineCount, 1);
}

TEST_F(InterpreterTest, EndOfFileByteStopsAndResetsTheCursor) {
    setUp();
    EXPECT_EQ(feed(esc("1;31m") + "AB\x1a" "CD"), 0);
    EXPECT_EQ(lineText(0, 0, 3), "AB.");
    EXPECT_EQ(reader::cursorOffset, 0);
    EXPECT_EQ(reader::cellValue, 0x0720);
    EXPECT_EQ(feed(""), 1);  // no input changes nothing
}

TEST_F(InterpreterTest, UpFromTheFirstLineAddsLinesAboveThePicture) {
    setUp();
    feed("abc" + esc("3A") + "X");
    EXPECT_EQ(lineCount, 4);
    EXPECT_EQ(lineText(0, 0, 4), "...X");
    EXPECT_EQ(lineText(3, 0, 3), "abc");
}

TEST_F(InterpreterTest, EraseDisplayStartsThePictureAgain) {
    setUp();
    feed("one\r\ntwo\r\nthree" + esc("s") + esc("2J") + "X" + esc("u") + "Y");
    EXPECT_EQ(lineCount, 1);
    EXPECT_EQ(lineText(0, 0, 3), "XY.");  // the save before the clear is not restored
}

TEST_F(InterpreterTest, EraseToEndOfLineWritesSpacesInTheCurrentAttribute) {
    setUp();
    feed(std::string(75, 'a') + esc("5D") + esc("44m") + esc("K"));
    EXPECT_EQ(reader::cursorColumn, 70);
    EXPECT_EQ(cell(0, 69), std::make_pair(uint8_t('a'), uint8_t(0x07)));
    for (int c = 70; c < 80; ++c) EXPECT_EQ(cell(0, c), std::make_pair(uint8_t(' '), uint8_t(0x17))) << c;
    EXPECT_EQ(reader::prevSeg(reader::firstLine), 0);
    EXPECT_EQ(reader::nextSeg(reader::firstLine), 0);
}

TEST_F(InterpreterTest, SequencesSplitAtEveryByteActAsOne) {
    const std::string text = "a" + esc("1;44;31m") + "X" + esc("2C") + "Y\r\n" + esc("3;5H") + "Z";
    setUp();
    feed(text);
    std::vector<std::pair<uint8_t, uint8_t>> whole = {cell(0, 1), cell(0, 4), cell(2, 4)};
    reader::freeStore();
    for (size_t split = 1; split < text.size(); ++split) {
        SCOPED_TRACE(split);
        setUp();
        feed(text.substr(0, split));
        feed(text.substr(split));
        EXPECT_EQ(cell(0, 1), whole[0]);
        EXPECT_EQ(cell(0, 4), whole[1]);
        EXPECT_EQ(cell(2, 4), whole[2]);
        EXPECT_EQ(reader::escapeState, 0);
        reader::freeStore();
    }
    EXPECT_EQ(whole[0], std::make_pair(uint8_t('X'), uint8_t(0x1C)));
}

TEST_F(InterpreterTest, ReadNumberTakesOneToThreeDigitsAndTheSeparator) {
    struct Case {
        std::string text;
        std::vector<uint16_t> values;
        std::vector<uint16_t> positions;
    };
    const std::vector<Case> cases = {
        {"", {0}, {2}},
        {";", {0, 0}, {1, 3}},
        {"7;12;255", {7, 12, 255}, {2, 5, 9}},
        {"1234", {123, 0}, {4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(reader::paramText, 0, sizeof reader::paramText);
        std::memcpy(reader::paramText, c.text.data(), c.text.size());
        uint16_t position = 0;
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(reader::readNumber(position), c.values[i]);
            EXPECT_EQ(position, c.positions[i]);
        }
    }
}

TEST_F(InterpreterTest, StoreWithoutLinesIsNotWrittenThrough) {
    shell::settings.displayMode = shell::Scrollback;
    reader::resetInterpreter();
    reader::firstLine = reader::currentLine = reader::lastLine = 0;
    uint8_t vectorsBefore[1024];
    pc::copyToHost(vectorsBefore, {0, 0}, sizeof vectorsBefore);
    EXPECT_EQ(feed("text"), 0);
    uint8_t vectorsAfter[1024];
    pc::copyToHost(vectorsAfter, {0, 0}, sizeof vectorsAfter);
    EXPECT_EQ(std::memcmp(vectorsBefore, vectorsAfter, sizeof vectorsBefore), 0);
}

// Ansimation on the 80 x 25 screen, at Presto.
TEST_F(InterpreterTest, AnsimationDrawsOnTheScreenAndScrollsAtTheBottom) {
    setUp(0, shell::Ansimation);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += esc("1;32m") + "end";
    EXPECT_EQ(feed(text), 1);
    EXPECT_EQ(screenText(0, 0, 7), "line 6 ");
    EXPECT_EQ(screenText(0, 23, 7), "line 29");
    EXPECT_EQ(screenText(0, 24, 3), "end");
    EXPECT_EQ(screenAttribute(0, 24), 0x0A);
    EXPECT_EQ(reader::firstLine, 0xB800);
}

TEST_F(InterpreterTest, AnsimationCursorStaysOnTheScreen) {
    struct Case {
        std::string input;
        int row, column;
    };
    const std::vector<Case> cases = {
        {esc("30B") + "X", 24, 0},
        {"\r\n\r\n" + esc("99A") + "X", 0, 0},
        {esc("300;3H") + "X", 24, 2},
        {esc("5;5H") + "ab" + esc("4A") + "X", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(1));
        setUp(0, shell::Ansimation);
        feed(c.input);
        EXPECT_EQ(screenText(c.column, c.row, 1), "X");
    }
}

TEST_F(InterpreterTest, AnsimationNeverWritesBeyondTheRowBelowTheScreen) {
    for (uint8_t layout : {0, 1}) {
        SCOPED_TRACE(int(layout));
        setUp(layout, shell::Ansimation);
        uint32_t rows = layout == 0 ? 25 : 50;
        // Guard bytes from two rows below the screen to the end of the text window.
        uint32_t guardFirst = 0xB8000 + (rows + 1) * 160;
        for (uint32_t a = guardFirst; a < 0xC0000; ++a) pc::writeLinear(a, 0x5A);
        std::vector<uint8_t> rom(0x8000);
        for (uint32_t i = 0; i < rom.size(); ++i) rom[i] = pc::inspectLinear(0xC0000 + i);
        feed(std::string(80 * 300, 'w') + esc("99B") + std::string(500, 'z') + esc("300;1H") + std::string(9000, 'y'));
        for (uint32_t a = guardFirst; a < 0xC0000; ++a) ASSERT_EQ(pc::inspectLinear(a), 0x5A) << std::hex << a;
        for (uint32_t i = 0; i < rom.size(); ++i) ASSERT_EQ(pc::inspectLinear(0xC0000 + i), rom[i]);
    }
}

TEST_F(InterpreterTest, AnsimationEraseFillsTheScreenAndTheRowBelow) {
    setUp(0, shell::Ansimation);
    feed("abc" + esc("44m") + esc("2J") + "X");
    EXPECT_EQ(screenText(0, 0, 2), "X ");
    EXPECT_EQ(screenAttribute(1, 0), 0x17);
    EXPECT_EQ(screenAttribute(79, 25), 0x17);
}

TEST_F(InterpreterTest, KeyStopsTheAnsimationAndIsTaken) {
    setUp(0, shell::Ansimation);
    pushKey(keyA);
    EXPECT_EQ(feed("abcdef"), 0);
    EXPECT_EQ(screenText(0, 0, 2), "a ");
    EXPECT_EQ(reader::ansimationAborted, 1);
    EXPECT_TRUE(keyboardEmpty());
    EXPECT_EQ(reader::firstLine, 0);
    EXPECT_EQ(reader::currentLine, 0);
    reader::ansimationAborted = 0;
}

}  // namespace
