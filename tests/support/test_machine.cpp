#include "support/test_machine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void TempFolder::makeFolder(const std::string& relative) const {
    fs::create_directories(fs::path(path_) / relative);
}

pc::BootConfig MachineTest::defaultConfig() const {
    pc::BootConfig config;
    config.dos.drives = {{'C', folder.path()}};
    return config;
}

void MachineTest::bootWith(const pc::BootConfig& config) { pc::boot(config); }

}  // namespace testsupport
