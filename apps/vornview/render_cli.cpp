// vornview's --render: one art file to a PNG, or a folder of them in parallel.
#include "vornview/render_cli.h"

#include <cstdio>
#include <filesystem>

#include "render/batch.h"
#include "render/render.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Fields filled by CLI11 during parsing; an empty string or zero means the renderer's own default
// applies. The options list holds every rendering option except --render itself, so that
// strayOption can name one that was given without --render.
struct RenderArgs {
    std::string renderPath;
    std::string outputPath;
    std::string resolution;
    std::string colour;
    bool eightDot = false;
    int width = 0;
    bool recursive = false;
    std::vector<std::string> masks;
    int jobs = 0;
    bool quiet = false;
    std::vector<CLI::Option*> options;  // all but --render
};

// The one shared instance: addOptions binds its fields before parsing, and the renderMode
// predicate, strayOption and run read them afterwards.
RenderArgs args;

// Builds the help lists by joining render's word tables, with ", " between resolutions and colours
// and a space between masks. For example, the words 80x25 and 80x50 give "80x25, 80x50".
void addOptions(CLI::App& cli) {
    const char* group = "Rendering";
    std::string resolutions, colours, masks;
    for (const char* w : render::resolutionWords) resolutions += std::string(resolutions.empty() ? "" : ", ") + w;
    for (const char* w : render::colourWords) colours += std::string(colours.empty() ? "" : ", ") + w;
    for (const std::string& m : render::defaultMasks) masks += (masks.empty() ? "" : " ") + m;
    // --render is kept out of args.options, because it is the switch that turns the other options
    // on, not a stray one.
    cli.add_option("--render", args.renderPath, "render an art file, or every selected file of a folder, to PNG")
        ->type_name("FILE|DIR")
        ->group(group);
    auto& o = args.options;
    o.push_back(cli.add_option("-o,--output", args.outputPath,
                               "the PNG of a file (default: its name + .png here), or the folder of a batch")
                    ->type_name("OUT")
                    ->group(group));
    o.push_back(cli.add_option("--resolution", args.resolution, "one of " + resolutions + " (default 80x25)")
                    ->type_name("RES")
                    ->check([](const std::string& v) {
                        // The parsed value is thrown away here; only whether the word is known
                        // matters, so a bad word fails at parse time with this message.
                        uint8_t r;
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
    o.push_back(cli.add_flag("--8dot", args.eightDot, "text modes in 8-dot cells (default: 9-dot VGA cells)")
                    ->group(group));
    // BIN widths outside 2..510 columns are rejected by CLI11 before run is ever reached.
    o.push_back(cli.add_option("--width", args.width, "columns of BIN files (default: the SAUCE width, else 80)")
                    ->type_name("N")
                    ->check(CLI::Range(2, 510))
                    ->group(group));
    o.push_back(cli.add_flag("-r,--recursive", args.recursive, "batch: walk the folders below too")->group(group));
    o.push_back(cli.add_option("--mask", args.masks,
                               "batch: render the files this mask selects (repeatable; default " + masks + ")")
                    ->type_name("M")
                    ->group(group));
    o.push_back(cli.add_option("-j,--jobs", args.jobs, "batch: worker processes (default: all cores)")
                    ->type_name("N")
                    ->check(CLI::Range(1, 256))
                    ->group(group));
    o.push_back(cli.add_flag("-q,--quiet", args.quiet, "batch: no progress bar and no summary")->group(group));
}

// Returns the name of the first rendering option, in registration order, that was given at least
// once, or an empty string when none was.
std::string strayOption() {
    for (CLI::Option* option : args.options)
        if (option->count()) return option->get_name();
    return "";
}

// A code of 2 from render::runBatch is passed on with only the failures printed to stderr, even
// without --quiet. Any other code is returned unchanged after the summary and the per-file lines,
// unless --quiet is set.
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
    if (code == 2) {
        for (const auto& f : report.failed)
            std::fprintf(stderr, "%s: %s: %s\n", programName, f.first.c_str(), f.second.c_str());
        return 2;
    }
    if (!args.quiet) {
        std::printf("rendered %d, skipped %zu, failed %zu\n", report.rendered, report.skipped.size(),
                    report.failed.size());
        for (const auto& s : report.skipped) std::printf("skipped %s: %s\n", s.first.c_str(), s.second.c_str());
        for (const auto& f : report.failed) std::printf("failed  %s: %s\n", f.first.c_str(), f.second.c_str());
    }
    return code;
}

// parseResolution and parseColour are not checked here, because the option checks have already
// accepted the same strings.
int run(const char* programName) {
    render::RenderOptions options;
    if (!args.resolution.empty()) render::parseResolution(args.resolution, options.resolution);
    if (!args.colour.empty()) render::parseColour(args.colour, options.colourOption);
    options.eightDot = args.eightDot;
    options.binWidth = args.width;
    // The error code only keeps is_directory from throwing. A missing or unreadable path counts as
    // not a folder, so it falls through to renderToPng, which reports the error.
    std::error_code ec;
    if (fs::is_directory(args.renderPath, ec)) {
        // A batch has no default output folder, so an empty -o ends the run with exit code 2.
        if (args.outputPath.empty()) {
            std::fprintf(stderr, "%s: --render FOLDER needs -o OUTDIR (--help lists the options)\n", programName);
            return 2;
        }
        return runBatch(programName, options);
    }
    std::string output = args.outputPath;
    // The default is the input's file name with ".png" appended, in the current folder. For
    // example, ART/PIC.ANS gives PIC.ANS.png.
    if (output.empty()) output = fs::path(args.renderPath).filename().string() + ".png";
    std::string error;
    if (!render::renderToPng(args.renderPath, output, options, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", programName, args.renderPath.c_str(), error.c_str());
        // Exit code 1 for a single file matches "some failed" in the help text.
        return 1;
    }
    return 0;
}

}  // namespace

ExtraMode* renderMode() {
    // The mode is a function-local static, so the returned pointer stays valid for the whole
    // program. The mode counts as chosen exactly when --render was given a non-empty path.
    static ExtraMode mode{addOptions, [] { return !args.renderPath.empty(); }, strayOption, run, "--render",
                          "\n"
                          "Rendering: the whole picture, page after page as the viewer shows it, stitched into\n"
                          "one palette PNG (4-bit for 16 colours, 8-bit for 256); SAUCE hints apply as in the\n"
                          "viewer. Exit codes: 0 all rendered, 1 some failed, 2 bad command line.\n"
                          "  vornview --render PICTURE.ANS -o PICTURE.png --resolution 80x50 --colour ice\n"
                          "  vornview --render ART -o PNG -r -j 4          # a collection, in parallel\n"};
    return &mode;
}

}  // namespace app
