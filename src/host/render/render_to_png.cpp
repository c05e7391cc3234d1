// A render into a PNG file: written under a temporary name beside the target and renamed
// when complete, so that the target never holds a partial picture.
#include <unistd.h>

#include <filesystem>

#include "host/render/art_files.h"
#include "host/render/colour_render.h"
#include "host/render/palette_png.h"
#include "host/render/png_file.h"
#include "host/render/render.h"
#include "host/render/render_job.h"

namespace render {

namespace fs = std::filesystem;

// Example: "out/pic.png" with pid 42 gives "out/.pic.png.part42". The name sits in the target's
// directory, and the process id keeps two runs from sharing it.
std::string temporaryPathFor(const std::string& pngPath, long pid) {
    fs::path target(pngPath);
    return (target.parent_path() / ("." + target.filename().string() + ".part" + std::to_string(pid))).string();
}

bool renderToPng(const ArtSource& source, const std::string& pngPath, const RenderOptions& options,
                 std::string& error, std::string* cut) {
    ArtFile file;
    if (!findArtFile(source, file, error)) return false;
    // Colour pictures go through a writer of their own, so the temporary name and palette writer
    // below serve only indexed renders.
    if (drawsInColour(file, options)) return renderColourToPng(file, pngPath, options, error, cut);
    std::string temporary = temporaryPathFor(pngPath, long(::getpid()));
    PalettePngWriter writer;
    std::string writeError;
    PictureSink sink;
    // The file is opened only when the renderer hands over the header, because width, height and
    // palette are known only then.
    sink.begin = [&](const PictureHeader& header) {
        return writer.open(temporary, header.width, header.height, header.palette, writeError);
    };
    sink.row = [&](const uint8_t* indices) {
        if (writer.writeRow(indices)) return true;
        // The row's failure is kept apart from `error`, so finishPngFile gets the writer's reason
        // alongside the renderer's own.
        writeError = writer.failure();
        return false;
    };
    const bool rendered = renderArtFile(file, options, sink, error, cut);
    return finishPngFile(writer, rendered, temporary, pngPath, writeError, error);
}

}  // namespace render
