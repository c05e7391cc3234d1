// Keys that come while a view ends: the view empties the BIOS keyboard buffer as its last
// step, after its mode set, so nothing typed during the view (its end included) is left
// for the shell. One input is the fuzzer's, replayed with its keys at its times.
#include <fstream>
#include <sstream>

#include "bin_fixture.h"

namespace {

using namespace bintest;

std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(VV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool keyboardBufferEmpty() {
    return pc::peekw(pc::bda::segment, pc::bda::keyboardHead) == pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
}

class KeysAtTheEnd : public BinTest {};

// Esc ends the view; a letter every 3 ms around it lands also during the closing mode set.
TEST_F(KeysAtTheEnd, NoKeyIsLeftInTheBuffer) {
    const uint8_t resolutions[] = {shell::Res80x25, shell::Res80x50, shell::Res320x200};
    for (uint8_t resolution : resolutions) {
        SCOPED_TRACE("resolution " + std::to_string(resolution));
        bootWith(defaultConfig());
        shell::resetSettings();
        shell::settings.resolution = resolution;
        uint16_t handle = openFile("PIC.BIN", picture(160, 60) + sauce(80));
        keyAt(300, "Esc");
        for (double ms = 250; ms < 600; ms += 3) keyAt(ms, "A");
        view(handle);
        EXPECT_TRUE(keyboardBufferEmpty());
        EXPECT_EQ(pc::peekb(pc::bda::segment, pc::bda::videoMode), 0x03);
    }
}

// Found by fuzzing: a narrow picture long enough for the line chain takes a while to free.
// Keys that come then (Esc, a held arrow) go to the BIOS, not to the view's flags: the
// view gives the keyboard back before it clears them.
TEST_F(KeysAtTheEnd, KeysWhileALongChainIsFreedLeaveNoFlags) {
    for (uint8_t resolution : {shell::Res80x25, shell::Res80x50}) {
        SCOPED_TRACE("resolution " + std::to_string(resolution));
        bootWith(defaultConfig());
        shell::resetSettings();
        shell::settings.resolution = resolution;
        const Snapshot before = snapshot();
        uint16_t handle = openFile("PIC.BIN", picture(10, 4000) + sauce(5));
        keyAt(300, "Esc");
        for (double ms = 301; ms < 1500; ms += 2) keyAt(ms, "Esc");
        pressAt(302, "Left");
        view(handle);
        expectRestored(before);
        expectClosed(handle);
    }
}

// Found by fuzzing: a 6-column picture of 2,879 lines as a thumbnail in a small arena,
// width typed at the prompt, arrows during the loading, Esc, and a second Esc 100 ms later
// that came during the closing mode set. The file is the fuzzer's input after its option
// byte and its width byte.
TEST_F(KeysAtTheEnd, SecondEscDuringTheThumbnailsModeSet) {
    std::string input = dataFile("keys-during-end.bin");
    ASSERT_EQ(input.size(), 69104u);
    pc::BootConfig config = defaultConfig();
    config.videoMode = 0x83;
    config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 0x0E00);
    bootWith(config);
    shell::resetSettings();
    shell::settings.resolution = shell::Res320x200;
    shell::settings.colourOption = shell::ColourAscii;
    uint16_t handle = openFile("PIC.BIN", input.substr(2));
    typeAt(30, "6");
    pressAt(170, "Left");
    pressAt(230, "Up");
    keyAt(270, "Right");
    releaseAt(370, "Left");
    releaseAt(390, "Up");
    keyAt(470, "Esc");
    keyAt(570, "Esc");
    view(handle);
    EXPECT_TRUE(keyboardBufferEmpty());
    EXPECT_EQ(shell::settings.colourOption, shell::ColourAscii);
    expectClosed(handle);
}

}  // namespace
