// Reading SAUCE records: the header for the file list and the hints for the viewers.
#include "vornview/kit/sauce.h"

#include <cstring>

#include "pc/dos/dos.h"
#include "vornview/kit/file_helpers.h"

namespace shell {

uint8_t sauceHeader[sauceHeaderBytes];

int readSauceHeader(const char* fullName) {
    uint16_t handle = openReadOnly(fullName);
    if (handle == 0) return 0;
    std::memset(sauceHeader, 0, sizeof sauceHeader);
    uint16_t got = 0;
    if (seekToSauce(handle)) got = readBytes(handle, sauceHeaderBytes, sauceHeader);
    closeFile(handle);
    return got == sauceHeaderBytes && std::memcmp(sauceHeader, "SAUCE", 5) == 0;
}

int readSauceHints(uint16_t handle, SauceHints& hints) {
    int found = 0;
    auto* buffer = static_cast<uint8_t*>(pc::dos::heapAlloc(sauceCheckBytes));
    // Without a buffer the check finds nothing and the settings stay.
    if (buffer) {
        uint16_t got = 0;
        if (seekToSauce(handle)) got = readBytes(handle, sauceCheckBytes, buffer);
        if (got == sauceCheckBytes && std::memcmp(buffer, "SAUCE", 5) == 0) {
            hints.fileType = buffer[95];
            hints.lineHint = buffer[102];
            hints.commentFlags = buffer[104];
            found = 1;
        }
        pc::dos::heapFree(buffer);
    }
    seekToStart(handle);
    return found;
}

}  // namespace shell
