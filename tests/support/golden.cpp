#include "support/golden.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/png/png.h"

namespace testsupport {
namespace {

bool updating() {
    const char* v = std::getenv("VV_UPDATE_GOLDENS");
    return v && std::string(v) == "1";
}

}  // namespace

void expectGoldenFrame(const std::string& goldenDir, const std::string& name, const pc::vga::Frame& frame) {
    ASSERT_GT(frame.width, 0) << name << ": no frame";
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, front::frameHash(frame));
    const std::string base = goldenDir + "/" + name;
    if (updating()) {
        ASSERT_TRUE(front::writePng(base + ".png", frame));
        std::ofstream(base + ".hash") << hash << "\n";
        return;
    }
    std::string expected = "missing";
    std::ifstream(base + ".hash") >> expected;
    if (expected == hash) return;
    const std::string actualDir = VV_GOLDEN_ACTUAL_DIR;
    std::filesystem::create_directories(actualDir);
    const std::string actual = actualDir + "/" + name + ".png";
    front::writePng(actual, frame);
    ADD_FAILURE() << "frame " << name << " hashes " << hash << ", golden " << expected << "; actual frame in "
                  << actual << " (VV_UPDATE_GOLDENS=1 accepts it after a look at the PNG)";
}

}  // namespace testsupport
