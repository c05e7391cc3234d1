// The art corpus beside the project (VV_CORPUS_DIR): the tests that read it skip with one
// line when it is missing, so that a clone without it still passes.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The corpus folder itself, or one of its folders ("ansi", "rip", ...).
inline std::string corpusPath(const std::string& folder = "") {
    return folder.empty() ? std::string(VV_CORPUS_DIR) : std::string(VV_CORPUS_DIR) + "/" + folder;
}

inline bool haveCorpus(const std::string& folder = "") {
    std::error_code ec;
    return std::filesystem::is_directory(corpusPath(folder), ec);
}

// The names of a corpus folder's files, sorted; none when the folder is missing.
inline std::vector<std::string> corpusFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(corpusPath(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// For parameterised tests over corpus files: one placeholder when there are none, so the
// suite is instantiated and its tests skip.
constexpr const char* noCorpusFile = "(no corpus)";
inline std::vector<std::string> orNoCorpus(std::vector<std::string> names) {
    if (names.empty()) names.push_back(noCorpusFile);
    return names;
}

}  // namespace testsupport

// Skips the test, naming where the corpus was looked for, when it (or its folder) is missing.
#define SKIP_WITHOUT_CORPUS(...)                                                              \
    if (!testsupport::haveCorpus(__VA_ARGS__))                                                \
    GTEST_SKIP() << "needs the art corpus at " << testsupport::corpusPath(__VA_ARGS__)
