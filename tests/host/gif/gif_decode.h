// Decoding a recorded GIF with giflib into the pictures a viewer shows, for the tests.
#pragma once
#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct GifPicture {
    std::vector<uint32_t> pixels;  // the whole screen after this image, 0x00RRGGBB
    int delayHundredths = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the image's rectangle
    int colours = 0;                               // entries in its colour table
};

struct DecodedGif {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    bool loops = false;  // has the NETSCAPE2.0 loop extension
    std::vector<GifPicture> pictures;

    int totalHundredths() const {
        int total = 0;
        for (const auto& p : pictures) total += p.delayHundredths;
        return total;
    }
    // The picture shown `hundredths` after the start (the last one at or after the end).
    const GifPicture* at(int64_t hundredths) const {
        int64_t start = 0;
        for (const auto& p : pictures) {
            if (hundredths < start + p.delayHundredths) return &p;
            start += p.delayHundredths;
        }
        return pictures.empty() ? nullptr : &pictures.back();
    }
};

// Paints every image over the screen as a viewer does (images are never disposed of).
inline DecodedGif decodeGif(const std::string& path) {
    DecodedGif out;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        out.error = std::string("cannot open: ") + GifErrorString(code);
        return out;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        out.error = std::string("cannot decode: ") + GifErrorString(gif->Error);
        DGifCloseFile(gif, &code);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    std::vector<uint32_t> screen(size_t(out.width) * size_t(out.height), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0")
                out.loops = true;
        }
        GraphicsControlBlock control{};
        control.DelayTime = 0;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int sx = d.Left + x, sy = d.Top + y;
                if (sx >= out.width || sy >= out.height || !map) continue;
                const GifColorType& c = map->Colors[image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)]];
                screen[size_t(sy) * size_t(out.width) + size_t(sx)] =
                    uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | uint32_t(c.Blue);
            }
        GifPicture p;
        p.pixels = screen;
        p.delayHundredths = control.DelayTime;
        p.left = d.Left;
        p.top = d.Top;
        p.width = d.Width;
        p.height = d.Height;
        p.colours = map ? map->ColorCount : 0;
        out.pictures.push_back(std::move(p));
    }
    DGifCloseFile(gif, &code);
    out.ok = true;
    return out;
}

}  // namespace testsupport
