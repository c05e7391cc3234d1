// Thin wrappers over the DOS file services shared by the shell and the viewers.
// Handles are 16-bit DOS handles; 0 means the open failed.
#pragma once
#include <cstdint>

namespace shell {

// Opens a NUL-terminated DOS name for reading; returns the handle or 0.
uint16_t openReadOnly(const char* name);
// Reads up to count bytes into a host buffer; returns the number read, 0 on failure.
uint16_t readBytes(uint16_t handle, uint16_t count, void* buffer);
// Moves the file position to 128 bytes before the end; returns 0 (position left at the
// end) when the file is shorter than 128 bytes or the seek fails, else 1.
int seekToSauce(uint16_t handle);
// Moves the file position back by count (1..65535) bytes from where it is.
void seekBack(uint16_t handle, uint16_t count);
// Moves the file position to the start of the file.
void seekToStart(uint16_t handle);
void closeFile(uint16_t handle);

}  // namespace shell
