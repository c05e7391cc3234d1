// Binary-text files from the input: the rest of the input after two option bytes is a BIN
// file on drive C:, shown by the viewer under held arrow keys and ended with Esc. Option
// byte: bits 0-1 the resolution (text 25 rows, text 50 rows, thumbnail), bits 2-3 the
// colour option, bit 4 an arena too small for the single block (the line chain is used),
// bit 5 an arena that runs out after a few rows, bit 6 Left and Up instead of Right and
// Down, bit 7 through viewBinFile (SAUCE or the typed width) instead of showBinPicture.
// The second byte is the half-width (typed at the prompt as twice its value).
#include <array>
#include <string>

#include "fuzz_support.h"
#include "pc/boot/boot.h"
#include "pc/core/bios_data.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "vornview/bin/text_display.h"
#include "vornview/bin/thumbnail.h"
#include "vornview/bin/view_bin.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/kit/settings.h"
#include "vornview/store/line_store.h"

namespace {

fuzz::HostFolder& folder() {
    static fuzz::HostFolder f("bin");
    return f;
}

const uint8_t resolutions[4] = {shell::Res80x25, shell::Res80x50, shell::Res320x200, shell::Res640Wide};

pc::keyboard::Key key(const char* name) { return *pc::keyboard::keyByName(name); }

void at(pc::Nanos ms, pc::keyboard::Key k, bool press) {
    pc::schedule(pc::now() + ms * pc::nsPerMs, [k, press] {
        if (press)
            pc::keyboard::press(k);
        else
            pc::keyboard::release(k);
    });
}

void tap(pc::Nanos ms, pc::keyboard::Key k) {
    at(ms, k, true);
    at(ms + 20, k, false);
}

// Taps Esc at virtual time from and every second after it, before until: each tap
// schedules the next, so the event queue holds one of them at a time.
void escEverySecond(pc::Nanos from, pc::Nanos until) {
    if (from >= until) return;
    pc::schedule(from, [from, until] {
        tap(0, key("Esc"));
        escEverySecond(from + pc::nsPerSecond, until);
    });
}

// The BIOS keyboard handler runs inside this one, which notes when each key word reached
// the buffer, by the word's offset in it (storedNever where no key came this input).
constexpr pc::Nanos storedNever = ~pc::Nanos{0};
pc::Isr biosKeyboardHandler = nullptr;
std::array<pc::Nanos, 256> storedAt{};

size_t slotOf(uint16_t offset) { return (offset >> 1) & 0xFF; }

void noteStoredKeys(pc::Regs& regs) {
    const uint16_t tail = pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
    biosKeyboardHandler(regs);
    if (pc::peekw(pc::bda::segment, pc::bda::keyboardTail) != tail) storedAt[slotOf(tail)] = pc::now();
}

// The view empties the buffer as its last step; only closing the file runs after it, well
// within a millisecond. So every key word left must have come within the last one. (A key
// pressed earlier may come that late: its bytes wait in the controller until the CPU takes
// them.)
bool keysLeftCameLate() {
    const uint16_t start = pc::peekw(pc::bda::segment, pc::bda::keyboardBufferStart);
    const uint16_t limit = pc::peekw(pc::bda::segment, pc::bda::keyboardBufferLimit);
    uint16_t head = pc::peekw(pc::bda::segment, pc::bda::keyboardHead);
    const uint16_t tail = pc::peekw(pc::bda::segment, pc::bda::keyboardTail);
    for (int words = 0; head != tail && words < 256; ++words) {
        const pc::Nanos stored = storedAt[slotOf(head)];
        if (stored == storedNever || stored + pc::nsPerMs < pc::now()) return false;
        head = uint16_t(head + 2);
        if (head >= limit) head = start;
    }
    return head == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    uint8_t halfWidth = 0;
    if (input.size > 0) {
        halfWidth = input.data[0];
        ++input.data;
        --input.size;
    }
    const uint8_t options = input.options;
    fuzz::HostFolder& f = folder();
    f.write("PIC.BIN", input.data, input.size);

    pc::BootConfig config = fuzz::bootConfig(f.path());
    if (options & 0x20)
        config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 0x0180);
    else if (options & 0x10)
        config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 0x0E00);
    fuzz::bootOnce(options & 0x30, config);
    shell::resetSettings();
    shell::settings.resolution = resolutions[options & 3];
    shell::settings.colourOption = uint8_t((options >> 2) & 3);
    const uint8_t colourBefore = shell::settings.colourOption;

    bin::binView = bin::BinView{};
    bin::thumbnailView = bin::ThumbnailView{};
    const size_t heapBefore = pc::dos::heapFreeBytes();
    const fuzz::MachineState machineBefore = fuzz::machineState();
    storedAt.fill(storedNever);
    biosKeyboardHandler = pc::getVector(0x09);
    pc::setVector(0x09, noteStoredKeys);

    uint16_t handle = shell::openReadOnly("C:\\PIC.BIN");
    FUZZ_CHECK(handle != 0);

    pc::Nanos t = 30;
    const bool throughEntry = options & 0x80;
    if (throughEntry) {
        // The width prompt takes the digits (when the file has no record) and Enter.
        for (char c : std::to_string(2 * halfWidth)) {
            tap(t, pc::keyboard::keyForCharacter(c)->first);
            t += 40;
        }
        tap(t, key("Enter"));
        t += 100;
    }
    const bool back = options & 0x40;
    auto across = key(back ? "Left" : "Right");
    auto down = key(back ? "Up" : "Down");
    at(t, across, true);
    at(t + 60, down, true);
    tap(t + 100, key("Right"));  // the thumbnail pans one step per key
    at(t + 200, across, false);
    at(t + 220, down, false);
    tap(t + 300, key("Esc"));
    tap(t + 400, key("Esc"));  // for a first Esc taken by the prompt
    // Then Esc once a second, as a person would: a long file may still be loading when
    // the keys above come, and the view waits for a key of its own. The watchdog catches
    // a view that never ends for all of them.
    escEverySecond(pc::now() + (t + 1400) * pc::nsPerMs, pc::now() + 59000 * pc::nsPerMs);

    bool hung = false;
    pc::EventId watchdog = pc::schedule(pc::now() + 60 * pc::nsPerSecond, [&hung] {
        hung = true;
        pc::requestStop();
    });
    try {
        if (throughEntry) {
            bin::viewBinFile(handle);
        } else {
            bin::showBinPicture(handle, halfWidth);
            shell::closeFile(handle);
        }
    } catch (const pc::ProgramStop&) {
        pc::clearStopRequest();
    }
    pc::cancel(watchdog);
    FUZZ_CHECK(!hung);
    FUZZ_CHECK(pc::getVector(0x09) == noteStoredKeys);
    pc::setVector(0x09, biosKeyboardHandler);
    FUZZ_CHECK(bin::savedKeyVector == nullptr);
    FUZZ_CHECK((bin::heldLeft | bin::heldRight | bin::heldUp | bin::heldDown | bin::quitRequested) == 0);
    FUZZ_CHECK(bin::panVelocity == 0 && bin::scrollVelocity == 0);
    FUZZ_CHECK(shell::settings.colourOption == colourBefore);
    FUZZ_CHECK(reader::firstLine == 0 && reader::lastLine == 0 && reader::lineSize == reader::ansiLineSize);
    FUZZ_CHECK(halfWidth == 0 || keysLeftCameLate());
    if (halfWidth != 0 && !throughEntry) FUZZ_CHECK(pc::peekb(pc::bda::segment, pc::bda::videoMode) == 0x03);
    if (bin::binView.storage == bin::SingleBlock)
        FUZZ_CHECK(uint32_t(bin::binView.lineCount) * bin::binView.lineLength <= input.size);
    FUZZ_CHECK(pc::dos::heapFreeBytes() == heapBefore);
    FUZZ_CHECK(fuzz::machineState() == machineBefore);
    return 0;
}
