// The RIP viewer's file loop: EGA graphics through BGI, the file read in 2048-byte blocks
// cut after their last complete command, a key to end, and back to the shell.
#include "vornview/rip/view_rip.h"

#include "bgi/graphics.h"
#include "pc/dos/dos.h"
#include "vornview/kit/file_helpers.h"
#include "vornview/rip/rip_calls.h"
#include "vornview/rip/rip_interpreter.h"

namespace rip {

namespace {

// The last | of a full block that starts a command, 0 when there is none: a | after an odd
// number of backslashes is a character of a text.
int lastCommandStart(const char* buffer) {
    for (int cut = ripBlockBytes - 1; cut > 0; --cut) {
        if (buffer[cut] != '|') continue;
        int backslashes = 0;
        while (cut - backslashes > 0 && buffer[cut - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return cut;
    }
    return 0;
}

}  // namespace

void viewRipFile(uint16_t handle) {
    int driver = bgi::EGA;
    int mode = bgi::EGAHI;
    ripCalls.initgraph(&driver, &mode, "");
    // Graphics that cannot start show nothing: the file is closed and the list comes back.
    if (ripCalls.graphresult() != bgi::grOk) {
        shell::closeFile(handle);
        return;
    }
    char* buffer = static_cast<char*>(pc::dos::heapAlloc(ripBlockBytes));
    // Without the block buffer there is no picture: graphics ends at once.
    if (!buffer) {
        shell::closeFile(handle);
        ripCalls.closegraph();
        return;
    }
    uint16_t bytesRead = 0;
    int stopped = 0;
    do {
        bytesRead = shell::readBytes(handle, ripBlockBytes, buffer);
        if (bytesRead == ripBlockBytes) {
            const int cut = lastCommandStart(buffer);
            if (cut > 0) {
                buffer[cut] = 0;
                shell::seekBack(handle, uint16_t(ripBlockBytes - cut));
            } else {
                // A command longer than a block cannot be cut after: the block's last byte
                // ends its text and the file goes on from the next block, so it ends.
                buffer[ripBlockBytes - 1] = 0;
            }
        } else {
            buffer[bytesRead] = 0;
        }
        stopped = runRipBlock(buffer);
    } while (bytesRead == ripBlockBytes && stopped == 0);
    releaseRipClipboard();
    ripCalls.readKey();
    pc::dos::heapFree(buffer);
    shell::closeFile(handle);
    ripCalls.closegraph();
}

void registerGraphics() {
    bgi::resetRegistrations();
    bgi::registerfarbgidriver(&bgi::EGAVGA_driver);
    for (const bgi::LinkedImage* font :
         {&bgi::gothic_font, &bgi::triplex_font, &bgi::sansserif_font, &bgi::small_font, &bgi::script_font,
          &bgi::simplex_font, &bgi::triplex_script_font, &bgi::complex_font, &bgi::bold_font, &bgi::european_font})
        bgi::registerfarbgifont(font);
}

}  // namespace rip
