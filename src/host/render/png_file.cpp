// The file steps the PNG writers share: the open, the system's reason, the close and the rename.
#include "host/render/png_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace render {

namespace fs = std::filesystem;

FILE* openPngFile(const std::string& path, std::unique_ptr<char[]>& buffer) {
    constexpr size_t bufferSize = 64 * 1024;
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    if (!buffer) buffer.reset(new char[bufferSize]);  // not cleared: only what is written is read
    std::setvbuf(file, buffer.get(), _IOFBF, bufferSize);
    return file;
}

std::string systemReason() { return errno ? std::strerror(errno) : "write error"; }

bool closeWrittenFile(FILE*& file, const std::string& path, std::string& error) {
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (closed) return true;
    error = systemReason();
    std::remove(path.c_str());
    return false;
}

bool renameIntoPlace(const std::string& temporary, const std::string& pngPath, std::string& error) {
    std::error_code ec;
    fs::rename(temporary, pngPath, ec);
    if (!ec) return true;
    error = "cannot write '" + pngPath + "': " + ec.message();
    fs::remove(temporary, ec);
    return false;
}

}  // namespace render
