// The 8042: ports 60h and 64h, byte pacing, programs that hook interrupt 09h or poll the
// controller, and the key names front ends use.
#include <gtest/gtest.h>

#include "keyboard_test_support.h"
#include "pc/core/memory.h"
#include "pc/core/pic.h"
#include "pc/core/ports.h"
#include "pc/keyboard/scan_codes.h"
#include "support/test_machine.h"

using namespace kbtest;
using namespace pc;
using keyboard::Key;

namespace {

// Tests the emulated 8042: status port 64h and data port 60h, the pacing of scan codes at one byte
// per millisecond, programs that hook interrupt 09h or poll with interrupts off, and the key names
// front ends use. Key presses queue bytes that the controller sends one at a time into its output
// buffer; the interrupt 09h handler takes each byte and stores key words, and the tests drain
// those through int 16h. The hook tests share the global hook log between installHook and
// programHook, swap vector 09h, and put the saved vector back at the end.
class Controller : public testsupport::MachineTest {};

// Up is a grey key, so it is sent with an E0h prefix; keypad 5 is not.
const Key up{0x48, true}, shiftKey{0x2A, false}, keyA{0x1E, false}, keypad5{0x4C, false};

// A program's hook: reads port 60h, notes byte and time, chains to the BIOS handler.
struct HookLog {
    // The vector that was installed before the hook; programHook chains to it so the BIOS still
    // stores keys.
    Isr saved = nullptr;
    std::vector<uint8_t> bytes;
    std::vector<Nanos> times;
    // Virtual time charged before chaining, which delays the BIOS handler's read of the same byte.
    Nanos workNs = 0;  // time the hook spends before chaining
};
// Global so that programHook, installed as a bare vector, can reach it.
HookLog hook;

void programHook(Regs& regs) {
    // The BIOS handler reads port 60h again after this and still gets the byte, because the last
    // byte stays readable.
    hook.bytes.push_back(inp(scan::keyboardData));
    hook.times.push_back(now());
    charge(hook.workNs);
    hook.saved(regs);
}

void installHook(Nanos workNs) {
    // Cleared on each install so a second parameter run starts with an empty log.
    hook = HookLog{};
    hook.saved = getVector(0x09);
    hook.workNs = workNs;
    setVector(0x09, programHook);
}

void pressAll() {
    keyboard::press(up);
    keyboard::release(up);
    keyboard::press(shiftKey);
    keyboard::press(keyA);
    keyboard::release(keyA);
    keyboard::release(shiftKey);
    keyboard::press(keypad5);
    keyboard::release(keypad5);
}
// Up gives E0 48 and E0 C8; Shift 2A; A 1E and 9E; Shift release AA; keypad 5 4C and CC.
const Bytes allBytes = {0xE0, 0x48, 0xE0, 0xC8, 0x2A, 0x1E, 0x9E, 0xAA, 0x4C, 0xCC};

class HookedController : public Controller, public ::testing::WithParamInterface<Nanos> {};

TEST_P(HookedController, AHookSeesEveryByteInOrderAndTheBiosStillGetsTheKeys) {
    installHook(GetParam());
    pressAll();  // all at one instant
    // Ten bytes at one per millisecond, each stretched by the hook's work: with 3 ms of work, 40
    // ms plus settle's spare 5.
    settle(allBytes.size() * (1 + GetParam() / nsPerMs));
    EXPECT_EQ(hook.bytes, allBytes);
    // Bytes stay at least 1 ms apart, even when the hook holds each one for 3 ms.
    for (size_t i = 1; i < hook.times.size(); ++i) EXPECT_GE(hook.times[i] - hook.times[i - 1], nsPerMs) << i;
    // Up gives 4800h, Shift+A gives 1E41h, and keypad 5 gives 4C35h because NumLock is on after
    // reset.
    EXPECT_EQ(drainKeys(), (std::vector<uint16_t>{0x4800, 0x1E41, 0x4C35}));
    setVector(0x09, hook.saved);
}

// A hook that works for several byte times before chaining must not lose bytes.
INSTANTIATE_TEST_SUITE_P(HookWork, HookedController, ::testing::Values(Nanos(0), 3 * nsPerMs));

TEST_F(Controller, StatusBitZeroFollowsTheOutputBuffer) {
    disable();  // nobody takes the byte but us
    EXPECT_FALSE(inp(scan::keyboardStatus) & scan::keyboardOutputFull);
    keyboard::sendScanCode(0x3B);
    EXPECT_TRUE(inp(scan::keyboardStatus) & scan::keyboardOutputFull);
    // Reading port 60h clears status bit 0.
    EXPECT_EQ(inp(scan::keyboardData), 0x3B);
    EXPECT_FALSE(inp(scan::keyboardStatus) & scan::keyboardOutputFull);
    EXPECT_EQ(inp(scan::keyboardData), 0x3B);  // the last byte stays readable
    enable();
}

TEST_F(Controller, AProgramPollingWithInterruptsOffReadsEveryByte) {
    disable();
    pressAll();
    Bytes polled;
    Nanos giveUp = now() + nsPerSecond;
    // Bounded by one virtual second; idle() lets time pass so the controller can send the next
    // byte.
    while (polled.size() < allBytes.size() && now() < giveUp) {
        if (inp(scan::keyboardStatus) & scan::keyboardOutputFull)
            polled.push_back(inp(scan::keyboardData));
        else
            idle();
    }
    EXPECT_EQ(polled, allBytes);
    enable();
}

TEST_F(Controller, NothingIsSentWhileTheByteIsUnreadAndInterruptsAreOff) {
    disable();
    keyboard::press(keyA);
    keyboard::release(keyA);
    // With interrupts off and the make byte unread, the break byte stays queued for all 50 ms.
    idleUntil(now() + 50 * nsPerMs);
    EXPECT_EQ(inp(scan::keyboardData), 0x1E);
    idleUntil(now() + 5 * nsPerMs);
    // Once 1Eh has been read, the break byte 9Eh arrives within 5 ms.
    EXPECT_EQ(inp(scan::keyboardData), 0x9E);
    enable();
}

TEST_F(Controller, ResetForgetsPendingBytes) {
    disable();
    // Interrupts are off, so the five make bytes are still pending when reset drops them.
    for (int i = 0; i < 5; ++i) keyboard::press(keyA);
    keyboard::reset();
    enable();
    settle(10);
    EXPECT_FALSE(keyWaiting());
    EXPECT_FALSE(inp(scan::keyboardStatus) & scan::keyboardOutputFull);
}

TEST_F(Controller, AFloodOfBytesIsBoundedAndTheMachineCarriesOn) {
    for (int i = 0; i < 5000; ++i) keyboard::press(keyA);
    // Six seconds is room for 6000 bytes at one per millisecond; the ring still ends with only 15
    // words.
    idleUntil(now() + 6 * nsPerSecond);
    EXPECT_EQ(drainKeys().size(), 15u);
    // Afterwards Esc gets through as 011Bh, so nothing is left stuck.
    keyboard::press(Key{0x01, false});
    settle(1);
    EXPECT_EQ(drainKeys(), std::vector<uint16_t>{0x011B});
}

struct NameCase {
    const char* name;
    uint8_t scanCode;
    bool extended;
};

// Case does not matter ("f10", "pgdn"). Keypad names give the non-extended codes that grey keys
// share, as KP0 and Insert both give 52h, while KP/ and KPEnter are extended.
const NameCase nameCases[] = {
    {"A", 0x1E, false},       {"z", 0x2C, false},         {"0", 0x0B, false},         {"9", 0x0A, false},
    {"F1", 0x3B, false},      {"f10", 0x44, false},       {"F11", 0x57, false},       {"F12", 0x58, false},
    {"Esc", 0x01, false},     {"ENTER", 0x1C, false},     {"Space", 0x39, false},     {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},     {"Up", 0x48, true},         {"down", 0x50, true},       {"Left", 0x4B, true},
    {"Right", 0x4D, true},    {"PgUp", 0x49, true},       {"pgdn", 0x51, true},       {"Home", 0x47, true},
    {"End", 0x4F, true},      {"Insert", 0x52, true},     {"Delete", 0x53, true},     {"KP0", 0x52, false},
    {"KP1", 0x4F, false},     {"KP5", 0x4C, false},       {"kp9", 0x49, false},       {"KP+", 0x4E, false},
    {"KP-", 0x4A, false},     {"KP*", 0x37, false},       {"KP/", 0x35, true},        {"KP.", 0x53, false},
    {"KPEnter", 0x1C, true},  {"NumLock", 0x45, false},   {"capslock", 0x3A, false},  {"ScrollLock", 0x46, false},
    {"Shift", 0x2A, false},   {"RShift", 0x36, false},    {"Ctrl", 0x1D, false},      {"Alt", 0x38, false},
    {"-", 0x0C, false},       {"=", 0x0D, false},         {"[", 0x1A, false},         {"]", 0x1B, false},
    {";", 0x27, false},       {"'", 0x28, false},         {"`", 0x29, false},         {"\\", 0x2B, false},
    {",", 0x33, false},       {".", 0x34, false},         {"/", 0x35, false},
};

TEST(KeyNames, NamesGiveTheirKeys) {
    for (const NameCase& c : nameCases) {
        auto key = keyboard::keyByName(c.name);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->scanCode, c.scanCode) << c.name;
        EXPECT_EQ(key->extended, c.extended) << c.name;
    }
    // Rejected: empty, unknown, combined, padded or doubled names, and "+" alone, which exists
    // only as KP+.
    for (const char* bad : {"", "F13", "KP10", "Shift+A", "Upp", "AA", " A", "KP", "+"})
        EXPECT_FALSE(keyboard::keyByName(bad)) << bad;
}

TEST(KeyNames, EveryLetterAndDigitHasAName) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto key = keyboard::keyByName(std::string(1, c));
        ASSERT_TRUE(key) << c;
        // Each upper-case name gives the same key as typing its lower-case letter.
        EXPECT_EQ(*key, keyboard::keyForCharacter(char(c + 0x20))->first) << c;
    }
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(keyboard::keyByName(std::string(1, c)), keyboard::keyForCharacter(c)->first) << c;
}

}  // namespace
