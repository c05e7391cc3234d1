// What every block of the PC gives the snapshot: its module-level state copied out, and
// put back from such a copy. Not for the programs.
#pragma once
#include <any>
#include <tuple>

namespace pc {

// The state of a block as a tuple of references to its variables, copied out and back.
template <typename... T>
std::any saveTied(std::tuple<T&...> tied) {
    return std::tuple<T...>(tied);
}
template <typename... T>
void restoreTied(std::tuple<T&...> tied, const std::any& saved) {
    tied = std::any_cast<const std::tuple<T...>&>(saved);
}

std::any saveMachine();
void restoreMachine(const std::any& saved);
std::any saveMemory();
void restoreMemory(const std::any& saved);
std::any savePorts();
void restorePorts(const std::any& saved);
std::any saveConio();
void restoreConio(const std::any& saved);

namespace pic {
std::any saveState();
void restoreState(const std::any& saved);
}  // namespace pic

namespace pit {
std::any saveState();
void restoreState(const std::any& saved);
}  // namespace pit

namespace vga {
std::any saveCard();
void restoreCard(const std::any& saved);
std::any saveTiming();
void restoreTiming(const std::any& saved);
}  // namespace vga

namespace keyboard {
std::any saveController();
void restoreController(const std::any& saved);
}  // namespace keyboard

namespace bios {
std::any saveVideo();
void restoreVideo(const std::any& saved);
}  // namespace bios

namespace dos {
std::any saveProcess();
void restoreProcess(const std::any& saved);
std::any saveFiles();
void restoreFiles(const std::any& saved);
std::any saveFind();
void restoreFind(const std::any& saved);
std::any saveHeap();
void restoreHeap(const std::any& saved);
std::any saveInt21();
void restoreInt21(const std::any& saved);
std::any saveDrives();
void restoreDrives(const std::any& saved);
std::any saveArena();
void restoreArena(const std::any& saved);
}  // namespace dos

}  // namespace pc
