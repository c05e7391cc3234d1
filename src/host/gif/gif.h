// Recording the screen as an animated GIF with giflib, streamed to disk as frames come.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/core/machine.h"
#include "pc/vga/vga.h"

typedef struct GifFileType GifFileType;

namespace front {

// Every frame offered that differs from the one before becomes a GIF image, shown until
// the next one; delays come from the virtual times of the offers, in hundredths of a
// second with the remainder carried, so the recording lasts as long as the virtual time
// it covers (within 5 ms). Each image covers only the rectangle that changed, with its
// own colour table (VGA frames never hold more than 256 colours, so nothing is lost).
// One frame is held back until its delay is known; memory does not grow with length.
class GifRecorder {
public:
    GifRecorder() = default;
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // Creates the file (not over an existing one unless `replace`); the recording starts
    // at virtual time `at`. False with a message when the file cannot be created.
    bool start(const std::string& path, pc::Nanos at, std::string& error, bool replace = true);
    // The screen at virtual time `at` (not before the last offer).
    void offer(const pc::vga::Frame& frame, pc::Nanos at);
    // Writes the held frame to last until `at` and closes the file. False with a message
    // when some write failed (the file is then incomplete).
    bool stop(pc::Nanos at, std::string& error);

    bool recording() const { return gif_ != nullptr; }
    const std::string& path() const { return path_; }
    uint64_t imagesWritten() const { return imagesWritten_; }

private:
    struct Canvas {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    bool writeHeld(uint32_t delayHundredths);
    bool writeImage(int left, int top, int width, int height, uint32_t delayHundredths);
    void fail(const std::string& message);
    int64_t hundredthsAt(pc::Nanos at) const;

    GifFileType* gif_ = nullptr;
    std::string path_;
    std::string error_;
    pc::Nanos startNs_ = 0;
    bool holding_ = false;
    pc::Nanos heldAt_ = 0;
    Canvas held_;   // the newest frame, not written yet
    Canvas shown_;  // what a decoder shows after the images written so far
    int screenWidth_ = 0, screenHeight_ = 0;  // the largest frame: the GIF's screen
    uint64_t imagesWritten_ = 0;

    // Reused for every image: its colours and one row of colour indexes.
    std::vector<uint8_t> rowIndexes_;
    std::vector<uint32_t> slotColour_;
    std::vector<uint32_t> slotStamp_;
    std::vector<uint8_t> slotIndex_;
    uint32_t stamp_ = 0;
};

// The first VVRECnn.GIF in the folder that does not exist yet; empty when 00-99 are taken.
std::string nextRecordingPath(const std::string& folder);

}  // namespace front
