// vornview's --render: one art file to a PNG, or a folder of them in parallel.
#include "host/vornview_cli/render_cli.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "host/render/batch.h"
#include "host/render/render.h"
#include "host/textart/art_format.h"
#include "host/vornview_cli/display_options.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Targets CLI11 writes while parsing the command line; run, runBatch and noteIdleOptions read them
// afterwards. Zero in width and jobs means not given: the SAUCE width or 80 for BIN files, and all
// cores for a batch.
struct RenderArgs {
    std::string renderPath;
    std::string outputPath;
    std::string resolution;
    std::string colour;
    bool eightDot = false;
    bool keepBlank = false;
    bool trueColour = false;
    int width = 0;
    bool recursive = false;
    std::vector<std::string> masks;
    int jobs = 0;
    bool quiet = false;
    // --render and --info are left out as well, since either one chooses the mode.
    std::vector<CLI::Option*> options;  // all but --render
};

RenderArgs args;
// Set by addOptions. Until then `count` answers 0 for every option.
CLI::App* parser = nullptr;

size_t count(const char* option) { return parser ? parser->count(option) : 0; }

void addOptions(CLI::App& cli) {
    parser = &cli;
    const char* group = "Rendering";
    std::string resolutions, colours, masks;
    // Builds the help's lists of resolution words, colour words and default masks, joined as "a,
    // b" and "*.A *.B".
    for (const char* w : render::resolutionWords) resolutions += std::string(resolutions.empty() ? "" : ", ") + w;
    for (const char* w : render::colourWords) colours += std::string(colours.empty() ? "" : ", ") + w;
    for (const std::string& m : render::defaultMasks) masks += (masks.empty() ? "" : " ") + m;
    cli.add_option("--render", args.renderPath,
                   "render an art file, or every selected file of a folder or a ZIP archive, to PNG: ANSI and plain text (ANS ASC "
                   "NFO DIZ TXT ICE CIA VOR), RIP, BIN, XBin (XB), ArtWorx (ADF), iCE Draw (IDF), PCBoard (PCB), "
                   "Avatar (AVT), TundraDraw (TND, in 24-bit colour); a SAUCE record's type decides over the "
                   "extension")
        ->type_name("FILE|DIR|ZIP")
        ->group(group);
    auto& o = args.options;
    o.push_back(cli.add_option("-o,--output", args.outputPath,
                               "the PNG of a file (default: its name + .png here), or the folder of a batch")
                    ->type_name("OUT")
                    ->group(group));
    o.push_back(cli.add_option("--resolution", args.resolution, "one of " + resolutions + " (default 80x25)")
                    ->type_name("RES")
                    ->check([](const std::string& v) {
                        uint8_t r;
                        // The check only validates; the parsed value is thrown away, and run
                        // parses the string again.
                        return render::parseResolution(v, r) ? std::string() : "unknown resolution '" + v + "'";
                    })
                    ->group(group));
    o.push_back(cli.add_option("--colour,--color", args.colour,
                               "one of " + colours + " (default: normal, or ice when SAUCE hints it)")
                    ->type_name("OPTION")
                    ->check([](const std::string& v) {
                        int c;
                        return render::parseColour(v, c) ? std::string() : "unknown colour option '" + v + "'";
                    })
                    ->group(group));
    o.push_back(cli.add_flag("--8dot", args.eightDot, "text modes in 8-dot cells (default: 9-dot VGA cells unless SAUCE asks for 8; XB, ADF and IDF are in 8-dot cells unless SAUCE asks for 9)")
                    ->group(group));
    o.push_back(cli.add_flag("--keep-blank", args.keepBlank,
                             "keep the wholly blank lines at the end of an ANSI, XB, ADF, IDF, PCB, AVT or TND picture (default: left out)")
                    ->group(group));
    o.push_back(cli.add_flag("--truecolour,--truecolor", args.trueColour,
                             "ANSI and text files read on the host into 24-bit cells and drawn from the ROM font "
                             "into a PNG (a palette of up to 256 colours, else RGB): 256-colour (ESC[38;5;N m, 48;5;N) and 24-bit colours (ESC[38;2;R;G;B m, "
                             "48;2;..., ESC[0;R;G;B t background, ESC[1;R;G;B t foreground) as the file gives them; "
                             "a file without them looks as the viewer shows it (80x25 or 80x50 only)")
                    ->group(group));
    // Range and parity are checked separately: 1 and 600 fail the range, 81 fails with the
    // odd-width message.
    o.push_back(cli.add_option("--width", args.width, "columns of BIN files, even (default: the SAUCE width, else 80)")
                    ->type_name("N")
                    ->check(CLI::Range(2, 510))
                    ->check([](const std::string& v) {
                        return std::atoi(v.c_str()) % 2
                                   ? v + " is odd: the viewer's width is in steps of two columns"
                                   : std::string();
                    })
                    ->group(group));
    // Must come after --8dot is added, because --9dot excludes it by name.
    addDisplayOptions(cli, group, o);
    addInfoOption(cli, group);
    o.push_back(cli.add_flag("-r,--recursive", args.recursive, "batch: walk the folders below too")->group(group));
    o.push_back(cli.add_option("--mask", args.masks,
                               "batch: render the files this mask selects (one a use, repeatable; default " + masks +
                                   ")")
                    ->type_name("M")
                    ->allow_extra_args(false)
                    ->group(group));
    o.push_back(cli.add_option("-j,--jobs", args.jobs, "batch: worker processes (default: all cores)")
                    ->type_name("N")
                    ->check(CLI::Range(1, 256))
                    ->group(group));
    o.push_back(cli.add_flag("-q,--quiet", args.quiet, "batch: no progress bar and no summary (failures still shown)")
                    ->group(group));
}

// Options given that do nothing for some of the files at hand (counted by the format their
// names give), each said once on standard error.
void noteIdleOptions(const char* programName, const int (&formats)[textart::formatCount], bool singleFile) {
    using textart::Format;
    auto any = [&](std::initializer_list<Format> these) {
        for (Format f : these)
            if (formats[int(f)] > 0) return true;
        return false;
    };
    const bool ansi = any({Format::Ansi}), rip = any({Format::Rip}), bin = any({Format::Bin});
    // The editors' pictures of cells, shown in text mode with their own font and colours.
    const bool cells = any({Format::XBin, Format::Artworx, Format::IceDraw, Format::Pcboard, Format::Avatar});
    const bool tundra = any({Format::Tundra});
    auto note = [&](const char* option, bool idle, const char* why) {
        if (idle) std::fprintf(stderr, "%s: note: %s does nothing %s\n", programName, option, why);
    };
    // Notes --width whenever any non-BIN file is present, even in a batch that also has BIN files.
    note("--width", args.width && (ansi || rip || cells || tundra),
         "for ANSI, RIP, XB, ADF, IDF, PCB, AVT and TND files (it gives the columns of BIN files)");
    // "for A" or "for A and for B", of the reasons that hold.
    auto why = [](const char* ripReason, bool forRip, const char* cellsReason, bool forCells) {
        std::string text = forRip ? std::string("for RIP files ") + ripReason : "";
        if (forCells) text += std::string(text.empty() ? "" : " and ") + "for XB, ADF, IDF, PCB and AVT files " + cellsReason;
        return text;
    };
    note("--resolution", !args.resolution.empty() && (rip || cells),
         why("(always 640 x 350)", rip, "(they are shown in their own mode)", cells).c_str());
    // Stays -1 when --colour is absent; the note's condition is false then anyway. A parsed 1
    // (ice, as the comment below says) is the one value cell pictures take.
    int colour = -1;
    render::parseColour(args.colour, colour);
    const bool colourIdleForCells = cells && colour != 1;  // iCE colours are the one option they take
    note("--colour", !args.colour.empty() && (rip || colourIdleForCells),
         why("(they set their own palette)", rip, "but ice (they bring their own colours)", colourIdleForCells).c_str());
    // This goes by the count, not by codePage, because 0 is the unset value and a given option is
    // what matters.
    note("--codepage", count("--codepage") && rip, "for RIP files (they draw with BGI's fonts)");
    // In a batch with any ANSI file, --keep-blank and --truecolour still act on those files, so
    // the note is given only when no ANSI file is selected. For a single file, exactly one format
    // is counted.
    note("--keep-blank", args.keepBlank && (rip || bin) && (singleFile || !ansi),
         "for RIP and BIN files (it keeps the blank lines at the end of ANSI files)");
    note("--truecolour", args.trueColour && (rip || bin) && (singleFile || !ansi),
         "for RIP and BIN files (it reads ANSI and text files)");
    for (const char* batchOnly : {"-j", "-r", "--mask"})
        note(batchOnly, singleFile && count(batchOnly), "for a single file (it is for a folder)");
}

// Names the first render option given on the command line, or "" when none was. Neither --render
// nor --info is on the list.
std::string strayOption() {
    for (CLI::Option* option : args.options)
        if (option->count()) return option->get_name();
    return "";
}

int runBatch(const char* programName, const render::RenderOptions& options) {
    render::BatchOptions batch;
    batch.inputDir = args.renderPath;
    batch.outputDir = args.outputPath;
    batch.recursive = args.recursive;
    batch.masks = args.masks;
    batch.jobs = args.jobs;
    batch.quiet = args.quiet;
    batch.render = options;
    render::BatchReport report;
    int code = render::runBatch(batch, report);
    // When runBatch reports code 2, only the failures are printed and the summary is skipped.
    if (code == 2) {
        for (const auto& f : report.failed)
            std::fprintf(stderr, "%s: %s: %s\n", programName, f.first.c_str(), f.second.c_str());
        return 2;
    }
    // A batch that reports a stop reason prints only that reason and keeps the batch's code.
    if (!report.stopped.empty()) {
        std::fprintf(stderr, "%s: %s\n", programName, report.stopped.c_str());
        return code;
    }
    // Notes on idle options come from the formats the batch actually selected, not from the masks.
    noteIdleOptions(programName, report.selected, false);
    int selected = 0;
    for (int count : report.selected) selected += count;
    // Folders inside the input are walked with -r only: a pack unpacked into folders would
    // otherwise render nothing without saying why.
    std::string unwalked;
    if (report.foldersNotWalked == 1) unwalked = "1 folder inside was not walked (-r walks it)";
    if (report.foldersNotWalked > 1)
        unwalked = std::to_string(report.foldersNotWalked) + " folders inside were not walked (-r walks them)";
    // "Nothing to render" is printed on standard error whatever the quiet setting, with the note
    // about folders not walked appended when there is one.
    if (selected == 0)
        std::fprintf(stderr, "%s: nothing to render: no file in '%s' is selected by the masks%s\n", programName,
                     args.renderPath.c_str(), unwalked.empty() ? "" : ("; " + unwalked).c_str());
    if (!args.quiet) {
        std::printf("rendered %d, skipped %zu, failed %zu, cut %zu\n", report.rendered, report.skipped.size(),
                    report.failed.size(), report.cut.size());
        if (!unwalked.empty()) std::printf("%s\n", unwalked.c_str());
        for (const auto& s : report.skipped) std::printf("skipped %s: %s\n", s.first.c_str(), s.second.c_str());
        for (const auto& f : report.failed) std::printf("failed  %s: %s\n", f.first.c_str(), f.second.c_str());
        if (!report.cut.empty()) std::printf("rendered in part (DOS memory or the 24-bit render's cells ran out):\n");
        for (const auto& c : report.cut) std::printf("cut     %s: %s\n", c.first.c_str(), c.second.c_str());
        if (report.interrupted) std::printf("interrupted: %zu not rendered\n", report.notRendered);
    } else {
        // Quiet hides the summary, never the failures.
        for (const auto& f : report.failed)
            std::fprintf(stderr, "%s: %s: %s\n", programName, f.first.c_str(), f.second.c_str());
    }
    // This goes to standard error even with --quiet, next to the summary's own interrupted line.
    if (report.interrupted)
        std::fprintf(stderr, "%s: interrupted: %d rendered, %zu not rendered; no unfinished picture is left\n",
                     programName, report.rendered, report.notRendered);
    return code;
}

// The mode's entry after parsing. --info on its own goes straight to runInfo. Otherwise the
// command-line values are copied into RenderOptions, and the path is handled as a batch (folder or
// ZIP) or as a single file.
int run(const char* programName) {
    render::RenderOptions options;
    if (infoChosen()) {
        if (!args.renderPath.empty()) {
            std::fprintf(stderr, "%s: --info and --render do not go together\n", programName);
            return 2;
        }
        return runInfo(programName);
    }
    // parseResolution runs only on a given value, leaving options.resolution at its default
    // otherwise; resolutionGiven records which happened.
    if (!args.resolution.empty()) render::parseResolution(args.resolution, options.resolution);
    options.resolutionGiven = !args.resolution.empty();
    applyDisplayOptions(options);
    if (!args.colour.empty()) render::parseColour(args.colour, options.colourOption);
    options.eightDot = args.eightDot;
    options.binWidth = args.width;
    options.keepBlank = args.keepBlank;
    options.trueColour = args.trueColour;
    // --truecolour passes only resolution codes 0 and 1, the two modes the message names.
    if (options.trueColour && options.resolution > 1) {
        std::fprintf(stderr, "%s: --truecolour draws text cells: --resolution 80x25 or 80x50 (--help lists the options)\n",
                     programName);
        return 2;
    }
    std::error_code ec;
    const bool folder = fs::is_directory(args.renderPath, ec);
    // A ZIP archive is a pack by its name; another file that starts like one is refused as
    // not art, as a single file.
    if (folder || render::isArchiveName(fs::path(args.renderPath).filename().string())) {
        if (args.outputPath.empty()) {
            std::fprintf(stderr, "%s: --render %s needs -o OUTDIR (--help lists the options)\n", programName,
                         folder ? "FOLDER" : "ARCHIVE");
            return 2;
        }
        // An archive is always rendered with all its folders, so -r only draws a note and the
        // batch still runs.
        if (!folder && args.recursive)
            std::fprintf(stderr, "%s: note: -r does nothing for an archive (every folder of it is rendered)\n",
                         programName);
        return runBatch(programName, options);
    }
    // A single file has no selection report, so its format is judged by its name, one count in the
    // table.
    int formats[textart::formatCount] = {};
    ++formats[int(textart::formatOfName(args.renderPath))];
    noteIdleOptions(programName, formats, true);
    // An existing folder as -o takes the picture under the file's name + .png.
    std::string name = fs::path(args.renderPath).filename().string() + ".png";
    std::string output = args.outputPath.empty() ? name : args.outputPath;
    // Both the default name and an existing folder as -o use the file name plus ".png": ART.ANS
    // gives ART.ANS.png here, or out/ART.ANS.png for -o out.
    if (fs::is_directory(output, ec)) output = (fs::path(output) / name).string();
    std::string error, cut;
    if (!render::renderToPng(args.renderPath, output, options, error, &cut)) {
        std::fprintf(stderr, "%s: %s: %s\n", programName, args.renderPath.c_str(), error.c_str());
        return 1;
    }
    // A picture rendered only in part still exits 0; the reason is printed on standard error.
    if (!cut.empty()) std::fprintf(stderr, "%s: %s: %s\n", programName, args.renderPath.c_str(), cut.c_str());
    return 0;
}

}  // namespace

// Built once on the first call and returned by address each time. The mode counts as chosen when
// --render or --info was given, and it carries takeRenderScale and renderScaleHelp for the --scale
// option.
ExtraMode* renderMode() {
    static ExtraMode mode{addOptions, [] { return !args.renderPath.empty() || infoChosen(); }, strayOption, run,
                          "--render",
                          "\n"
                          "Rendering: the whole picture, page after page as the viewer shows it, stitched into\n"
                          "one palette PNG (4-bit for 16 colours, 8-bit for 256); SAUCE hints apply as in the\n"
                          "viewer, and its font (code page), letter spacing and aspect ratio too; a ZIP archive\n"
                          "is rendered as a folder, every folder of it; files that are plainly not art (PNG,\n"
                          "GIF, JPEG, ELF, PDF) are refused. TundraDraw files, and ANSI files with --truecolour,\n"
                          "are drawn in 24-bit colour (a palette PNG up to 256 colours, else RGB).\n"
                          "Exit codes: 0 all rendered, 1 some failed, nothing to render or a folder that\n"
                          "cannot be made, 2 bad command line, 130 a batch stopped by Ctrl+C or SIGTERM.\n"
                          "  vornview --render PICTURE.ANS -o PICTURE.png --resolution 80x50 --colour ice\n"
                          "  vornview --render ART -o PNG -r -j 4          # a collection, in parallel\n"
                          "  vornview --render PACK.ZIP -o PNG             # every file of an art pack\n"
                          "  vornview --render NEW.ANS -o NEW.png --truecolour   # 256 and 24-bit colours\n"
                          "  vornview --render PICTURE.ANS --codepage 850 --scale 2 --aspect\n"
                          "  vornview --info PICTURE.ANS                   # its SAUCE record\n",
                          takeRenderScale, renderScaleHelp};
    return &mode;
}

}  // namespace app
