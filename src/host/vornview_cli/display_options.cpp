// --codepage, --9dot, --aspect, --no-aspect, the render's --scale, and --info's description of a file.
#include "host/vornview_cli/display_options.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <CLI/CLI.hpp>

#include "host/codepage/codepage_fonts.h"
#include "host/render/art_files.h"
#include "host/render/colour_render.h"
#include "host/render/picture_hints.h"
#include "host/textart/sauce_hints.h"
#include "host/textart/sauce_info.h"

namespace app {
namespace {

struct DisplayArgs {
    int codePage = 0;
    int scale = 1;
    bool aspect = false, noAspect = false, nineDot = false;
    std::string infoPath;
};

DisplayArgs display;

}  // namespace

const char* const renderScaleHelp = "; with --render, the PNG N times as large, nearest neighbour (default 1)";

// Registers --codepage, --9dot, --aspect and --no-aspect into `display`, and pushes them onto
// `options` so the render mode can tell when any of them was given. --9dot excludes --8dot by
// name, which CLI11 resolves in the same app, so --8dot has to be added to `cli` before this runs,
// as render_cli.cpp's addOptions does.
void addDisplayOptions(CLI::App& cli, const char* group, std::vector<CLI::Option*>& options) {
    options.push_back(cli.add_option("--codepage", display.codePage,
                                     "the font's DOS code page: " + codepage::codePageList() +
                                         " (default: as the SAUCE record names it, else 437)")
                          ->type_name("N")
                          ->check([](const std::string& v) {
                              // A value is refused unless findCodePage knows its number; when the
                              // option is absent, codePage keeps its default 0.
                              return codepage::findCodePage(std::atoi(v.c_str()))
                                         ? std::string()
                                         : "no font for code page '" + v + "' (there are " +
                                               codepage::codePageList() + ")";
                          })
                          ->group(group));
    options.push_back(cli.add_flag("--9dot", display.nineDot,
                                   "text modes in 9-dot cells even where the SAUCE record asks for 8")
                          ->excludes("--8dot")
                          ->group(group));
    CLI::Option* aspect = cli.add_flag("--aspect", display.aspect,
                                       "stretch the picture to 4:3 as a CRT showed its mode (640 x 400 as 640 x 480, "
                                       "720 x 400 as 720 x 540; default: when the SAUCE record asks for it)")
                              ->group(group);
    CLI::Option* noAspect =
        cli.add_flag("--no-aspect", display.noAspect, "square pixels even when the SAUCE record asks for 4:3")
            ->group(group);
    // CLI11 makes the exclusion mutual, so giving both flags is a parse error.
    aspect->excludes(noAspect);
    options.push_back(aspect);
    options.push_back(noAspect);
}

void applyDisplayOptions(render::RenderOptions& options) {
    options.codePage = display.codePage;
    options.scale = display.scale;
    // Three states: 1 for --aspect, 0 for --no-aspect, -1 when neither is given, which leaves the
    // choice to the SAUCE record, as the --aspect help says.
    options.aspect = display.aspect ? 1 : display.noAspect ? 0 : -1;
    options.nineDot = display.nineDot;
}

// No --scale option is added in this file. renderMode hands this setter and renderScaleHelp to the
// mode, and the value reaches the render only through applyDisplayOptions.
void takeRenderScale(int scale) { display.scale = scale; }

// --info is not pushed onto the render mode's option list, so strayOption never reports it.
void addInfoOption(CLI::App& cli, const char* group) {
    cli.add_option("--info", display.infoPath,
                   "print the file's SAUCE record (title, author, group, date, type, size, flags, font, comments) "
                   "and how --render would show it")
        ->type_name("FILE")
        ->group(group);
}

bool infoChosen() { return !display.infoPath.empty(); }

namespace {

// "19960514" -> "1996-05-14"; anything else as written.
std::string readableDate(const std::string& date) {
    // Only exactly eight digits are rearranged. "1996514" (seven) or "1996-05-14" comes back
    // unchanged.
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string flagsText(const textart::SauceInfo& sauce) {
    // Only bit 0 is read here; the spacing and aspect bits go through letterSpacing and
    // aspectHint. Flags 01h with no spacing or aspect set give "01h: iCE colours (bright
    // backgrounds, no blinking), no letter spacing, no aspect ratio".
    std::string text = sauce.flags & 1 ? "iCE colours (bright backgrounds, no blinking)" : "blinking";
    switch (textart::letterSpacing(sauce.flags)) {
    case textart::LetterSpacing::EightDots: text += ", 8-dot letter spacing"; break;
    case textart::LetterSpacing::NineDots: text += ", 9-dot letter spacing"; break;
    default: text += ", no letter spacing"; break;
    }
    switch (textart::aspectHint(sauce.flags)) {
    case textart::AspectHint::Stretch: text += ", stretched to the CRT's aspect"; break;
    case textart::AspectHint::Square: text += ", square pixels"; break;
    default: text += ", no aspect ratio"; break;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02Xh", sauce.flags);
    return std::string(hex) + ": " + text;
}

// TInfo1-2 as the data type gives them.
std::string sizeText(const textart::SauceInfo& sauce) {
    const uint16_t* t = sauce.typeInfo;
    switch (sauce.dataType) {
    // For data type 1, file type 3 reads three fields as pixels and colours. File types 6, 7 and
    // above 8 print nothing, and the rest print columns and lines.
    case 1:
        if (sauce.fileType == 3) return std::to_string(t[0]) + " x " + std::to_string(t[1]) + " pixels, " +
                                        std::to_string(t[2]) + " colours";
        if (sauce.fileType > 8 || sauce.fileType == 6 || sauce.fileType == 7) return "";
        return std::to_string(t[0]) + " columns, " + std::to_string(t[1]) + " lines";
    case 2: return std::to_string(t[0]) + " x " + std::to_string(t[1]) + " pixels, " + std::to_string(t[2]) + " bits";
    // The binary-text type keeps its width in halves in the file type, so file type 40 prints "80
    // columns".
    case 5: return std::to_string(2 * sauce.fileType) + " columns";
    case 6: return std::to_string(t[0]) + " columns, " + std::to_string(t[1]) + " lines";
    default: return "";
    }
}

std::string fontText(const textart::SauceInfo& sauce) {
    // A font name on a type that takes no display hints is still shown, marked as no hint. An
    // empty name gives an empty line, which `line` leaves out.
    if (!textart::takesDisplayHints(sauce.dataType, sauce.fileType))
        return sauce.font.empty() ? "" : sauce.font + " (not a hint for this type)";
    if (sauce.font.empty()) return "";
    const textart::FontHint hint = textart::fontHint(sauce.font);
    if (!hint.ibm) return sauce.font;
    // When the hint's graphics flag is set, the height printed is 19, whatever charHeight holds.
    return sauce.font + " (code page " + std::to_string(hint.codePage) + ", 8x" +
           std::to_string(hint.graphics ? 19 : hint.charHeight) + ", " + std::to_string(hint.rows) + " rows)";
}

// Describes, in the order the render decides them, how the file would be drawn: in colour or
// through which viewer display, then font, cell height, rows, cell width and aspect.
std::string renderText(const render::ArtFile& file, const render::RenderOptions& options) {
    const render::DisplayHints hints = render::displayHints(file.sauce, options);
    std::string text = textart::formatName(file.format);
    const bool colour = render::drawsInColour(file, options);
    if (colour) {
        text += ", drawn in 24-bit colour on the host";
    } else {
        switch (file.kind) {
        case render::ArtKind::Ansi: text += ", through the viewer's ANSI display"; break;
        case render::ArtKind::Rip: text += ", through the viewer's RIP display"; break;
        case render::ArtKind::Bin: text += ", through the viewer's binary-text display"; break;
        case render::ArtKind::Screen: text += ", as text cells on the VGA"; break;
        }
    }
    // RIP pictures stop after the aspect, because the font and cell parts below do not apply to
    // them.
    if (file.kind == render::ArtKind::Rip) return text + (hints.stretch ? "; stretched to 4:3" : "");
    const bool ownFont = file.kind == render::ArtKind::Screen && !file.screen.font.empty();
    if (ownFont)
        text += "; its own font";
    else
        text += "; font of code page " + std::to_string(hints.codePage);
    // A cell height is named only for Screen pictures without their own font, and only when it is
    // not 16.
    if (file.kind == render::ArtKind::Screen && !ownFont && hints.charHeight != 16)
        text += " in 8x" + std::to_string(hints.charHeight);
    const bool viewerText = !colour && (file.kind == render::ArtKind::Ansi || file.kind == render::ArtKind::Bin);
    if (hints.fiftyRows && viewerText) text += ", 80 x 50";
    // The editors' formats are in 8-dot cells unless asked for 9, ANSI the other way round.
    const bool editorCells = file.kind == render::ArtKind::Screen || file.format == textart::Format::Tundra;
    // Screen pictures and TundraDraw use 9-dot cells only when the hints ask for nine. The rest
    // use 9-dot cells unless the hints ask for eight.
    const bool nine = editorCells ? hints.nineDot : !hints.eightDot;
    text += nine ? ", 9-dot cells" : ", 8-dot cells";
    text += hints.stretch ? ", stretched to 4:3" : ", square pixels";
    if (!hints.notes.empty()) text += " (" + hints.notes + ")";
    return text;
}

}  // namespace

// Reads at most the last 128 + 5 + 255 * 64 + 1 = 16454 bytes, which is enough for readSauceInfo.
// The result is true whenever those bytes can be read. A file the render would refuse still
// succeeds, with the reason written into `text`.
bool describeFile(const std::string& path, const render::RenderOptions& options, std::string& text,
                  std::string& error) {
    // Only the file's end: the record and the most comment lines it can count.
    constexpr size_t tailBytes = 128 + 5 + 255 * 64 + 1;
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!regular || !in) {
        // Checking before opening separates the two failures. A path that exists but is not a
        // regular file, such as a folder, gets "not a regular file". A missing path, or a regular
        // file that cannot be opened, gets "cannot read the file".
        error = regular || !std::filesystem::exists(path, ec) ? "cannot read the file" : "not a regular file";
        return false;
    }
    // tellg gives -1 on failure; the max turns that into 0, so an unreadable size means reading
    // nothing rather than a huge buffer.
    const auto size = size_t(std::max<std::streamoff>(0, in.tellg()));
    std::vector<uint8_t> bytes(std::min(size, tailBytes));
    // This seeks to where the tail starts. A 100-byte file is read whole from offset 0; a
    // 50000-byte file is read from 33546.
    in.seekg(std::streamoff(size - bytes.size()));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    const textart::SauceInfo sauce = textart::readSauceInfo(bytes.data(), bytes.size());
    text = path + "\n";
    if (!sauce.present) {
        text += "  no SAUCE record\n";
    } else {
        // Pads each name to 10 columns, so "title" gets five spaces. Empty values print no line at
        // all.
        auto line = [&](const char* name, const std::string& value) {
            if (!value.empty()) text += std::string("  ") + name + std::string(10 - std::string(name).size(), ' ') + value + "\n";
        };
        line("SAUCE", "version " + sauce.version);
        line("title", sauce.title);
        line("author", sauce.author);
        line("group", sauce.group);
        line("date", readableDate(sauce.date));
        const std::string fileType = textart::fileTypeName(sauce.dataType, sauce.fileType);
        line("type", textart::dataTypeName(sauce.dataType) + (fileType.empty() ? "" : ", " + fileType));
        line("size", render::withThousands(sauce.fileSize) + " bytes");
        line("picture", sizeText(sauce));
        if (textart::takesDisplayFlags(sauce.dataType, sauce.fileType)) line("flags", flagsText(sauce));
        line("font", fontText(sauce));
        line("comments", sauce.comments ? std::to_string(sauce.comments) + (sauce.comments == 1 ? " line" : " lines") : "");
        for (const std::string& comment : sauce.commentLines) text += "    " + comment + "\n";
        // The record counts comments but readSauceInfo found no lines for them.
        if (sauce.comments && sauce.commentLines.empty()) text += "    (the comment block is missing)\n";
    }
    render::ArtFile file;
    std::string why;
    if (render::findArtFile(render::ArtSource{path, ""}, file, why))
        text += "  render: " + renderText(file, options) + "\n";
    else
        text += "  render: none: " + why + "\n";
    return true;
}

// Only the display options are applied here. --resolution, --colour and the other render options
// play no part in what --info reports.
int runInfo(const char* programName) {
    render::RenderOptions options;
    applyDisplayOptions(options);
    std::string text, error;
    if (!describeFile(display.infoPath, options, text, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", programName, display.infoPath.c_str(), error.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace app
