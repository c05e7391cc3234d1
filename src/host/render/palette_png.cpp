// The PNG file is written here, chunk by chunk: libdeflate deflates a picture kept whole,
// and each segment of a taller one, which are joined into the one stream a PNG holds; the
// zlib stream's header and checksum are written here too.
#include "host/render/palette_png.h"

#include <libdeflate.h>
#include <pthread.h>
#include <sched.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/render/adler32.h"
#include "host/render/deflate_join.h"
#include "host/render/png_file.h"

namespace render {
namespace {

// A picture of up to wholeBytes of rows (eleven screens of 80 columns) is deflated whole by
// libdeflate once its last row is in, at level 6: text art repeats glyph rows at many
// distances, and its lazy search finds them in less time than zlib's lazy levels take for the
// same bytes. Level 7 searches longer, for a file 1-3 % smaller (up to 8 % for a picture with
// much open space), but in 50-70 % more time, which made a one-screen render about 6 % slower;
// it is kept for pictures deflated in halves on two cores (below), where each core has half
// the work. A taller one (a long scroller) goes in segments while it is made, at level 6: its
// time grows with its height. Each segment starts without the bytes before it, which costs
// about one per cent of the file; zlib's fastest level, primed with them, made files 1.8 times
// as large in the same time.
constexpr int wholeLevel = 6;
constexpr size_t wholeBytes = 1536 * 1024;
constexpr int segmentLevel = 6;
// A picture from halvesBytes up (about two screens of 9-dot text) is cut in two halves,
// deflated at halvesLevel on two cores at once, and joined as segments are; the second half
// starting without the first's bytes costs the file about one per cent. Smaller pictures
// would lose more than they gain.
constexpr size_t halvesBytes = 256 * 1024;
constexpr int halvesLevel = 7;
// A picture of up to wholeBytes that uses at most 4 of its 16 colours (a scene's logo in
// two shades, a plain-text screen) has 2-bit rows, or 1-bit for 2 colours, and a palette of
// those colours: a half or a quarter of the bytes to deflate, and a file about a fifth
// smaller. Its rows are looked at while they come, only until a fifth colour shows; a
// picture in halves holds its first half back until then (or to its end).
constexpr unsigned fewColours = 4;
// A picture held back for its colours and made smaller goes in halves again from 128 KB:
// its second thread is running already. Below that it is deflated whole, at the level its
// compressors were made with (halvesLevel): its 1- or 2-bit rows are few.
constexpr size_t fittedHalvesBytes = 128 * 1024;

// The bit of each of the two 4-bit indices of a byte: byte 35h has bits 3 and 5.
constexpr std::array<uint16_t, 256> nibbleBits = [] {
    std::array<uint16_t, 256> bits{};
    for (unsigned b = 0; b < 256; ++b) bits[b] = uint16_t(1u << (b >> 4) | 1u << (b & 15));
    return bits;
}();

// Rows of 4-bit indices made rows of `depth` bits (1 or 2) in place, each index through
// `map`, the bits past the last pixel zero. Rows only shrink, so each row's bytes are read
// before anything is written over them.
void repackRows(uint8_t* rows, size_t rowBytes, size_t newRowBytes, int height, int width, unsigned depth,
                const uint8_t map[16]) {
    uint8_t bitsOf[256];  // a byte's two pixels as 2 * depth bits
    for (unsigned b = 0; b < 256; ++b) bitsOf[b] = uint8_t(map[b >> 4] << depth | map[b & 15]);
    const size_t pairs = rowBytes - 1;
    const unsigned pairsPerByte = 4 / depth;
    const unsigned tailPixels = unsigned(width) % (8 / depth);
    const uint8_t tailMask = tailPixels ? uint8_t(0xFF << (8 - tailPixels * depth)) : 0xFF;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rows + size_t(y) * rowBytes + 1;
        uint8_t* out = rows + size_t(y) * newRowBytes;
        out[0] = 0;  // no filter
        size_t i = 0;
        for (size_t o = 1; o < newRowBytes; ++o) {
            unsigned value = 0;
            for (unsigned k = 0; k < pairsPerByte; ++k, ++i)
                value = value << (2 * depth) | (i < pairs ? bitsOf[in[i]] : 0);
            out[o] = uint8_t(value);
        }
        out[newRowBytes - 1] &= tailMask;
    }
}

// The cores this process may run on.
int usableCores() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// Lets a new thread run on any core this one may use but its own: placed beside its maker,
// a thread can wait for the core until its maker blocks, while another core idles.
void keepOffThisCore(std::thread& thread) {
    const int here = sched_getcpu();
    cpu_set_t allowed;
    if (here < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(here, &allowed) ||
        CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

void putBig32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v >> 24);
    out[1] = uint8_t(v >> 16);
    out[2] = uint8_t(v >> 8);
    out[3] = uint8_t(v);
}

}  // namespace

// Rows of the picture, compressed together.
struct PalettePngWriter::Segment {
    enum State { Filling, Waiting, Busy, Done };
    std::unique_ptr<uint8_t[]> bytes;  // not cleared: every byte is written before it is read
    size_t capacity = 0;
    size_t used = 0;  // bytes of rows filled so far
    int rows = 0;
    bool last = false;   // ends the stream
    State state = Filling;
    bool deflated = false;              // compressed without error
    std::unique_ptr<uint8_t[]> packed;  // the deflated rows
    size_t packedCapacity = 0;
    size_t packedSize = 0;
    uint32_t adler = 1;  // of the rows

    void reserve(size_t count) {
        if (capacity >= count) return;
        bytes.reset(new uint8_t[count]);
        capacity = count;
    }
    void reservePacked(size_t count) {
        if (packedCapacity >= count) return;
        packed.reset(new uint8_t[count]);
        packedCapacity = count;
    }
};

// One thread's compressor, kept from segment to segment (a fresh one would cost its
// tables' allocation and first touch each time), at the level of the picture's kind.
struct PalettePngWriter::Deflater {
    libdeflate_compressor* compressor = nullptr;
    explicit Deflater(int level) : compressor(libdeflate_alloc_compressor(level)) {}
    ~Deflater() {
        if (compressor) libdeflate_free_compressor(compressor);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // A segment's rows (or the whole picture's) as raw deflate data that the next segment's
    // data continue, or that end the stream when it is the last. The checksum is taken here,
    // not by libdeflate's zlib call, which would first probe the CPU (a few microseconds
    // each of its CPUID instructions in a virtual machine).
    bool run(Segment& s) {
        if (!compressor) return false;
        const uint8_t* rows = s.bytes.get();
        s.adler = adler32(1, rows, s.used);
        s.reservePacked(libdeflate_deflate_compress_bound(compressor, s.used) + deflateContinuationBytes);
        s.packedSize = libdeflate_deflate_compress(compressor, rows, s.used, s.packed.get(), s.packedCapacity);
        if (s.packedSize > 0 && !s.last) s.packedSize = continueDeflateStream(s.packed.get(), s.packedSize);
        return s.packedSize > 0;
    }
};

PalettePngWriter::PalettePngWriter() = default;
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
    height_ = height;
    rowsWritten_ = 0;
    bitDepth_ = palette.size() <= 16 ? 4 : 8;
    rowBytes_ = 1 + (bitDepth_ == 4 ? size_t(width + 1) / 2 : size_t(width));
    const size_t bytes = size_t(height) * rowBytes_;
    whole_ = bytes <= wholeBytes;
    segmentRows_ = whole_ ? height : int(std::max<size_t>(1, segmentBytes / rowBytes_));
    bool halves = false;
    if (whole_ && bytes >= halvesBytes && height >= 2 && usableCores() > 1) {
        whole_ = false;
        halves = true;
        segmentRows_ = (height + 1) / 2;
    }
    level_ = halves ? halvesLevel : whole_ ? wholeLevel : segmentLevel;
    wroteHeader_ = false;
    adler_ = 1;

    file_ = openPngFile(path, fileBuffer_);
    if (!file_) {
        error = systemReason();
        return false;
    }
    palette_ = palette;
    coloursSeen_ = 0;
    countingColours_ = (whole_ || halves) && bitDepth_ == 4;
    holdingHalves_ = halves && countingColours_;
    // A picture whose colours are counted has its header written once they are known.
    if (!whole_ && !holdingHalves_ && !writeHeaderChunks()) {
        error = systemReason();
        abandon();
        return false;
    }
    ownDeflater_ = std::make_unique<Deflater>(level_);
    filling_ = std::make_unique<Segment>();
    filling_->reserve(size_t(holdingHalves_ ? height : segmentRows_) * rowBytes_);
    closing_ = false;
    // The second thread of a picture in halves or segments is started now: it is ready, its
    // compressor's tables made, by the time the first segment is in.
    if (!whole_) {
        try {
            compressor_ = std::thread([this] { compressLoop(); });
            keepOffThisCore(compressor_);
        } catch (const std::system_error&) {
            // No thread to be had: this one compresses every segment itself.
        }
    }
    return true;
}

bool PalettePngWriter::writeHeaderChunks() {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    putBig32(header, uint32_t(width_));
    putBig32(header + 4, uint32_t(height_));
    header[8] = uint8_t(bitDepth_);
    header[9] = 3;  // palette colour
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
    uint8_t colours[256 * 3];
    for (size_t i = 0; i < palette_.size(); ++i) {
        colours[i * 3] = uint8_t(palette_[i] >> 16);
        colours[i * 3 + 1] = uint8_t(palette_[i] >> 8);
        colours[i * 3 + 2] = uint8_t(palette_[i]);
    }
    errno = 0;
    return std::fwrite(signature, 1, sizeof signature, file_) == sizeof signature && writeChunk("IHDR", header, 13) &&
           writeChunk("PLTE", colours, palette_.size() * 3);
}

void PalettePngWriter::countColours(const uint8_t* pixels) {
    // A row like the one above brings no colour of its own.
    if (rowsWritten_ > 0 && std::memcmp(pixels, pixels - rowBytes_, rowBytes_ - 1) == 0) return;
    const size_t pairs = size_t(width_) / 2;
    unsigned seen = coloursSeen_;
    for (size_t i = 0; i < pairs; ++i) seen |= nibbleBits[pixels[i]];
    if (width_ & 1) seen |= 1u << (pixels[pairs] >> 4);  // a pixel and the padding nibble
    coloursSeen_ = seen;
    if (unsigned(__builtin_popcount(seen)) > fewColours) countingColours_ = false;
}

void PalettePngWriter::fitDepthToColours() {
    if (!countingColours_) return;
    uint8_t map[16] = {};
    std::vector<uint32_t> colours;
    for (unsigned i = 0; i < 16; ++i)
        if (coloursSeen_ >> i & 1) {
            map[i] = uint8_t(colours.size());
            colours.push_back(i < palette_.size() ? palette_[i] : 0);
        }
    const unsigned depth = colours.size() <= 2 ? 1 : 2;
    const size_t newRowBytes = 1 + (size_t(width_) * depth + 7) / 8;
    Segment& s = *filling_;
    repackRows(s.bytes.get(), rowBytes_, newRowBytes, height_, width_, depth, map);
    s.used = size_t(height_) * newRowBytes;
    rowBytes_ = newRowBytes;
    bitDepth_ = int(depth);
    palette_ = std::move(colours);
}

bool PalettePngWriter::writeRow(const uint8_t* indices) {
    if (!file_ || failed_ || rowsWritten_ >= height_) return false;
    Segment& s = *filling_;
    s.bytes[s.used] = 0;  // no filter: deflate finds text art's repeats unaided
    uint8_t* const packed = s.bytes.get() + s.used + 1;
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
        if (countingColours_) countColours(packed);
    } else {
        std::memcpy(packed, indices, size_t(width_));
    }
    s.used += rowBytes_;
    ++rowsWritten_;
    ++s.rows;
    if (holdingHalves_ && !countingColours_) {
        // A fifth colour: the picture goes in halves of 4-bit rows after all.
        holdingHalves_ = false;
        if (!writeHeaderChunks()) {
            failed_ = true;
            failedErrno_ = errno ? errno : EIO;
            return false;
        }
        if (s.rows >= segmentRows_) return handOverFirstHalf();
    }
    // The picture's last segment waits for finish(), which ends the stream with it.
    if (holdingHalves_ || s.rows < segmentRows_ || rowsWritten_ == height_) return true;
    return handOver(false);
}

bool PalettePngWriter::handOverFirstHalf() {
    Segment& held = *filling_;
    const uint8_t* rest = held.bytes.get() + size_t(segmentRows_) * rowBytes_;
    const int restRows = held.rows - segmentRows_;
    held.rows = segmentRows_;
    held.used = size_t(segmentRows_) * rowBytes_;
    // The compressors read the first half only: the rows past it are still there to be
    // copied, into the segment that takes its place.
    if (!handOver(false)) return false;
    std::memcpy(filling_->bytes.get(), rest, size_t(restRows) * rowBytes_);
    filling_->used = size_t(restRows) * rowBytes_;
    filling_->rows = restRows;
    return true;
}

bool PalettePngWriter::compressOne(Deflater& deflater, std::unique_lock<std::mutex>& lock) {
    for (auto& waiting : segments_) {
        if (waiting->state != Segment::Waiting) continue;
        Segment* s = waiting.get();
        s->state = Segment::Busy;
        lock.unlock();
        const bool good = deflater.run(*s);
        lock.lock();
        s->deflated = good;
        s->state = Segment::Done;
        changed_.notify_all();
        return true;
    }
    return false;
}

void PalettePngWriter::compressLoop() {
    Deflater deflater(level_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (compressOne(deflater, lock)) continue;
        if (closing_) return;
        changed_.wait(lock);
    }
}

bool PalettePngWriter::handOver(bool last) {
    Segment* handed = filling_.get();
    handed->last = last;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        handed->state = Segment::Waiting;
        segments_.push_back(std::move(filling_));
        changed_.notify_all();
        // With enough segments on the way, this thread compresses too, or waits for the
        // oldest one.
        while (segments_.size() >= segmentsInFlight && segments_.front()->state != Segment::Done)
            if (!compressOne(*ownDeflater_, lock)) changed_.wait(lock);
        if (!last) {
            if (!spare_.empty()) {
                filling_ = std::move(spare_.back());
                spare_.pop_back();
            } else {
                filling_ = std::make_unique<Segment>();
            }
        }
    }
    if (!last) {
        Segment& next = *filling_;
        next.reserve(size_t(segmentRows_) * rowBytes_);
        next.used = 0;
        next.rows = 0;
        next.last = false;
        next.state = Segment::Filling;
    }
    return writeDone();
}

bool PalettePngWriter::writeChunk(const char* type, const uint8_t* a, size_t na, const uint8_t* b, size_t nb,
                                  const uint8_t* c, size_t nc) {
    uint8_t head[8];
    putBig32(head, uint32_t(na + nb + nc));
    std::memcpy(head + 4, type, 4);
    // zlib's CRC of no bytes from a null pointer would start over: empty pieces are skipped.
    unsigned long crc = crc32_z(0, head + 4, 4);
    if (na) crc = crc32_z(crc, a, na);
    if (nb) crc = crc32_z(crc, b, nb);
    if (nc) crc = crc32_z(crc, c, nc);
    uint8_t tail[4];
    putBig32(tail, uint32_t(crc));
    errno = 0;
    return std::fwrite(head, 1, 8, file_) == 8 && (na == 0 || std::fwrite(a, 1, na, file_) == na) &&
           (nb == 0 || std::fwrite(b, 1, nb, file_) == nb) && (nc == 0 || std::fwrite(c, 1, nc, file_) == nc) &&
           std::fwrite(tail, 1, 4, file_) == 4;
}

bool PalettePngWriter::writeDone() {
    for (;;) {
        std::unique_ptr<Segment> s;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (segments_.empty() || segments_.front()->state != Segment::Done) return !failed_;
            s = std::move(segments_.front());
            segments_.pop_front();
        }
        if (!failed_) {
            if (!s->deflated) {
                failed_ = true;
                failedErrno_ = ENOMEM;
            } else {
                // The zlib stream's header before the first segment (deflate, 32 KB window,
                // the default levels, as libdeflate marks its levels 6 and 7), the Adler-32 of
                // all rows after the last.
                static const uint8_t header[2] = {0x78, 0x9C};
                uint8_t trailer[4];
                adler_ = adler32_combine(adler_, s->adler, z_off_t(s->used));
                putBig32(trailer, uint32_t(adler_));
                const bool good = writeChunk("IDAT", header, wroteHeader_ ? 0 : 2, s->packed.get(), s->packedSize,
                                             trailer, s->last ? 4 : 0);
                wroteHeader_ = true;
                if (!good) {
                    failed_ = true;
                    failedErrno_ = errno ? errno : EIO;
                }
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(s));
    }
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
    if (!file_ || failed_) {
        error = failure();
        abandon();
        return false;
    }
    if (rowsWritten_ != height_) {
        error = "the picture ended before its last row";
        abandon();
        return false;
    }
    if (whole_ || holdingHalves_) {
        fitDepthToColours();
        if (!writeHeaderChunks()) {
            error = systemReason();
            abandon();
            return false;
        }
    }
    if (holdingHalves_) {
        // Held to the end with a few colours: fewer bits may have made it small enough to be
        // deflated whole, else it goes in halves as its rows now are.
        holdingHalves_ = false;
        if (size_t(height_) * rowBytes_ < fittedHalvesBytes)
            whole_ = true;
        else if (!handOverFirstHalf()) {
            error = failure();
            abandon();
            return false;
        }
    }
    handOver(true);
    {
        // Both threads compress what is left.
        std::unique_lock<std::mutex> lock(mutex_);
        while (std::any_of(segments_.begin(), segments_.end(),
                           [](const std::unique_ptr<Segment>& s) { return s->state != Segment::Done; }))
            if (!compressOne(*ownDeflater_, lock)) changed_.wait(lock);
    }
    stopCompressor();
    writeDone();
    if (failed_ || !writeChunk("IEND", nullptr, 0)) {
        error = failed_ ? failure() : systemReason();
        abandon();
        return false;
    }
    const bool closed = closeWrittenFile(file_, path_, error);
    abandon();
    return closed;
}

void PalettePngWriter::abandon() {
    {
        // Segments still waiting are dropped, not compressed; the one being compressed is
        // waited for.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : segments_)
            if (s->state == Segment::Waiting) s->state = Segment::Done;
    }
    stopCompressor();
    segments_.clear();
    spare_.clear();
    filling_.reset();
    ownDeflater_.reset();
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
