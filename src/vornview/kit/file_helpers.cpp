// The file helpers on the DOS services (open, read, seek, close).
#include "vornview/kit/file_helpers.h"

#include "pc/dos/dos.h"

namespace shell {

uint16_t openReadOnly(const char* name) {
    uint16_t handle = 0;
    if (!name || pc::dos::open(name, 0, handle) != pc::dos::ok) return 0;
    return handle;
}

uint16_t readBytes(uint16_t handle, uint16_t count, void* buffer) {
    uint16_t bytesRead = 0;
    if (pc::dos::read(handle, buffer, count, bytesRead) != pc::dos::ok) return 0;
    return bytesRead;
}

int seekToSauce(uint16_t handle) {
    uint32_t size = 0;
    // A seek to before the start of a short file must not leave the position on data
    // that could be taken for a record: such a file stays at its end.
    if (pc::dos::seek(handle, pc::dos::seekEnd, 0, size) != pc::dos::ok) return 0;
    if (size < 128) return 0;
    uint32_t position = 0;
    return pc::dos::seek(handle, pc::dos::seekEnd, -128, position) == pc::dos::ok;
}

void seekBack(uint16_t handle, uint16_t count) {
    uint32_t position = 0;
    pc::dos::seek(handle, pc::dos::seekCurrent, -int32_t(count), position);
}

void seekToStart(uint16_t handle) {
    uint32_t position = 0;
    pc::dos::seek(handle, pc::dos::seekStart, 0, position);
}

void closeFile(uint16_t handle) { pc::dos::close(handle); }

}  // namespace shell
