// The palette PNG writer: 4-bit and 8-bit files read back as written (deflated whole, and
// in segments joined on two threads), pictures of few colours in 1 or 2 bits, odd widths,
// and no file left after a failure.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "host/render/palette_png.h"
#include "support/test_machine.h"

namespace {

struct Decoded {
    int width = 0, height = 0, bitDepth = 0, colourType = -1, paletteSize = 0;
    std::vector<uint32_t> rgb;
};

Decoded decode(const std::string& path) {
    Decoded d;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return Decoded{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    d.width = int(png_get_image_width(png, info));
    d.height = int(png_get_image_height(png, info));
    d.bitDepth = png_get_bit_depth(png, info);
    d.colourType = png_get_color_type(png, info);
    png_colorp entries = nullptr;
    if (png_get_PLTE(png, info, &entries, &d.paletteSize) != PNG_INFO_PLTE) d.paletteSize = 0;
    png_set_palette_to_rgb(png);
    png_set_packing(png);
    png_read_update_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int y = 0; y < d.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < d.width; ++x)
            d.rgb.push_back(uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8 |
                            row[size_t(x) * 3 + 2]);
    }
    // The rest of the stream and the chunks after it: their checksums and the zlib stream's
    // Adler-32 are checked on the way.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return d;
}

TEST(PalettePng, RowsReadBackAtFourAndEightBits) {
    testsupport::TempFolder folder;
    // Five rows are deflated whole, and so are a thousand narrow ones; 727 and 1,000 rows of
    // 720 pixels (past 256 KB) go in two halves, the first a row longer when the height is
    // odd; 5,000 rows of 720 pixels are past what is kept whole (1.5 MB) and go in segments of
    // 256 KB, more of them than wait at a time, the last one full (at 8 bits: 363 rows a
    // segment) or not.
    for (int height : {5, 727, 1000, 5000, 363 * 9})
    for (int colours : {2, 16, 17, 256}) {
        for (int width : {1, 7, 720}) {
            SCOPED_TRACE(std::to_string(colours) + " colours, width " + std::to_string(width) + ", height " +
                         std::to_string(height));
            std::vector<uint32_t> palette;
            for (int i = 0; i < colours; ++i) palette.push_back(uint32_t(i * 0x010203 + 0x0A0000 * (i & 1)) & 0xFFFFFF);
            std::string path = folder.path() + "/p.png";
            render::PalettePngWriter writer;
            std::string error;
            ASSERT_TRUE(writer.open(path, width, height, palette, error)) << error;
            EXPECT_EQ(writer.bitDepth(), colours <= 16 ? 4 : 8);
            std::vector<uint32_t> expected;
            std::vector<uint8_t> row(static_cast<size_t>(width));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    row[size_t(x)] = uint8_t((x * 7 + y * 3) % colours);
                    expected.push_back(palette[row[size_t(x)]]);
                }
                ASSERT_TRUE(writer.writeRow(row.data()));
            }
            EXPECT_FALSE(writer.writeRow(row.data())) << "a row past the picture's height";
            ASSERT_TRUE(writer.finish(error)) << error;
            Decoded d = decode(path);
            EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_PALETTE);
            // Two colours in a picture of up to 1.5 MB of rows, whole or in halves, take one bit
            // a pixel.
            const size_t bytes = size_t(height) * (1 + (colours <= 16 ? size_t(width + 1) / 2 : size_t(width)));
            EXPECT_EQ(d.bitDepth, colours == 2 && bytes <= 1536 * 1024 ? 1 : colours <= 16 ? 4 : 8);
            EXPECT_EQ(d.width, width);
            EXPECT_EQ(d.height, height);
            EXPECT_EQ(d.rgb, expected);
        }
    }
}

TEST(PalettePng, FewColoursTakeFewerBits) {
    testsupport::TempFolder folder;
    // The picture's rows use `common` everywhere and `late` only in one row (the last unless
    // given); a row repeats the one above it now and then, as text art's rows do. From 726
    // rows of 720 pixels (256 KB) a picture goes in halves where there are two cores: its
    // first half is held back while its colours are few.
    struct Case {
        std::vector<uint8_t> common, late;
        int width, height, depth;
        int lateRow = -1;
    };
    const std::vector<Case> cases = {
        {{5, 9}, {}, 7, 40, 1},           // two colours far apart in the palette, an odd width
        {{3}, {}, 1, 3, 1},               // one colour
        {{0, 7, 8, 15}, {}, 9, 50, 2},    // four, 2 bits with padding
        {{2, 11}, {6}, 13, 60, 2},        // a third colour in the last row
        {{1, 2, 3, 4}, {14}, 720, 30, 4}, // a fifth in the last row: 4 bits after all
        {{0, 1, 2, 3, 4, 5, 6}, {}, 720, 20, 4},
        {{5, 9}, {}, 720, 800, 1},             // held to its end, then small enough to be whole
        {{0, 7, 8, 15}, {}, 720, 800, 2},      // held, and in halves again at 2 bits
        {{0, 7, 8, 15}, {}, 720, 2900, 2},
        {{1, 2, 3, 4}, {14}, 720, 800, 4},     // a fifth colour in the last row
        {{1, 2, 3, 4}, {14}, 720, 800, 4, 600},  // ... past the first half, which goes then
        {{1, 2, 3, 4}, {14}, 720, 800, 4, 100},  // ... in the first half
    };
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) palette.push_back((0x0F1020 * i + 0x300000 * (i & 3)) & 0xFFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", height " + std::to_string(c.height) + ", " +
                     std::to_string(c.common.size()) + " colours, late row " + std::to_string(c.lateRow));
        const std::string path = folder.path() + "/f.png";
        render::PalettePngWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, c.width, c.height, palette, error)) << error;
        std::vector<uint32_t> expected;
        std::vector<uint8_t> row(size_t(c.width));
        const int lateRow = c.lateRow < 0 ? c.height - 1 : c.lateRow;
        for (int y = 0; y < c.height; ++y) {
            const bool late = y == lateRow && !c.late.empty();
            for (int x = 0; x < c.width; ++x) {
                const std::vector<uint8_t>& from = late ? c.late : c.common;
                row[size_t(x)] = late && x % 2 ? c.common[0] : from[size_t(x + y / 3) % from.size()];
                expected.push_back(palette[row[size_t(x)]]);
            }
            ASSERT_TRUE(writer.writeRow(row.data()));
        }
        ASSERT_TRUE(writer.finish(error)) << error;
        EXPECT_EQ(writer.bitDepth(), c.depth);
        Decoded d = decode(path);
        EXPECT_EQ(d.bitDepth, c.depth);
        EXPECT_EQ(d.paletteSize, c.depth == 4 ? 16 : int(c.common.size() + c.late.size()));
        EXPECT_EQ(d.rgb, expected);
    }
}

TEST(PalettePng, BadPicturesAndAbandonedFilesLeaveNothing) {
    testsupport::TempFolder folder;
    std::string error;
    render::PalettePngWriter writer;
    EXPECT_FALSE(writer.open(folder.path() + "/a.png", 0, 5, {0}, error));
    EXPECT_FALSE(writer.open(folder.path() + "/a.png", 5, 5, {}, error));
    EXPECT_FALSE(writer.open(folder.path() + "/a.png", 5, 5, std::vector<uint32_t>(257, 0), error));
    EXPECT_FALSE(writer.open(folder.path() + "/missing/a.png", 5, 5, {0, 1}, error));
    EXPECT_EQ(error, "No such file or directory");
    // 10,000 rows of 720 pixels go in segments: half of them are on the thread's way.
    std::vector<uint8_t> row(720);
    for (size_t x = 0; x < row.size(); ++x) row[x] = uint8_t(x & 1);
    for (int height : {4, 1000, 10000}) {
        SCOPED_TRACE(height);
        ASSERT_TRUE(writer.open(folder.path() + "/b.png", 720, height, {0, 0xFFFFFF}, error));
        for (int y = 0; y < height / 2; ++y) ASSERT_TRUE(writer.writeRow(row.data()));
        writer.abandon();
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "/b.png"));
        // Finishing before every row is there is an error: the file goes.
        ASSERT_TRUE(writer.open(folder.path() + "/c.png", 720, height, {0, 0xFFFFFF}, error));
        for (int y = 0; y < height / 2; ++y) ASSERT_TRUE(writer.writeRow(row.data()));
        EXPECT_FALSE(writer.finish(error));
        EXPECT_EQ(error, "the picture ended before its last row");
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "/c.png"));
    }
}

}  // namespace
