// libpng reports errors by longjmp; every call that may fail is wrapped so that no C++
// object with a destructor lives between setjmp and the call.
#include "host/render/rgb_png.h"

#include "host/render/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace render {
namespace {

png_structp asPng(void* p) { return static_cast<png_structp>(p); }
png_infop asInfo(void* p) { return static_cast<png_infop>(p); }

// libpng's own messages would go to standard error; the caller reports the failure itself.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Each step that may fail, with its own setjmp: false when libpng gave up.
bool writeInfo(png_structp png, png_infop info, FILE* file, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // No row filter, level 3: on the TundraDraw files and 24-bit ANSI pictures tried, as
    // fast as level 1 (both are zlib's fast deflate) and 46 % fewer bytes; filters only
    // cost time here (rows of text art repeat whole runs of dots).
    png_set_compression_level(png, 3);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool writeOneRow(png_structp png, const uint8_t* rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, const_cast<uint8_t*>(rgb));
    return true;
}

bool writeEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

RgbPngWriter::~RgbPngWriter() { abandon(); }

bool RgbPngWriter::open(const std::string& path, int width, int height, std::string& error) {
    abandon();
    if (width <= 0 || height <= 0) {
        error = "no picture to write";
        return false;
    }
    path_ = path;
    file_ = openPngFile(path, fileBuffer_);
    if (!file_) {
        error = systemReason();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_ = png;
    info_ = info;
    if (!info) {
        error = "out of memory";
        abandon();
        return false;
    }
    errno = 0;
    if (!writeInfo(png, info, file_, width, height)) {
        error = systemReason();
        abandon();
        return false;
    }
    rowsLeft_ = height;
    return true;
}

bool RgbPngWriter::writeRow(const uint8_t* rgb) {
    if (!png_ || !failure_.empty() || rowsLeft_ == 0) return false;
    errno = 0;
    if (writeOneRow(asPng(png_), rgb)) {
        --rowsLeft_;
        return true;
    }
    failure_ = systemReason();
    return false;
}

bool RgbPngWriter::finish(std::string& error) {
    if (!png_ || !failure_.empty() || rowsLeft_ != 0) {
        error = !failure_.empty() ? failure_ : rowsLeft_ != 0 ? "the picture is incomplete" : "write error";
        abandon();
        return false;
    }
    png_structp png = asPng(png_);
    png_infop info = asInfo(info_);
    errno = 0;
    if (!writeEnd(png, info)) {
        error = systemReason();
        abandon();
        return false;
    }
    png_destroy_write_struct(&png, &info);
    png_ = info_ = nullptr;
    return closeWrittenFile(file_, path_, error);
}

void RgbPngWriter::abandon() {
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
    failure_.clear();
}

}  // namespace render
