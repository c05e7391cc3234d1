// The RGB PNG writer: pictures read back dot for dot as written, and no file left after a
// failure or an abandoned picture.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "host/render/rgb_png.h"
#include "support/test_machine.h"

namespace {

// The file decoded by libpng into 8-bit RGB; empty when it is not a PNG.
std::vector<uint8_t> decodeRgb(const std::string& path, int& width, int& height, bool& rgbFile) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    rgbFile = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

TEST(RgbPng, RowsReadBackAsWritten) {
    testsupport::TempFolder folder;
    for (int width : {1, 9, 720})
        for (int height : {1, 40}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + i / 3);
            const std::string path = folder.path() + "/p.png";
            render::RgbPngWriter writer;
            std::string error;
            ASSERT_TRUE(writer.open(path, width, height, error)) << error;
            for (int y = 0; y < height; ++y) ASSERT_TRUE(writer.writeRow(&pixels[size_t(y) * size_t(width) * 3]));
            ASSERT_TRUE(writer.finish(error)) << error;
            int w = 0, h = 0;
            bool rgbFile = false;
            EXPECT_EQ(decodeRgb(path, w, h, rgbFile), pixels);
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
            EXPECT_TRUE(rgbFile);
        }
}

TEST(RgbPng, FailuresAndAbandonedPicturesLeaveNothing) {
    testsupport::TempFolder folder;
    render::RgbPngWriter writer;
    std::string error;
    EXPECT_FALSE(writer.open(folder.path() + "/none/p.png", 4, 4, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(writer.open(folder.path() + "/p.png", 0, 4, error));
    const std::string path = folder.path() + "/q.png";
    ASSERT_TRUE(writer.open(path, 2, 2, error)) << error;
    const uint8_t row[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(writer.writeRow(row));
    writer.abandon();
    EXPECT_FALSE(std::filesystem::exists(path));
    // Finishing before every row was written fails and leaves no file either.
    ASSERT_TRUE(writer.open(path, 2, 2, error)) << error;
    ASSERT_TRUE(writer.writeRow(row));
    EXPECT_FALSE(writer.finish(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
