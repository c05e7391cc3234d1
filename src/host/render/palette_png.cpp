// libpng reports errors by longjmp; every call that may fail is wrapped so that no C++
// object with a destructor lives between setjmp and the call.
#include "host/render/palette_png.h"

#include <png.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace render {
namespace {

png_structp asPng(void* p) { return static_cast<png_structp>(p); }

// libpng's own messages would go to standard error; the caller reports the failure itself.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}
png_infop asInfo(void* p) { return static_cast<png_infop>(p); }

// What the system said about the last failed call ("Permission denied", "No space left on
// device"); libpng's own failures leave errno as it was.
std::string systemReason() { return errno ? std::strerror(errno) : "write error"; }

}  // namespace

PalettePngWriter::~PalettePngWriter() { abandon(); }

bool PalettePngWriter::open(const std::string& path, int width, int height, const std::vector<uint32_t>& palette,
                            std::string& error) {
    abandon();
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) {
        error = "no picture to write";
        return false;
    }
    path_ = path;
    width_ = width;
    bitDepth_ = palette.size() <= 16 ? 4 : 8;
    rowBytes_ = bitDepth_ == 4 ? size_t(width + 1) / 2 : size_t(width);
    batch_.assign(rowBytes_ * rowsPerBatch, 0);
    batchRows_ = 0;
    png_color colours[256];
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = {png_byte(palette[i] >> 16), png_byte(palette[i] >> 8), png_byte(palette[i])};

    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = systemReason();
        return false;
    }
    // Most pictures leave in one write.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_ = png;
    info_ = info;
    if (!info) {
        error = "out of memory";
        abandon();
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        error = systemReason();
        abandon();
        return false;
    }
    png_init_io(png, file_);
    // Text art is long runs of few colours: the fastest level with no row filters keeps
    // most of what deflate would gain at higher levels.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth_, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, int(palette.size()));
    errno = 0;
    png_write_info(png, info);
    closing_ = false;
    // A picture of a few pages compresses in less time than a thread and its hand-overs
    // cost; a taller one is compressed a batch at a time while the next rows are drawn.
    if (height > threadedRows) compressor_ = std::thread([this] { compressLoop(); });
    return true;
}

bool PalettePngWriter::writeRow(const uint8_t* indices) {
    if (!png_ || failed_) return false;
    uint8_t* const packed = batch_.data() + size_t(batchRows_) * rowBytes_;
    if (bitDepth_ == 4) {
        uint8_t* out = packed;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen indices at a time: each even one shifted into the high nibble of its 16-bit
        // lane with the odd one below, then the lanes narrowed to bytes.
        const __m128i nibble = _mm_set1_epi16(0x0F);
        for (; x + 16 <= width_; x += 16, out += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x));
            __m128i even = _mm_and_si128(v, nibble);
            __m128i odd = _mm_and_si128(_mm_srli_epi16(v, 8), nibble);
            __m128i pairs = _mm_or_si128(_mm_slli_epi16(even, 4), odd);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs, pairs));
        }
#endif
        // Eight indices at a time: each pair into the low byte of its 16-bit lane, then the
        // four lanes' bytes side by side (little-endian host).
        for (; x + 8 <= width_; x += 8, out += 4) {
            uint64_t v;
            std::memcpy(&v, indices + x, 8);
            v = (v << 4 & 0x00F000F000F000F0ull) | (v >> 8 & 0x000F000F000F000Full);
            v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
            v = (v | v >> 16) & 0x00000000FFFFFFFFull;
            uint32_t four = uint32_t(v);
            std::memcpy(out, &four, 4);
        }
        for (; x + 1 < width_; x += 2) *out++ = uint8_t(indices[x] << 4 | (indices[x + 1] & 15));
        if (x < width_) *out = uint8_t(indices[x] << 4);
    } else {
        std::memcpy(packed, indices, size_t(width_));
    }
    return ++batchRows_ < rowsPerBatch ? true : handOver();
}

bool PalettePngWriter::handOver() {
    if (batchRows_ > 0 && !compressor_.joinable()) {
        if (!failed_ && !compressRows(batch_.data(), batchRows_)) failed_ = true;
        batchRows_ = 0;
    } else if (batchRows_ > 0) {
        batch_.resize(size_t(batchRows_) * rowBytes_);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < batchesWaiting || failed_; });
        waiting_.push_back(std::move(batch_));
        changed_.notify_all();
        if (!spare_.empty()) {
            batch_ = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        // Every byte of a row is written before it is handed over: no need to clear a batch.
        batch_.resize(rowBytes_ * rowsPerBatch);
        batchRows_ = 0;
    }
    return !failed_;
}

void PalettePngWriter::compressLoop() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_.empty() || closing_; });
        if (waiting_.empty()) return;
        std::vector<uint8_t> rows = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();
        lock.unlock();
        const bool failed = !failed_ && !compressRows(rows.data(), int(rows.size() / rowBytes_));
        lock.lock();
        spare_.push_back(std::move(rows));
        if (failed) {
            failed_ = true;
            changed_.notify_all();
        }
    }
}

bool PalettePngWriter::compressRows(const uint8_t* rows, int count) {
    png_structp png = asPng(png_);
    if (setjmp(png_jmpbuf(png))) {
        failedErrno_ = errno;
        return false;
    }
    errno = 0;
    for (int i = 0; i < count; ++i) png_write_row(png, const_cast<uint8_t*>(rows + size_t(i) * rowBytes_));
    return true;
}

void PalettePngWriter::stopCompressor() {
    if (!compressor_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        changed_.notify_all();
    }
    compressor_.join();
}

std::string PalettePngWriter::failure() const {
    return failedErrno_ ? std::strerror(failedErrno_) : "write error";
}

bool PalettePngWriter::finish(std::string& error) {
    if (png_) handOver();
    stopCompressor();
    if (!png_ || failed_) {
        error = failure();
        abandon();
        return false;
    }
    png_structp png = asPng(png_);
    png_infop info = asInfo(info_);
    if (setjmp(png_jmpbuf(png))) {
        error = systemReason();
        abandon();
        return false;
    }
    errno = 0;
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    png_ = info_ = nullptr;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        error = systemReason();
        std::remove(path_.c_str());
        return false;
    }
    return true;
}

void PalettePngWriter::abandon() {
    {
        // Batches still waiting are dropped, not compressed.
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.clear();
        spare_.clear();
    }
    stopCompressor();
    if (png_) {
        png_structp png = asPng(png_);
        png_infop info = asInfo(info_);
        png_destroy_write_struct(&png, info ? &info : nullptr);
        png_ = info_ = nullptr;
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(path_.c_str());
    }
    failed_ = false;
    failedErrno_ = 0;
    closing_ = false;
}

}  // namespace render
