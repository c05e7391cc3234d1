// Palette PNG files written a row at a time: 4-bit for up to 16 colours, 8-bit for 256,
// compressed for speed, a picture of more than a few batches of rows on a thread of its own
// (batches of rows are handed over, a few at most waiting), so the picture is compressed
// while it is made and a picture of any height needs memory for a few batches of rows only.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace render {

class PalettePngWriter {
public:
    PalettePngWriter() = default;
    PalettePngWriter(const PalettePngWriter&) = delete;
    PalettePngWriter& operator=(const PalettePngWriter&) = delete;
    ~PalettePngWriter();

    // Creates the file and writes the header; palette holds 0x00RRGGBB colours (1 to 256).
    // A failure's `error` is the system's reason, as "Permission denied".
    bool open(const std::string& path, int width, int height, const std::vector<uint32_t>& palette,
              std::string& error);
    // One row of `width` palette indices, top row first.
    bool writeRow(const uint8_t* indices);
    // Ends the image after all rows; false when anything failed on the way.
    bool finish(std::string& error);
    // Drops an unfinished file.
    void abandon();

    int bitDepth() const { return bitDepth_; }
    // Why writeRow failed: the system's reason.
    std::string failure() const;

private:
    static constexpr int rowsPerBatch = 32;
    static constexpr size_t batchesWaiting = 8;
    static constexpr int threadedRows = 1024;  // taller pictures are compressed on a thread
    bool handOver();                                    // the batch being filled, to the compressor
    void compressLoop();                                // the compressor thread
    bool compressRows(const uint8_t* rows, int count);  // on the compressor thread
    void stopCompressor();
    void* png_ = nullptr;
    void* info_ = nullptr;
    FILE* file_ = nullptr;
    std::string path_;
    int width_ = 0;
    int bitDepth_ = 8;
    size_t rowBytes_ = 0;
    std::vector<uint8_t> batch_;  // packed rows being filled
    int batchRows_ = 0;
    std::thread compressor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> waiting_;  // batches handed over, oldest first
    std::vector<std::vector<uint8_t>> spare_;   // batches compressed, to be filled again
    bool closing_ = false;
    std::atomic<bool> failed_{false};
    int failedErrno_ = 0;  // errno of the failed write, set before failed_
};

}  // namespace render
