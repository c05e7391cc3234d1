// Palette PNG files written a row at a time: 4-bit for up to 16 colours, 8-bit for 256,
// compressed for speed, so a picture of any height needs memory for one row only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace render {

class PalettePngWriter {
public:
    PalettePngWriter() = default;
    PalettePngWriter(const PalettePngWriter&) = delete;
    PalettePngWriter& operator=(const PalettePngWriter&) = delete;
    ~PalettePngWriter();

    // Creates the file and writes the header; palette holds 0x00RRGGBB colours (1 to 256).
    bool open(const std::string& path, int width, int height, const std::vector<uint32_t>& palette,
              std::string& error);
    // One row of `width` palette indices, top row first.
    bool writeRow(const uint8_t* indices);
    // Ends the image after all rows; false when anything failed on the way.
    bool finish(std::string& error);
    // Drops an unfinished file.
    void abandon();

    int bitDepth() const { return bitDepth_; }

private:
    bool writePacked();
    void* png_ = nullptr;
    void* info_ = nullptr;
    FILE* file_ = nullptr;
    std::string path_;
    int width_ = 0;
    int bitDepth_ = 8;
    bool failed_ = false;
    std::vector<uint8_t> packed_;
};

}  // namespace render
