// DOS as a whole: reset of every block, the cost of a call, interrupt vectors, the
// environment and program end.
#include "pc/dos/dos.h"

#include <algorithm>
#include <cstring>

#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos {
namespace {

// The arena starts above the interrupt table, the BIOS data area and DOS's own data,
// with room for the program's PSP in the paragraphs just below it.
constexpr uint16_t lowestArena = 0x0070;
constexpr uint16_t pspParagraphs = 0x10;
constexpr uint16_t highestArena = 0x9FFF;

std::vector<std::string> environmentStrings;
uint16_t psp = 0;

}  // namespace

namespace detail {

void enterService() {
    charge(dosCallNs);
    poll();
}

}  // namespace detail

void reset(const Config& config) {
    detail::resetFiles();
    detail::resetFind();
    detail::resetDrives(config);
    uint16_t first = std::max(config.arenaFirst, lowestArena);
    uint16_t last = std::min(config.arenaLast, highestArena);
    psp = uint16_t(first - pspParagraphs);
    pokeb(psp, 0, 0xCD);  // INT 20h at PSP:0000, as every PSP starts
    pokeb(psp, 1, 0x20);
    detail::resetArena(first, last, psp);
    detail::resetHeap(config.heapBytes);
    environmentStrings = config.environment;
    detail::resetInt21(FarPtr{psp, 0x0080});
    detail::installInt21();
}

uint16_t pspSegment() { return psp; }

Isr getVector(uint8_t number) {
    detail::enterService();
    return pc::getVector(number);
}

void setVector(uint8_t number, Isr handler) {
    detail::enterService();
    pc::setVector(number, handler);
}

const char* environment(const char* name) {
    if (!name) return nullptr;
    size_t length = std::strlen(name);
    for (const std::string& entry : environmentStrings)
        if (entry.size() > length && entry[length] == '=' && entry.compare(0, length, name) == 0)
            return entry.c_str() + length + 1;
    return nullptr;
}

void terminate(uint8_t code) {
    detail::enterService();
    throw ProgramExit{code};
}

namespace {
auto processState() { return std::tie(environmentStrings, psp); }
}  // namespace

std::any saveProcess() { return saveTied(processState()); }
void restoreProcess(const std::any& saved) { restoreTied(processState(), saved); }

}  // namespace pc::dos
