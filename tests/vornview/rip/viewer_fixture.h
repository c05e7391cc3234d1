// Whole pictures through viewRipFile on a booted PC: the BGI driver and fonts registered
// as at start-up, files on drive C:, and the machine state a picture must give back.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "pc/core/bios_data.h"
#include "pc/core/memory.h"
#include "pc/dos/arena.h"
#include "pc/dos/dos.h"
#include "rip_recorder.h"
#include "support/test_machine.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/rip/rip_interpreter.h"
#include "vornview/rip/view_rip.h"

namespace riptest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string corpusFile(const std::string& name) { return readFile(std::string(VV_CORPUS_DIR) + "/rip/" + name); }

// What a picture must leave as it found it.
struct MachineState {
    uint8_t videoMode = 0;
    size_t heapFree = 0;
    std::vector<pc::dos::arena::Block> arena;
    bool operator==(const MachineState& o) const {
        if (videoMode != o.videoMode || heapFree != o.heapFree || arena.size() != o.arena.size()) return false;
        for (size_t k = 0; k < arena.size(); ++k) {
            if (arena[k].segment != o.arena[k].segment || arena[k].paragraphs != o.arena[k].paragraphs ||
                arena[k].owner != o.arena[k].owner)
                return false;
        }
        return true;
    }
};

inline MachineState machineState() {
    return {pc::peekb(pc::bda::segment, pc::bda::videoMode), pc::dos::heapFreeBytes(), pc::dos::arena::blocks()};
}

class Viewer : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        rip::registerGraphics();
        rip::pixelColour = 0;
    }
    void reboot(const pc::BootConfig& config) {
        bootWith(config);
        rip::registerGraphics();
    }
    // Puts the bytes on C: as PIC.RIP and opens it as the shell does.
    uint16_t openPicture(const std::string& bytes) {
        folder.write("PIC.RIP", bytes);
        uint16_t handle = shell::openReadOnly("C:\\PIC.RIP");
        EXPECT_NE(handle, 0);
        return handle;
    }
    void view(const std::string& bytes) { rip::viewRipFile(openPicture(bytes)); }
    // The handle the next open gets: the same as before when the viewer closed its file.
    uint16_t nextHandle() {
        uint16_t handle = shell::openReadOnly("C:\\PIC.RIP");
        shell::closeFile(handle);
        return handle;
    }
    static std::string drawn() {
        std::string all;
        for (const std::string& c : recording().calls) all += (all.empty() ? "" : ";") + c;
        return all;
    }
};

}  // namespace riptest
