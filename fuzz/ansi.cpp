// ANSI text through the interpreter into the line store or onto the screen. Option byte:
// bit 0 the text layout (80 x 25, 80 x 50), bit 1 the display mode (Scrollback,
// Ansimation), bits 2-3 the colour option, bit 4 paced by the timer hook at Allegro (in
// virtual time), bits 5-6 the block size (2048, 1, 7, 333 bytes), bit 7 an arena with room
// for eight lines only. Second byte: bits 0-2 a graphic resolution (2-5: 320 x 200, 320
// Wide, 640 x 480, 640 Wide; other values keep the text layout). After each input: the
// store's chain is sound, no write left the blocks, the text window or the graphic page
// with its staging row, and the arena, the handles, the vectors and the timer are as they
// were. An Ansimation is stopped by Esc after 20 ms of virtual time.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pc/boot/boot.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/keyboard/keyboard.h"
#include "pc/timer/pit.h"
#include "pc/vga/vga.h"
#include "vornview/ansi/ansi_interpreter.h"
#include "vornview/ansi/read_text_art.h"
#include "vornview/display/view_modes.h"
#include "vornview/kit/settings.h"
#include "vornview/store/line_store.h"
#include "vornview/store/timer_hook.h"

namespace {

constexpr uint16_t blockSizes[4] = {2048, 1, 7, 333};

// What no input may write: the ROM area, and the planes below the last row a view may
// draw. Text views may reach the row after the 50th (offset 51 x 160 is two rows below the
// 50-row screen). 320 x 200 stages its next text row in pixel rows 200-201 (chained, 320
// bytes a row), 640 x 480 in scan lines 480-483. Kept in static buffers: a copy a check.
struct Untouched {
    std::vector<uint8_t> rom;
    std::vector<uint32_t> planes;
    uint32_t firstCell = 0;

    void take(uint8_t layout) {
        firstCell = 51 * 160;
        if (layout == display::Chunky320) firstCell = 202 * 320;
        if (layout == display::Planar640) firstCell = 484 * 80;
        fuzz::copyRam(0xC0000, 0xC8000, rom);
        fuzz::copyPlanes(planes);
    }
    bool same(const Untouched& other) const {
        return rom == other.rom && std::equal(planes.begin() + firstCell, planes.end(), other.planes.begin() + firstCell);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    uint8_t resolution = input.options & 1;
    if (input.size > 0) {
        uint8_t graphic = input.data[0] & 7;
        if (graphic >= 2 && graphic <= 5) resolution = graphic;
        ++input.data;
        --input.size;
    }
    bool ansimation = input.options & 2;
    uint8_t colourOption = (input.options >> 2) & 3;
    bool paced = input.options & 0x10;
    uint16_t blockSize = blockSizes[(input.options >> 5) & 3];
    bool smallArena = input.options & 0x80;

    static fuzz::HostFolder folder("ansi");
    static bool written = [] {
        folder.write("PIC.ANS", std::string("art"));
        return true;
    }();
    (void)written;
    pc::BootConfig config = fuzz::bootConfig(folder.path());
    if (smallArena) config.dos.arenaLast = uint16_t(config.dos.arenaFirst + 8 * 12 - 1);
    fuzz::bootOnce(smallArena, config);
    shell::resetSettings();
    uint8_t layout = display::viewLayoutOf(resolution, reader::wideFlag);
    shell::settings.resolution = layout;
    shell::settings.displayMode = ansimation ? shell::Ansimation : shell::Scrollback;
    shell::settings.colourOption = colourOption;
    shell::settings.speed = paced ? shell::Allegro : shell::Presto;
    shell::settings.scrollDelay = shell::speedToDelay(shell::settings.speed);

    const fuzz::MachineState machineBefore = fuzz::machineState();
    // An Ansimation draws on the screen (one character a tick when paced); a key after 20 ms
    // of virtual time stops it, as the user would, before the graphic views' scrolling (a
    // whole screen copied a byte at a time) costs seconds of host time.
    if (ansimation)
        pc::schedule(pc::now() + 20 * pc::nsPerMs, [] { pc::keyboard::press(*pc::keyboard::keyByName("Esc")); });
    static Untouched before, after;
    bool setUp = false;

    if (paced) reader::installTimerHook();
    if (reader::setUpReader() == 0) {
        // After the mode set, which clears the screen.
        before.take(layout);
        setUp = true;
        for (size_t at = 0; at < input.size; at += blockSize) {
            uint16_t count = uint16_t(std::min<size_t>(blockSize, input.size - at));
            if (!reader::interpretBlock(input.data + at, count)) break;
            FUZZ_CHECK(reader::cursorColumn <= 80);
            FUZZ_CHECK(reader::paramLength <= reader::paramTextSize);
        }
        if (!ansimation) {
            // The chain from firstLine reaches lastLine, each link mirrored, lineCount blocks.
            uint16_t count = 0;
            uint16_t prev = 0;
            uint16_t line = reader::firstLine;
            for (; line != 0; line = reader::nextSeg(line)) {
                FUZZ_CHECK(reader::prevSeg(line) == prev);
                FUZZ_CHECK(++count <= reader::lineCount);
                prev = line;
            }
            FUZZ_CHECK(prev == reader::lastLine);
            FUZZ_CHECK(count == reader::lineCount);
            FUZZ_CHECK(!(fuzz::arenaState() == fuzz::ArenaState{}));  // the chain of MCBs is sound
            reader::freeStore();
        } else {
            // At most one row below the screen (a tab may leave the cursor at column 80).
            if (layout == display::Chunky320 || layout == display::Planar640)
                FUZZ_CHECK(reader::cursorOffset <= reader::homeOffset + (reader::rowsPerPage + 1u) * reader::rowBytes);
            else
                FUZZ_CHECK(reader::cursorOffset <= 52 * 160);
            reader::firstLine = reader::currentLine = reader::lastLine = 0;
        }
    }
    if (paced) reader::removeTimerHook();
    reader::wideFlag = 0;

    if (setUp) after.take(layout);
    FUZZ_CHECK(!setUp || after.same(before));
    FUZZ_CHECK(fuzz::machineState() == machineBefore);
    FUZZ_CHECK(pc::pit::divisor() == 65536);
    return 0;
}
