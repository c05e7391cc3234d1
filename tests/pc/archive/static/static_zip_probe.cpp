// A program linked as the release vornview is (a static PIE, the C library inside) that
// opens libzip at run time as the archive reader does, and reads a deflated entry of a small
// archive held in memory. Exit code 0 when the entry reads back whole; otherwise it says why.
#include <dlfcn.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ART.ANS: ESC[1;33mVORN ESC[0m and a space, eight times, deflated.
const unsigned char archive[] = {
    0x50, 0x4B, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x1E, 0xB1, 0xB0, 0x17,
    0x56, 0x15, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x41, 0x52, 0x54, 0x2E,
    0x41, 0x4E, 0x53, 0x93, 0x8E, 0x36, 0xB4, 0x36, 0x36, 0xCE, 0x0D, 0xF3, 0x0F, 0xF2, 0x93, 0x8E, 0x36,
    0xC8, 0x55, 0x90, 0xA6, 0x33, 0x1F, 0x00, 0x50, 0x4B, 0x01, 0x02, 0x14, 0x03, 0x14, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x21, 0x1E, 0xB1, 0xB0, 0x17, 0x56, 0x15, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00,
    0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x41, 0x52, 0x54, 0x2E, 0x41, 0x4E, 0x53, 0x50, 0x4B, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x35, 0x00, 0x00, 0x00, 0x3A, 0x00, 0x00, 0x00, 0x00, 0x00};

int fail(const std::string& why) {
    std::fprintf(stderr, "static_zip_probe: %s\n", why.c_str());
    return 1;
}

template <class Function>
bool take(void* library, Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

int main() {
    void* library = dlopen(VV_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(std::string("cannot load " VV_LIBZIP_SONAME ": ") + dlerror());
    decltype(zip_source_buffer_create)* sourceBufferCreate;
    decltype(zip_open_from_source)* openFromSource;
    decltype(zip_fopen_index)* fopenIndex;
    decltype(zip_fread)* fread;
    decltype(zip_fclose)* fclose;
    decltype(zip_discard)* discard;
    if (!take(library, sourceBufferCreate, "zip_source_buffer_create") ||
        !take(library, openFromSource, "zip_open_from_source") || !take(library, fopenIndex, "zip_fopen_index") ||
        !take(library, fread, "zip_fread") || !take(library, fclose, "zip_fclose") ||
        !take(library, discard, "zip_discard"))
        return fail("a libzip function is missing");

    zip_error_t error{};
    zip_source_t* source = sourceBufferCreate(archive, sizeof archive, 0, &error);
    if (!source) return fail("no source");
    zip_t* zip = openFromSource(source, ZIP_RDONLY, &error);
    if (!zip) return fail("the archive does not open");
    zip_file_t* entry = fopenIndex(zip, 0, 0);
    if (!entry) return fail("the entry does not open");
    char bytes[256];
    const zip_int64_t read = fread(entry, bytes, sizeof bytes);
    fclose(entry);
    discard(zip);

    std::string expected;
    for (int i = 0; i < 8; ++i) expected += "\x1b[1;33mVORN\x1b[0m ";
    if (read != zip_int64_t(expected.size()) || std::memcmp(bytes, expected.data(), expected.size()) != 0)
        return fail("the entry reads back wrong (" + std::to_string(read) + " bytes)");
    return 0;
}
