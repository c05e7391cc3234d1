// The end of a render into a PNG file written under a temporary name beside its target: the
// writer finished (or abandoned when the render failed) and the file renamed into place, so
// that the target never holds a partial picture. For the palette and the RGB writers alike.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace render {

// Opens `path` for writing through a 64 KB buffer made into `buffer` (a buffer the C library
// makes itself is one file-system block, 4 KB), so that most pictures leave in one write;
// null with errno set when it cannot be opened. The buffer must outlive the file.
FILE* openPngFile(const std::string& path, std::unique_ptr<char[]>& buffer);

// What the system said about the last failed call ("Permission denied", "No space left on
// device"), for the writers' errors.
std::string systemReason();

// Closes a written file; when the close fails (the last data could not be written), the
// file is removed and `error` gets the reason. `file` is null afterwards.
bool closeWrittenFile(FILE*& file, const std::string& path, std::string& error);

// Renames the finished temporary file to pngPath; false with the reason, the file removed.
bool renameIntoPlace(const std::string& temporary, const std::string& pngPath, std::string& error);

// `rendered` says whether the render succeeded; `writeError` is what the writer reported.
template <class Writer>
bool finishPngFile(Writer& writer, bool rendered, const std::string& temporary, const std::string& pngPath,
                   std::string& writeError, std::string& error) {
    if (!rendered) {
        if (!writeError.empty()) error = "cannot write '" + pngPath + "': " + writeError;
        writer.abandon();
        return false;
    }
    if (!writer.finish(writeError)) {
        error = "cannot write '" + pngPath + "': " + writeError;
        return false;
    }
    return renameIntoPlace(temporary, pngPath, error);
}

}  // namespace render
