// PNG output read back with libpng, and the frame hash that golden tests rely on.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/png/png.h"
#include "support/test_machine.h"

namespace {

// Builds a 0x00RRGGBB frame. Red rises with x, and max(1, ...) avoids dividing by zero at width 1.
// Green comes from y*7 and blue from x xor y, so neighbouring pixels differ.
pc::vga::Frame gradient(int width, int height) {
    pc::vga::Frame f;
    f.width = width;
    f.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.pixels.push_back(uint32_t(((x * 255 / std::max(1, width - 1)) << 16) | ((y * 7 & 0xFF) << 8) | ((x ^ y) & 0xFF)));
    return f;
}

// Reads a PNG back as 8-bit RGB with libpng's simplified interface.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, png_uint_32& fileFormat) {
    // libpng's simplified API needs a zeroed png_image with its version set before reading.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    width = int(image.width);
    height = int(image.height);
    fileFormat = image.format;  // as the file's header says: 8-bit RGB is PNG_FORMAT_RGB
    // Whatever the file holds, the pixels are requested as 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE sizes the buffer for the requested format, and a row stride of 0 means the
    // rows are packed.
    rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

class Png : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (std::filesystem::path(folder.path()) / name).string(); }
    testsupport::TempFolder folder;
};

TEST_F(Png, RoundTripKeepsSizeAndEveryPixel) {
    struct Size {
        int w, h;
    };
    // The sizes include a single pixel and an odd 3x7 shape, to cover edge cases of row layout.
    for (Size s : {Size{720, 400}, Size{320, 200}, Size{640, 480}, Size{1, 1}, Size{3, 7}}) {
        pc::vga::Frame frame = gradient(s.w, s.h);
        std::string file = path("frame.png");
        ASSERT_TRUE(front::writePng(file, frame));
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        png_uint_32 fileFormat = 0;
        ASSERT_TRUE(readPng(file, w, h, rgb, fileFormat));
        EXPECT_EQ(fileFormat, png_uint_32(PNG_FORMAT_RGB));
        ASSERT_EQ(w, s.w);
        ASSERT_EQ(h, s.h);
        size_t mismatches = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            uint32_t p = frame.pixels[i];
            // Each pixel is three RGB bytes, compared with bits 23-16, 15-8 and 7-0 of the frame
            // value.
            if (rgb[i * 3] != uint8_t(p >> 16) || rgb[i * 3 + 1] != uint8_t(p >> 8) || rgb[i * 3 + 2] != uint8_t(p))
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0u) << s.w << "x" << s.h;
    }
}

TEST_F(Png, EmptyOrShortFramesAndUnwritablePathsFailCleanly) {
    pc::vga::Frame empty;
    EXPECT_FALSE(front::writePng(path("empty.png"), empty));
    // A write that fails must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(path("empty.png")));
    pc::vga::Frame shortFrame = gradient(4, 4);
    // Only 10 pixels for a 4x4 frame, fewer than width times height.
    shortFrame.pixels.resize(10);
    EXPECT_FALSE(front::writePng(path("short.png"), shortFrame));
    EXPECT_FALSE(front::writePng(path("no/such/folder/x.png"), gradient(2, 2)));
    EXPECT_FALSE(front::writePng(folder.path(), gradient(2, 2)));  // a folder, not a file
}

TEST(FrameHash, IsFnv1aOverSizeAndRgbBytes) {
    pc::vga::Frame f;
    f.width = 2;
    f.height = 1;
    f.pixels = {0x00FF8000, 0x00123456};
    // The expected values are fixed for a 2x1 frame and an empty frame, so any change in the
    // hashing shows up here.
    EXPECT_EQ(front::frameHash(f), 0xF904ADFA6DCF6819ull);
    EXPECT_EQ(front::frameHash(pc::vga::Frame{}), 0xA8C7F832281A39C5ull);
}

TEST(FrameHash, StableForEqualPicturesAndChangedByAnyDifference) {
    pc::vga::Frame a = gradient(720, 400);
    pc::vga::Frame b = gradient(720, 400);
    EXPECT_EQ(front::frameHash(a), front::frameHash(b));
    // The unused top byte is not part of the picture.
    for (auto& p : b.pixels) p |= 0xFF000000u;
    EXPECT_EQ(front::frameHash(a), front::frameHash(b));
    b = a;
    // Flips the lowest blue bit of the last pixel.
    b.pixels[720 * 399 + 719] ^= 0x000001;
    EXPECT_NE(front::frameHash(a), front::frameHash(b));
    // Same pixels, other shape.
    pc::vga::Frame wide = gradient(6, 1), tall = wide;
    // The same six pixels as 6x1 and 1x6 must hash differently, so the dimensions are part of the
    // hash.
    tall.width = 1;
    tall.height = 6;
    EXPECT_NE(front::frameHash(wide), front::frameHash(tall));
}

}  // namespace
