// DOS services (interrupt 21h subset): files, directory search, memory blocks, drives
// and directories, interrupt vectors, the environment and program end. Drives are host
// folders or archives; every path resolves inside its drive. The functions here are the
// services themselves; the interrupt 21h handler decodes registers and calls them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/core/machine.h"
#include "pc/core/memory.h"

namespace pc::dos {

// DOS error codes, as AX returns them with the carry flag set.
enum Error : uint16_t {
    ok = 0,
    invalidFunction = 1,
    fileNotFound = 2,
    pathNotFound = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidHandle = 6,
    arenaTrashed = 7,
    insufficientMemory = 8,
    invalidBlock = 9,
    invalidAccess = 12,
    invalidDrive = 15,
    noMoreFiles = 18,
    negativeSeek = 131,  // a seek that would land before the start of the file
};

// File attributes.
constexpr uint8_t attrReadOnly = 0x01;
constexpr uint8_t attrHidden = 0x02;
constexpr uint8_t attrSystem = 0x04;
constexpr uint8_t attrVolume = 0x08;
constexpr uint8_t attrDirectory = 0x10;
constexpr uint8_t attrArchive = 0x20;

// Seek origins (AL of function 42h).
constexpr uint8_t seekStart = 0;
constexpr uint8_t seekCurrent = 1;
constexpr uint8_t seekEnd = 2;

// The disk transfer area as find first/next fill it (43 bytes, DOS layout).
#pragma pack(push, 1)
struct FindData {
    uint8_t reserved[21];  // search state kept by DOS between calls
    uint8_t attribute;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];  // upper-case 8.3 name, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(FindData) == 43, "DTA layout");

class Volume;

struct DriveMapping {
    char letter;           // 'A'..'Z'
    std::string hostPath;  // the folder that is the drive's root
    // What the drive holds when it is not a host folder (an archive); hostPath then only
    // names it.
    std::shared_ptr<Volume> volume = nullptr;
};

struct Config {
    std::vector<DriveMapping> drives;  // empty: C: is the host's current folder
    char currentDrive = 'C';
    uint16_t arenaFirst = 0x0800;      // first paragraph of the memory arena
    uint16_t arenaLast = 0x9FFF;       // last paragraph (below the video memory)
    std::vector<std::string> environment{"PATH=C:\\", "COMSPEC=C:\\COMMAND.COM"};
    size_t heapBytes = 60 * 1024;      // the program's near heap
};

// Resets drives, handles, searches, the arena and the heap; installs interrupt 21h.
void reset(const Config& config);

// Files: handles are DOS handles (5 and up; 0-4 are the standard devices).
// 3Dh; only read access opens: a write or read/write access gets accessDenied on every
// drive, as on a read-only file.
uint16_t open(const char* path, uint8_t accessMode, uint16_t& handle);
uint16_t read(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead);  // 3Fh into host memory
uint16_t readFar(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t& bytesRead);  // 3Fh into DOS memory
uint16_t seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position);  // 42h
uint16_t close(uint16_t handle);  // 3Eh

// Directory search (4Eh/4Fh) with DOS wildcard rules on 8.3 names.
uint16_t findFirst(const char* pattern, uint8_t attributes, FindData& dta);
uint16_t findNext(FindData& dta);

// Drives and directories.
uint8_t currentDrive();  // 19h: 0 = A:
// 47h: drive 0 = current, 1 = A:; the path without drive and leading backslash, at
// most 63 characters and NUL, into a 64-byte buffer.
uint16_t currentDirectory(uint8_t drive, char* buffer);
// 3Bh: makes a directory the current one of its drive.
uint16_t changeDirectory(const char* path);

// The disk transfer area of the interrupt 21h interface (1Ah, 2Fh); at reset it is
// 80h in the program's PSP, which sits just below the arena.
FarPtr dta();
void setDta(FarPtr area);
uint16_t pspSegment();

// Memory blocks (48h, 49h, 4Ah) addressed by segment; `largest` receives the largest
// free block in paragraphs when the request fails (for 4Ah, the most the block can hold).
uint16_t allocate(uint16_t paragraphs, uint16_t& segment, uint16_t& largest);
uint16_t free(uint16_t segment);
uint16_t resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
uint16_t largestFreeBlock();

// Interrupt vectors (35h, 25h).
Isr getVector(uint8_t number);
void setVector(uint8_t number, Isr handler);

// The environment: the value of a variable, or nullptr.
const char* environment(const char* name);

// Program end (4Ch): throws ProgramExit.
[[noreturn]] void terminate(uint8_t code);

// The program's near heap (malloc/free of the C runtime), with the DOS program's limit.
// A block is charged at what it takes in the 16-bit program: heapCost(dosBytes), its
// size plus the runtime's 4-byte header in 8-byte units. The host block holds
// hostBytes, zeroed; host structs with pointers pass sizeof and their DOS size.
void* heapAlloc(size_t hostBytes, size_t dosBytes);  // nullptr when exhausted
// A byte buffer: the same size on both sides.
inline void* heapAlloc(size_t bytes) { return heapAlloc(bytes, bytes); }
void heapFree(void* block);
size_t heapCost(size_t dosBytes);  // the bytes a block of dosBytes takes from the heap
size_t heapFreeBytes();            // the bytes not yet taken (coreleft of the C runtime)

// Host side: the host path of an existing file or folder a DOS path names, or empty
// when there is none inside the drive's folder (or the drive is an archive).
std::string hostPathFor(const char* dosPath);

}  // namespace pc::dos
