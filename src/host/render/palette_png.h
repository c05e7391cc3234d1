// Palette PNG files written a row at a time: 4-bit for up to 16 colours, 8-bit for 256.
// A picture of a few screens is kept and deflated whole once its last row is in (from about
// two screens, in two halves on two cores, with a longer search for repeats), with 1 or 2
// bits a pixel when it uses no more than 2 or 4 colours. A taller one is cut into
// segments, each deflated on its own (a stream of its own, made to continue into the next)
// and joined into the one zlib stream a PNG holds: a second thread compresses the segments
// handed over while the picture is still being made, and the last ones are shared between
// both threads; it needs memory for a few segments only.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace render {

class PalettePngWriter {
public:
    PalettePngWriter();
    PalettePngWriter(const PalettePngWriter&) = delete;
    PalettePngWriter& operator=(const PalettePngWriter&) = delete;
    ~PalettePngWriter();

    // Creates the file (and writes the header, unless the picture's colours are counted
    // first: up to eleven screens of 16 colours); palette holds 0x00RRGGBB colours (1 to 256).
    // A failure's `error` is the system's reason, as "Permission denied".
    bool open(const std::string& path, int width, int height, const std::vector<uint32_t>& palette,
              std::string& error);
    // One row of `width` palette indices, top row first; false past the picture's height.
    bool writeRow(const uint8_t* indices);
    // Ends the image after all rows; false when anything failed on the way (or rows are
    // missing), and the file is gone.
    bool finish(std::string& error);
    // Drops an unfinished file.
    void abandon();

    // 4 or 8 from open(); 1 or 2 after finish() for a picture of up to eleven screens that
    // uses no more than 2 or 4 colours.
    int bitDepth() const { return bitDepth_; }
    // Why writeRow failed: the system's reason.
    std::string failure() const;

    // A segment's bytes of rows, in a picture too tall to be deflated whole.
    static constexpr size_t segmentBytes = 256 * 1024;

private:
    struct Segment;
    struct Deflater;
    static constexpr size_t segmentsInFlight = 4;  // handed over and not yet written
    bool handOver(bool last);          // the segment being filled, to the compressors
    bool handOverFirstHalf();          // a held picture's first half, the rows past it kept
    bool compressOne(Deflater& deflater, std::unique_lock<std::mutex>& lock);  // a waiting segment, if any
    void compressLoop();               // the second thread
    bool writeDone();                  // compressed segments at the front, to the file
    // A chunk of the file whose data are up to three pieces side by side.
    bool writeChunk(const char* type, const uint8_t* a, size_t na, const uint8_t* b = nullptr, size_t nb = 0,
                    const uint8_t* c = nullptr, size_t nc = 0);
    void stopCompressor();
    bool writeHeaderChunks();                  // the signature, IHDR and PLTE
    void countColours(const uint8_t* pixels);  // a row's 4-bit indices, while they may be few
    void fitDepthToColours();                  // a kept picture of few colours to 1 or 2 bits
    std::unique_ptr<char[]> fileBuffer_;  // file_'s buffer: file_ is closed before it goes
    FILE* file_ = nullptr;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int rowsWritten_ = 0;
    int bitDepth_ = 8;
    std::vector<uint32_t> palette_;
    unsigned coloursSeen_ = 0;       // the 4-bit indices the rows use, as bits
    bool countingColours_ = false;   // a picture up to wholeBytes, of no more than a few colours so far
    bool holdingHalves_ = false;     // a picture in halves, held whole while its colours are few
    size_t rowBytes_ = 0;  // a row's bytes, its filter byte first
    int segmentRows_ = 1;
    bool whole_ = false;  // the picture is one segment, deflated by finish()
    int level_ = 0;       // libdeflate's level for the picture's kind
    std::unique_ptr<Segment> filling_;
    std::unique_ptr<Deflater> ownDeflater_;  // the calling thread's
    bool wroteHeader_ = false;               // the zlib stream's two bytes
    unsigned long adler_ = 1;                // of every row written so far
    std::thread compressor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Segment>> segments_;  // handed over, in picture order
    std::vector<std::unique_ptr<Segment>> spare_;    // written, to be filled again
    bool closing_ = false;
    bool failed_ = false;
    int failedErrno_ = 0;
};

}  // namespace render
