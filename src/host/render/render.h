// Rendering one art file to a picture: the viewer of its kind runs on a freshly booted
// PC in virtual time, and the screens it shows, page after page, are stitched into one
// palette picture (what the screen shows, with the screen's fonts and palette).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace render {

// How a file is shown: through the viewer's ANSI, RIP or BIN display, or (Screen) as text
// cells on the VGA, with the picture's own font and palette where it has them (XBin,
// ArtWorx, iCE Draw; PCBoard and Avatar streams read into cells).
enum class ArtKind : uint8_t { Ansi, Rip, Bin, Screen };

// The viewer a name goes to, as the shell chooses it: RIP and BIN by extension, ANSI else.
// (The render itself goes by the file's format: see art_files.h.)
ArtKind kindOf(const std::string& fileName);

struct RenderOptions {
    uint8_t resolution = 0;  // ResolutionCode 0-5 (80x25 ... 640wide)
    int colourOption = -1;   // ColourOption 0-3; -1: Normal, or iCE when SAUCE hints it
    bool eightDot = false;   // text modes in 8-dot cells instead of 9
    int binWidth = 0;        // BIN columns; 0: the SAUCE width, else 80
    bool keepBlank = false;  // ANSI: keep the wholly blank lines at the picture's end
    bool trueColour = false;  // ANSI read on the host into 24-bit cells (colour_render.h)
    // Font, scale and aspect (see picture_hints.h): the code page of the font (0: as the
    // SAUCE record names it, else 437), the whole factor the picture is enlarged by, and
    // the 4:3 stretch (1 always, 0 never, -1 when the SAUCE record asks for it).
    int codePage = 0;
    int scale = 1;
    int aspect = -1;
    bool resolutionGiven = false;  // `resolution` was chosen (else a 50-row SAUCE font may choose it)
    bool nineDot = false;          // 9-dot cells even where the SAUCE record asks for 8
};

// Option words of the command line: 80x25 80x50 320x200 320wide 640x480 640wide, and
// normal ice ascii gray. False for an unknown word.
bool parseResolution(const std::string& word, uint8_t& resolution);
bool parseColour(const std::string& word, int& colourOption);
extern const char* const resolutionWords[6];
extern const char* const colourWords[4];

struct PictureHeader {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB, 16 or 256 entries
    int screenWidth = 0, screenHeight = 0;  // the display mode's screen the picture was taken from
};

// Receives the picture: begin once, then `height` rows of `width` palette indices, top first.
// Either may return false to stop the render.
struct PictureSink {
    std::function<bool(const PictureHeader&)> begin;
    std::function<bool(const uint8_t* indices)> row;
};

// An art file: a host file, or an entry of a ZIP archive.
struct ArtSource {
    std::string path;   // the host file, or the archive
    std::string entry;  // the entry's path in the archive ('/' between folders); empty for a host file
    // How messages name it: the path, or the archive's path and the entry's ("PACK.ZIP/ART/X.ANS").
    std::string name() const { return entry.empty() ? path : path + "/" + entry; }
};

// Renders the file; false with a reason when it cannot be read, is plainly not art (a
// picture, an archive, a program or a document by its signature), shows no picture or is a
// picture in 24-bit colour (TND, ANSI with trueColour: colour_render.h draws those). A host
// file's folder is drive C:; for an archive entry the archive (opened for this render) is.
// A picture the viewer could only show in part is still rendered; `cut` (when given) then
// says so ("cut at 1,768 of 6,600 rows: DOS memory is full"), else it is left empty.
bool renderPicture(const ArtSource& source, const RenderOptions& options, const PictureSink& sink,
                   std::string& error, std::string* cut = nullptr);
inline bool renderPicture(const std::string& hostPath, const RenderOptions& options, const PictureSink& sink,
                          std::string& error, std::string* cut = nullptr) {
    return renderPicture(ArtSource{hostPath, ""}, options, sink, error, cut);
}

// Renders into a palette PNG (4-bit for 16 colours, 8-bit for 256), or an RGB PNG for the
// pictures drawn in 24-bit colour (colour_render.h: TND, ANSI with trueColour). The file is written
// under a temporary name beside pngPath and renamed when complete, so pngPath never holds
// a partial picture.
bool renderToPng(const ArtSource& source, const std::string& pngPath, const RenderOptions& options,
                 std::string& error, std::string* cut = nullptr);
inline bool renderToPng(const std::string& hostPath, const std::string& pngPath, const RenderOptions& options,
                        std::string& error, std::string* cut = nullptr) {
    return renderToPng(ArtSource{hostPath, ""}, pngPath, options, error, cut);
}

// Whether a host file is a ZIP archive (it starts as one does).
bool isZipArchive(const std::string& hostPath);

// A count with thousands separators: 6600 -> "6,600".
std::string withThousands(long long count);

// The temporary name a render by process `pid` writes before renaming to pngPath.
std::string temporaryPathFor(const std::string& pngPath, long pid);

}  // namespace render
