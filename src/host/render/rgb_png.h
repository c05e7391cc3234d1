// RGB PNG files (8 bits a channel) written a row at a time, for pictures whose colours a
// palette cannot hold, compressed at a fast level.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace render {

class RgbPngWriter {
public:
    RgbPngWriter() = default;
    RgbPngWriter(const RgbPngWriter&) = delete;
    RgbPngWriter& operator=(const RgbPngWriter&) = delete;
    ~RgbPngWriter();

    // Creates the file and writes the header; a failure's `error` is the system's reason.
    bool open(const std::string& path, int width, int height, std::string& error);
    // One row of `width` pixels, three bytes each (red, green, blue), top row first.
    bool writeRow(const uint8_t* rgb);
    // Ends the image after all rows; false when anything failed on the way or rows are missing.
    bool finish(std::string& error);
    // Drops an unfinished file.
    void abandon();
    // Why writeRow failed: the system's reason.
    const std::string& failure() const { return failure_; }

private:
    void* png_ = nullptr;
    void* info_ = nullptr;
    std::unique_ptr<char[]> fileBuffer_;  // file_'s buffer: file_ is closed before it goes
    FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;
    int rowsLeft_ = 0;
};

}  // namespace render
