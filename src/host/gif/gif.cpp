// The GIF recorder. A frame is held until the next different one arrives, because its
// delay goes into the Graphic Control Extension written before its image. The GIF's
// screen is the largest frame seen: its size is written with the first image and
// patched when the file is closed, and the area beyond a smaller frame is drawn black.
#include "host/gif/gif.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace front {
namespace {

constexpr pc::Nanos nsPerHundredth = 10 * pc::nsPerMs;
constexpr uint32_t longestDelay = 65535;  // hundredths: what a GIF delay field holds
constexpr int colourSlots = 1024;         // hash slots for at most 256 colours

uint32_t slotOf(uint32_t colour) { return (colour * 2654435761u) >> 22; }  // 10 bits: 0..1023

int bitsFor(int colours) {
    int bits = 1;
    while ((1 << bits) < colours) ++bits;
    return bits;
}

int distance(uint32_t a, uint32_t b) {
    int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

bool patchScreenSize(const std::string& path, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    const unsigned char size[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
    bool ok = std::fseek(file, 6, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

GifRecorder::~GifRecorder() {
    std::string ignored;
    if (gif_) stop(heldAt_, ignored);
}

int64_t GifRecorder::hundredthsAt(pc::Nanos at) const {
    pc::Nanos elapsed = at > startNs_ ? at - startNs_ : 0;
    return int64_t((elapsed + nsPerHundredth / 2) / nsPerHundredth);
}

void GifRecorder::fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

bool GifRecorder::start(const std::string& path, pc::Nanos at, std::string& error, bool replace) {
    if (gif_) {
        error = "a recording to '" + path_ + "' is running";
        return false;
    }
    // Opened here rather than by giflib, which would make the file readable by its owner only.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | (replace ? 0 : O_EXCL), 0666);
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    int code = 0;
    gif_ = EGifOpenFileHandle(fd, &code);
    if (!gif_) {
        close(fd);
        error = "cannot write '" + path + "': " + GifErrorString(code);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    path_ = path;
    error_.clear();
    startNs_ = at;
    heldAt_ = at;
    holding_ = false;
    shown_ = Canvas{};
    screenWidth_ = screenHeight_ = 0;
    imagesWritten_ = 0;
    slotColour_.assign(colourSlots, 0);
    slotStamp_.assign(colourSlots, 0);
    slotIndex_.assign(colourSlots, 0);
    stamp_ = 0;
    return true;
}

void GifRecorder::offer(const pc::vga::Frame& frame, pc::Nanos at) {
    if (!gif_ || !error_.empty()) return;
    if (frame.width <= 0 || frame.height <= 0 || frame.width > 0xFFFF || frame.height > 0xFFFF) return;
    const size_t count = size_t(frame.width) * size_t(frame.height);
    if (frame.pixels.size() < count) return;
    if (at < heldAt_) at = heldAt_;
    if (holding_) {
        if (frame.width == held_.width && frame.height == held_.height &&
            std::memcmp(frame.pixels.data(), held_.pixels.data(), count * sizeof(uint32_t)) == 0)
            return;
        int64_t delay = hundredthsAt(at) - hundredthsAt(heldAt_);
        // A frame replaced within the same hundredth would show for no time: the newer takes its place.
        if (delay > 0 && !writeHeld(uint32_t(delay))) return;
    }
    held_.width = frame.width;
    held_.height = frame.height;
    held_.pixels.assign(frame.pixels.begin(), frame.pixels.begin() + std::ptrdiff_t(count));
    heldAt_ = at;
    holding_ = true;
}

bool GifRecorder::stop(pc::Nanos at, std::string& error) {
    if (!gif_) {
        error = "no recording is running";
        return false;
    }
    if (at < heldAt_) at = heldAt_;
    if (error_.empty()) {
        if (!holding_ && imagesWritten_ == 0) {
            // Nothing was offered: one black pixel keeps the file a valid picture.
            held_.width = held_.height = 1;
            held_.pixels.assign(1, 0);
            holding_ = true;
        }
        if (holding_) writeHeld(uint32_t(hundredthsAt(at) - hundredthsAt(heldAt_)));
    }
    holding_ = false;
    int code = 0;
    if (EGifCloseFile(gif_, &code) != GIF_OK) fail("cannot write '" + path_ + "': " + GifErrorString(code));
    gif_ = nullptr;
    if (error_.empty() && !patchScreenSize(path_, screenWidth_, screenHeight_)) fail("cannot write '" + path_ + "': " + (errno ? std::strerror(errno) : "write error"));
    error = error_;
    return error_.empty();
}

// Writes the held frame as the rectangle where it differs from what is shown, then, for a
// delay longer than a GIF holds, one-pixel images that repeat what is there.
bool GifRecorder::writeHeld(uint32_t delayHundredths) {
    if (imagesWritten_ == 0) {
        screenWidth_ = held_.width;
        screenHeight_ = held_.height;
        ColorMapObject* black = GifMakeMapObject(2, nullptr);
        if (!black) {
            fail("out of memory for '" + path_ + "'");
            return false;
        }
        std::memset(black->Colors, 0, sizeof(GifColorType) * 2);
        int result = EGifPutScreenDesc(gif_, screenWidth_, screenHeight_, 8, 0, black);
        GifFreeMapObject(black);
        // Plays in a loop, as shared animations do.
        const GifByteType loop[3] = {1, 0, 0};
        if (result == GIF_OK) result = EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE);
        if (result == GIF_OK) result = EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0");
        if (result == GIF_OK) result = EGifPutExtensionBlock(gif_, 3, loop);
        if (result == GIF_OK) result = EGifPutExtensionTrailer(gif_);
        if (result != GIF_OK) {
            fail("cannot write '" + path_ + "': " + (errno ? std::strerror(errno) : "write error"));
            return false;
        }
    }
    // The screen grows to hold a larger frame; its new area counts as black.
    int width = std::max(screenWidth_, held_.width);
    int height = std::max(screenHeight_, held_.height);
    if (width != shown_.width || height != shown_.height) {
        std::vector<uint32_t> grown(size_t(width) * size_t(height), 0);
        for (int y = 0; y < shown_.height; ++y)
            std::copy_n(&shown_.pixels[size_t(y) * size_t(shown_.width)], shown_.width, &grown[size_t(y) * size_t(width)]);
        shown_.pixels.swap(grown);
        shown_.width = width;
        shown_.height = height;
    }
    screenWidth_ = width;
    screenHeight_ = height;

    // The rectangle that changed, with the held frame's pixels and black beyond it.
    auto target = [this](int x, int y) {
        return x < held_.width && y < held_.height ? held_.pixels[size_t(y) * size_t(held_.width) + size_t(x)] : 0u;
    };
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = &shown_.pixels[size_t(y) * size_t(width)];
        int first = -1, last = -1;
        if (y < held_.height && width == held_.width) {
            const uint32_t* want = &held_.pixels[size_t(y) * size_t(width)];
            if (std::memcmp(row, want, size_t(width) * sizeof(uint32_t)) == 0) continue;
            first = 0;
            while (row[first] == want[first]) ++first;
            last = width - 1;
            while (row[last] == want[last]) --last;
        } else {
            for (int x = 0; x < width; ++x) {
                if (row[x] == target(x, y)) continue;
                if (first < 0) first = x;
                last = x;
            }
            if (first < 0) continue;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) left = right = top = bottom = 0;  // nothing changed: one pixel carries the delay

    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) shown_.pixels[size_t(y) * size_t(width) + size_t(x)] = target(x, y);
    uint32_t first = std::min(delayHundredths, longestDelay);
    if (!writeImage(left, top, right - left + 1, bottom - top + 1, first)) return false;
    for (uint32_t rest = delayHundredths - first; rest > 0;) {
        uint32_t part = std::min(rest, longestDelay);
        if (!writeImage(0, 0, 1, 1, part)) return false;
        rest -= part;
    }
    return true;
}

// One image of what shown_ holds in the rectangle, with a colour table of its own colours.
bool GifRecorder::writeImage(int left, int top, int width, int height, uint32_t delayHundredths) {
    const int stride = shown_.width;
    ++stamp_;
    if (stamp_ == 0) {
        std::fill(slotStamp_.begin(), slotStamp_.end(), 0);
        stamp_ = 1;
    }
    GifColorType colours[256];
    int count = 0;
    int used = 0;
    // The colour index of a pixel, adding the colour to the table while there is room.
    auto indexOf = [&](uint32_t colour) -> uint8_t {
        for (uint32_t slot = slotOf(colour);; slot = (slot + 1) % colourSlots) {
            if (slotStamp_[slot] != stamp_) {
                uint8_t index = 0;
                if (count < 256) {
                    index = uint8_t(count);
                    colours[count++] = GifColorType{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
                } else {
                    // More than 256 colours never comes from the VGA; the extra ones take the nearest.
                    int best = 0;
                    for (int i = 1; i < 256; ++i) {
                        uint32_t c = uint32_t(colours[i].Red) << 16 | uint32_t(colours[i].Green) << 8 | colours[i].Blue;
                        uint32_t b = uint32_t(colours[best].Red) << 16 | uint32_t(colours[best].Green) << 8 |
                                     colours[best].Blue;
                        if (distance(c, colour) < distance(b, colour)) best = i;
                    }
                    index = uint8_t(best);
                }
                if (used < colourSlots / 2) {
                    slotStamp_[slot] = stamp_;
                    slotColour_[slot] = colour;
                    slotIndex_[slot] = index;
                    ++used;
                }
                return index;
            }
            if (slotColour_[slot] == colour) return slotIndex_[slot];
        }
    };
    for (int y = top; y < top + height; ++y) {
        const uint32_t* row = &shown_.pixels[size_t(y) * size_t(stride)];
        uint32_t last = ~0u;
        for (int x = left; x < left + width; ++x)
            if (row[x] != last) indexOf(last = row[x]);
    }
    int bits = bitsFor(std::max(count, 2));
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) {
        fail("out of memory for '" + path_ + "'");
        return false;
    }
    std::fill(map->Colors, map->Colors + (1 << bits), GifColorType{0, 0, 0});
    std::copy(colours, colours + count, map->Colors);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = int(delayHundredths);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    int result = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
    if (result == GIF_OK) result = EGifPutImageDesc(gif_, left, top, width, height, false, map);
    GifFreeMapObject(map);
    rowIndexes_.resize(size_t(width));
    for (int y = top; y < top + height && result == GIF_OK; ++y) {
        const uint32_t* row = &shown_.pixels[size_t(y) * size_t(stride)];
        uint32_t last = ~0u;
        uint8_t index = 0;
        for (int x = 0; x < width; ++x) {
            if (row[left + x] != last) index = indexOf(last = row[left + x]);
            rowIndexes_[size_t(x)] = index;
        }
        result = EGifPutLine(gif_, rowIndexes_.data(), width);
    }
    if (result != GIF_OK) {
        fail("cannot write '" + path_ + "': " + (errno ? std::strerror(errno) : "write error"));
        return false;
    }
    ++imagesWritten_;
    return true;
}

std::string nextRecordingPath(const std::string& folder) {
    for (int n = 0; n < 100; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "VVREC%02d.GIF", n);
        std::filesystem::path p = std::filesystem::path(folder) / name;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec) && !ec) return p.string();
    }
    return {};
}

}  // namespace front
