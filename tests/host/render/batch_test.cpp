// Rendering a folder: what the masks select, a broken, an unreadable and a foreign file
// among good ones, recursion, and where the pictures go; the same for a ZIP archive, alone
// or among folders, and the whole corpus as an archive against the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/render/batch.h"
#include "support/corpus.h"
#include "support/test_machine.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;


// Reads the whole file in binary mode, so pictures can be compared byte for byte.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when an entry's last path component equals `name` and its message contains `reason`. The
// default empty reason matches any message, since finding "" always succeeds.
bool listed(const std::vector<std::pair<std::string, std::string>>& list, const std::string& name,
            const std::string& reason = "") {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) {
        return fs::path(e.first).filename() == name && e.second.find(reason) != std::string::npos;
    });
}

// Each case checks the whole name against the mask, ignoring case. "*.ANS" rejects "COW.ANSI"
// because nothing may follow the extension. "*.*" needs a dot in the name. "*a*b" must end on the
// b. An empty mask matches only an empty name.
TEST(BatchMasks, DosStyleWildcardsIgnoreCase) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    for (Case c : {Case{"*.ANS", "cow.ans", true}, Case{"*.ANS", "COW.ANSI", false}, Case{"C?W.*", "COW.ANS", true},
                   Case{"*", "anything", true}, Case{"*.*", "NOEXT", false}, Case{"K1-*.A?S", "K1-CIA.ANS", true},
                   Case{"*a*b", "xaxxb", true}, Case{"*a*b", "xaxxbc", false}, Case{"", "", true}}) {
        EXPECT_EQ(render::maskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
    }
}

// The picture's path is the output folder plus the file's path below the input folder, with ".png"
// appended. A trailing slash on the input adds no extra separator, and a relative output folder
// stays relative.
TEST(BatchPaths, PicturesKeepTheFoldersBelowTheInput) {
    EXPECT_EQ(render::outputPathFor("/in", "/out", "/in/A.ANS"), "/out/A.ANS.png");
    EXPECT_EQ(render::outputPathFor("/in", "/out", "/in/sub/B.RIP"), "/out/sub/B.RIP.png");
    EXPECT_EQ(render::outputPathFor("/in/", "out", "/in/C.BIN"), "out/C.BIN.png");
}

// Three corpus pictures sit among an empty file, a file no mask selects, one in a subfolder, a
// dangling symlink and a file with no permissions.
TEST(Batch, BrokenUnreadableAndForeignFilesAreReportedAndTheRestRendered) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder in;
    testsupport::TempFolder out;
    in.write("COW.ANS", bytesOf(VV_CORPUS_DIR "/ansi/COW.ANS"));
    in.write("ARC.RIP", bytesOf(VV_CORPUS_DIR "/rip/V_ARC.RIP"));
    in.write("TREK.BIN", bytesOf(VV_CORPUS_DIR "/bin/AV-TREK.BIN"));
    in.write("BROKEN.ANS", "");                  // nothing to show
    in.write("NOTES.DOC", "not art");           // no mask selects it
    in.write("sub/DEEP.ANS", "\x1b[32mdeep\r\n");  // only with -r
    fs::create_symlink(in.path() + "/GONE.XYZ", in.path() + "/LINK.ANS");  // points nowhere
    in.write("LOCKED.ANS", "locked");
    ::chmod((in.path() + "/LOCKED.ANS").c_str(), 0);
    // A privileged user can read the file despite mode 0, so the expected counts depend on whether
    // reading is really denied.
    const bool lockedIsUnreadable = ::access((in.path() + "/LOCKED.ANS").c_str(), R_OK) != 0;

    render::BatchOptions options;
    options.inputDir = in.path();
    options.outputDir = out.path() + "/png";
    options.jobs = 2;
    options.quiet = true;
    render::BatchReport report;
    int code = render::runBatch(options, report);
    // Exit code 1 means the run finished but some files failed.
    EXPECT_EQ(code, 1);
    // The three corpus files, plus LOCKED.ANS when it could be read. DEEP.ANS is not reached
    // without recursion.
    EXPECT_EQ(report.rendered, lockedIsUnreadable ? 3 : 4);
    EXPECT_TRUE(listed(report.failed, "BROKEN.ANS", "empty"));
    EXPECT_TRUE(listed(report.failed, "LINK.ANS", "no such file"));
    if (lockedIsUnreadable) {
        EXPECT_TRUE(listed(report.failed, "LOCKED.ANS", "cannot read"));
    }
    EXPECT_TRUE(listed(report.skipped, "NOTES.DOC", "no mask"));
    for (const char* name : {"COW.ANS.png", "ARC.RIP.png", "TREK.BIN.png"})
        EXPECT_GT(fs::file_size(options.outputDir + "/" + name), 0u) << name;
    // A failed file leaves nothing behind, under its name or a temporary one.
    size_t files = 0;
    // Counts every regular file in the output tree. The count must equal the rendered pictures, so
    // a failed file leaves nothing behind.
    for (const auto& e : fs::recursive_directory_iterator(options.outputDir)) files += e.is_regular_file();
    EXPECT_EQ(files, size_t(report.rendered));
    // Without recursion, no subfolder is made in the output.
    EXPECT_FALSE(fs::exists(options.outputDir + "/sub"));

    // UP leads back to the input folder. Recursion must report it as skipped rather than walk it
    // again and again.
    fs::create_directory_symlink(in.path(), in.path() + "/sub/UP");  // a loop, not followed
    options.recursive = true;
    // The lowercase mask still selects the uppercase .ANS names, and ARC.RIP is now skipped
    // because no mask selects it.
    options.masks = {"*.ans"};
    render::BatchReport again;
    // The exit code is not checked here, since the failing files from the first run are still
    // present.
    runBatch(options, again);
    EXPECT_TRUE(fs::exists(options.outputDir + "/sub/DEEP.ANS.png"));
    EXPECT_TRUE(listed(again.skipped, "ARC.RIP"));
    EXPECT_TRUE(listed(again.skipped, "UP", "not followed"));
    ::chmod((in.path() + "/LOCKED.ANS").c_str(), 0644);
}

// With recursion and the "*" mask, the second run would meet the first run's A.ANS.png inside the
// input. Both runs rendering exactly one picture shows the output folder is left out of the walk.
TEST(Batch, OutputFolderInsideTheInputIsNotWalked) {
    testsupport::TempFolder in;
    in.write("A.ANS", "\x1b[33mA\r\n");
    render::BatchOptions options;
    options.inputDir = in.path();
    options.outputDir = in.path() + "/png";
    options.recursive = true;
    options.masks = {"*"};
    options.quiet = true;
    render::BatchReport first, second;
    EXPECT_EQ(render::runBatch(options, first), 0);
    EXPECT_EQ(render::runBatch(options, second), 0);
    EXPECT_EQ(first.rendered, 1);
    EXPECT_EQ(second.rendered, 1);
}

// An archive with two pictures (one in nested folders), a non-art file, an empty picture, and two
// encrypted entries. One encrypted entry is selected by the default masks and the other is not.
std::vector<testsupport::ZipItem> packItems() {
    testsupport::ZipItem secret{"SECRET.ANS", "\x1b[31msecret\r\n"};
    secret.encrypted = true;
    testsupport::ZipItem readme{"README.DOC", "encrypted notes"};
    readme.encrypted = true;
    return {{"A.ANS", "\x1b[33mA\r\n"}, {"ART/NEW/B.ANS", "\x1b[34mB\r\n"}, {"NOTES.DOC", "not art"},
            {"EMPTY.ANS", ""}, secret, readme};
}

// The input is the archive itself. Its entries are written under their own folders even without
// recursion. An encrypted entry counts as a failure when a mask selects it and as skipped
// otherwise.
TEST(BatchArchive, EveryFileOfTheArchiveGoesToItsFolder) {
    testsupport::TempFolder in, out;
    testsupport::writeBytes(in.path() + "/PACK.ZIP", testsupport::makeZip(packItems()));
    render::BatchOptions options;
    options.inputDir = in.path() + "/PACK.ZIP";
    options.outputDir = out.path() + "/png";
    options.quiet = true;
    render::BatchReport report;
    EXPECT_EQ(render::runBatch(options, report), 1);
    EXPECT_EQ(report.rendered, 2);
    EXPECT_TRUE(fs::exists(options.outputDir + "/A.ANS.png"));
    EXPECT_TRUE(fs::exists(options.outputDir + "/ART/NEW/B.ANS.png"));  // every folder, without -r
    EXPECT_TRUE(listed(report.failed, "EMPTY.ANS", "empty"));
    EXPECT_TRUE(listed(report.failed, "SECRET.ANS", "left out of the archive: encrypted"));
    EXPECT_TRUE(listed(report.skipped, "README.DOC", "left out of the archive: encrypted"));
    EXPECT_TRUE(listed(report.skipped, "NOTES.DOC", "no mask"));
    ASSERT_EQ(report.failed.size(), 2u);
    // The first failure is reported under the archive's path joined with the entry's name inside
    // it.
    EXPECT_EQ(report.failed[0].first, in.path() + "/PACK.ZIP/SECRET.ANS");  // named inside the archive
}

TEST(BatchArchive, ArchivesAmongFoldersAreWalkedWithRecursion) {
    testsupport::TempFolder in, out;
    in.write("TOP.ANS", "\x1b[35mtop\r\n");
    std::vector<testsupport::ZipItem> items = packItems();
    // Keeps only A.ANS and ART/NEW/B.ANS.
    items.resize(2);
    in.makeFolder("packs");
    testsupport::writeBytes(in.path() + "/packs/Pack One.zip", testsupport::makeZip(items));
    render::BatchOptions options;
    options.inputDir = in.path();
    options.outputDir = out.path();
    options.quiet = true;
    render::BatchReport flat;
    // Without recursion, only TOP.ANS is rendered; the archive in "packs" is not reached.
    EXPECT_EQ(render::runBatch(options, flat), 0);
    EXPECT_EQ(flat.rendered, 1);
    options.recursive = true;
    render::BatchReport deep;
    EXPECT_EQ(render::runBatch(options, deep), 0);
    EXPECT_EQ(deep.rendered, 3);
    // The archive's pictures go to a folder named after the archive, space included.
    EXPECT_TRUE(fs::exists(out.path() + "/packs/Pack One.zip/A.ANS.png"));
    EXPECT_TRUE(fs::exists(out.path() + "/packs/Pack One.zip/ART/NEW/B.ANS.png"));
}

// The acceptance of archives: the corpus zipped renders, file for file, to the very PNGs of
// the folder.
TEST(BatchArchive, TheCorpusAsAZipRendersToTheFoldersPictures) {
    SKIP_WITHOUT_CORPUS();
    testsupport::TempFolder packs, out;
    // The whole corpus is zipped, then rendered once from the folder and once from the archive
    // with recursion. Exit codes, counts, failures, cuts and every picture must agree.
    testsupport::zipFolder(VV_CORPUS_DIR, packs.path() + "/CORPUS.ZIP");
    render::BatchOptions options;
    options.outputDir = out.path() + "/folder";
    options.inputDir = VV_CORPUS_DIR;
    options.recursive = true;
    options.quiet = true;
    render::BatchReport fromFolder, fromArchive;
    const int folderCode = render::runBatch(options, fromFolder);
    options.inputDir = packs.path() + "/CORPUS.ZIP";
    options.outputDir = out.path() + "/archive";
    EXPECT_EQ(render::runBatch(options, fromArchive), folderCode);
    // More than 150 pictures, so the comparison covers a real share of the corpus.
    EXPECT_GT(fromFolder.rendered, 150);
    EXPECT_EQ(fromArchive.rendered, fromFolder.rendered);
    EXPECT_EQ(fromArchive.failed.size(), fromFolder.failed.size());
    EXPECT_EQ(fromArchive.cut.size(), fromFolder.cut.size());
    size_t compared = 0;
    // Each picture from the folder run must exist at the same relative path in the archive run's
    // tree, with identical bytes.
    for (const auto& e : fs::recursive_directory_iterator(out.path() + "/folder")) {
        if (!e.is_regular_file()) continue;
        const fs::path relative = e.path().lexically_relative(out.path() + "/folder");
        const std::string other = (fs::path(out.path()) / "archive" / relative).string();
        ASSERT_TRUE(fs::exists(other)) << relative;
        EXPECT_TRUE(bytesOf(e.path().string()) == bytesOf(other)) << relative;
        ++compared;
    }
    // The number of pictures compared equals the folder run's count, so no stray files sit in its
    // tree.
    EXPECT_EQ(compared, size_t(fromFolder.rendered));
}

// A missing input returns 2 and is reported as a single failure.
TEST(Batch, MissingInputIsAUsageError) {
    testsupport::TempFolder out;
    render::BatchOptions options;
    options.inputDir = out.path() + "/nothing";
    options.outputDir = out.path() + "/png";
    render::BatchReport report;
    EXPECT_EQ(render::runBatch(options, report), 2);
    ASSERT_EQ(report.failed.size(), 1u);
}

}  // namespace
