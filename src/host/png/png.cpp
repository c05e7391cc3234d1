// PNG output with libpng: 8-bit RGB at the frame's native size.
#include "host/png/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace front {

bool writePng(const std::string& path, const pc::vga::Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return false;
    if (frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    // Rows are built before setjmp so no object with a destructor is skipped by longjmp.
    std::vector<png_byte> row(size_t(frame.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y) {
        const uint32_t* source = &frame.pixels[size_t(y) * size_t(frame.width)];
        for (int x = 0; x < frame.width; ++x) {
            row[size_t(x) * 3 + 0] = png_byte(source[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(source[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(source[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool closed = std::fclose(file) == 0;
    if (!closed) std::remove(path.c_str());
    return closed;
}

uint64_t frameHash(const pc::vga::Frame& frame) {
    // FNV-1a over width and height (32-bit little-endian) and each pixel's R, G, B bytes,
    // the bytes a PNG of the frame holds, so equal pictures hash equal.
    uint64_t hash = 0xCBF29CE484222325ull;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (uint32_t v : {uint32_t(frame.width), uint32_t(frame.height)})
        for (int shift = 0; shift < 32; shift += 8) mix(uint8_t(v >> shift));
    for (uint32_t p : frame.pixels) {
        mix(uint8_t(p >> 16));
        mix(uint8_t(p >> 8));
        mix(uint8_t(p));
    }
    return hash;
}

}  // namespace front
