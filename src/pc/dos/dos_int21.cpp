// Interrupt 21h: decodes the caller's registers like DOS, calls the services and
// returns results in registers, errors as carry set with the code in AX. Strings,
// buffers and the DTA live in emulated memory. Vectors hold host handlers, so 35h
// hands out a made-up address in the ROM area for each handler and 25h takes it back.
#include <cstring>
#include <vector>

#include "pc/core/snapshot_parts.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/dos_paths.h"

namespace pc::dos {
namespace {

// Handler addresses are made up as F000:1000, F000:1004 and so on, 4 bytes apart; maxHandlers
// works out to (0x10000 - 0x1000) / 4 = 15360, so the last offset is 0xFFFC and every address fits
// in the 16-bit offset.
constexpr uint16_t handlerSegment = 0xF000;
constexpr uint16_t firstHandlerOffset = 0x1000;
constexpr size_t maxHandlers = (0x10000 - firstHandlerOffset) / 4;

FarPtr currentDta;
// Entries are only added, by 35h, and only removed all at once on reset, so an address handed out
// keeps naming the same handler until then.
std::vector<Isr> handlers;  // the handler whose address is firstHandlerOffset + 4 * index

// A linear search, so asking twice for one handler gives the same address. The first new handler
// gets F000:1000, the second F000:1004. When the table is full, F000:0000 comes back; handlerAt
// refuses it because its offset is below firstHandlerOffset.
FarPtr addressOf(Isr handler) {
    size_t i = 0;
    while (i < handlers.size() && handlers[i] != handler) ++i;
    if (i == handlers.size()) {
        if (handlers.size() == maxHandlers) return {handlerSegment, 0};  // 25h ignores it
        handlers.push_back(handler);
    }
    return {handlerSegment, uint16_t(firstHandlerOffset + 4 * i)};
}

// F000:1004 gives index 1. F000:1002 fails the multiple-of-4 test. An index past the table's end
// also gives nullptr, so only addresses that addressOf produced come back as handlers.
Isr handlerAt(FarPtr address) {
    if (address.segment != handlerSegment || address.offset < firstHandlerOffset || address.offset % 4) return nullptr;
    size_t i = (address.offset - firstHandlerOffset) / 4;
    return i < handlers.size() ? handlers[i] : nullptr;
}

// A NUL-terminated path in emulated memory; false when it has no end within DOS's
// 128-byte path buffer.
bool readPath(FarPtr at, std::string& text) {
    text.clear();
    // The loop reads maxPathChars + 1 bytes, so a NUL at offset maxPathChars still ends the path.
    for (uint16_t i = 0; i <= maxPathChars; ++i) {
        char c = char(peekb(at + i));
        if (c == 0) return true;
        text += c;
    }
    return false;
}

// On success AX is left as the service set it, such as a handle or a byte count. On failure the
// error code overwrites whatever was written to AX before.
void finish(Regs& r, uint16_t error) {
    r.carry = error != ok;
    if (error != ok) r.ax = error;
}

void pathService(Regs& r, uint16_t (*service)(Regs&, const char*)) {
    std::string path;
    if (!readPath(FarPtr{r.ds, r.dx}, path))
        finish(r, pathNotFound);
    else
        finish(r, service(r, path.c_str()));
}

// Dispatches on AH. Functions not listed below fail with invalidFunction and carry set.
void interrupt21(Regs& r) {
    switch (r.ah()) {
        case 0x19: r.setAl(currentDrive()); break;
        case 0x1A: setDta({r.ds, r.dx}); break;
        case 0x25:
            // Only an address that 35h handed out names a handler; others change nothing.
            if (Isr h = handlerAt({r.ds, r.dx})) dos::setVector(r.al(), h);
            break;
        case 0x2F:
            r.es = currentDta.segment;
            r.bx = currentDta.offset;
            break;
        case 0x35: {
            FarPtr a = addressOf(dos::getVector(r.al()));
            r.es = a.segment;
            r.bx = a.offset;
            break;
        }
        case 0x3B:
            pathService(r, [](Regs&, const char* path) { return changeDirectory(path); });
            break;
        case 0x3D:
            pathService(r, [](Regs& regs, const char* path) {
                uint16_t handle = 0;
                uint16_t error = open(path, regs.al(), handle);
                if (error == ok) regs.ax = handle;
                return error;
            });
            break;
        case 0x3E: finish(r, close(r.bx)); break;
        case 0x3F: {
            uint16_t n = 0;
            // The count read goes to AX before finish, so AX holds the count on success and the
            // error code on failure.
            uint16_t error = readFar(r.bx, {r.ds, r.dx}, r.cx, n);
            if (error == ok) r.ax = n;
            finish(r, error);
            break;
        }
        case 0x42: {
            uint32_t position = 0;
            // CX is the high word and DX the low word of a signed offset: CX=FFFFh, DX=FFFEh gives
            // -2. The new position is returned in DX:AX.
            uint16_t error = seek(r.bx, r.al(), int32_t(uint32_t(r.cx) << 16 | r.dx), position);
            if (error == ok) {
                r.dx = uint16_t(position >> 16);
                r.ax = uint16_t(position);
            }
            finish(r, error);
            break;
        }
        case 0x47: {
            // The 64-byte buffer starts zeroed. The copy into DS:SI includes the terminating NUL,
            // through strlen + 1.
            char text[64] = {};
            uint16_t error = currentDirectory(r.dl(), text);
            if (error == ok) {
                copyFromHost({r.ds, r.si}, text, uint32_t(std::strlen(text) + 1));
                r.ax = 0x0100;
            }
            finish(r, error);
            break;
        }
        case 0x48: {
            uint16_t segment = 0, largest = 0;
            uint16_t error = allocate(r.bx, segment, largest);
            if (error == ok) r.ax = segment;
            // On too little memory BX reports the largest block available, and finish puts the
            // error in AX.
            if (error == insufficientMemory) r.bx = largest;
            finish(r, error);
            break;
        }
        case 0x49: finish(r, free(r.es)); break;
        case 0x4A: {
            uint16_t largest = 0;
            uint16_t error = resize(r.es, r.bx, largest);
            if (error == insufficientMemory) r.bx = largest;
            finish(r, error);
            break;
        }
        case 0x4C: terminate(r.al());
        case 0x4E:
            pathService(r, [](Regs& regs, const char* pattern) {
                FindData data{};
                // Only CL reaches findFirst as the attribute mask. The DTA in emulated memory is
                // written only when a match was found.
                uint16_t error = findFirst(pattern, uint8_t(regs.cx), data);
                if (error == ok) copyFromHost(currentDta, &data, sizeof data);
                return error;
            });
            break;
        case 0x4F: {
            FindData data{};
            // The search state is read back from the program's DTA, so findNext continues from
            // whatever the program kept there.
            copyToHost(&data, currentDta, sizeof data);
            uint16_t error = findNext(data);
            if (error == ok) copyFromHost(currentDta, &data, sizeof data);
            finish(r, error);
            break;
        }
        default: finish(r, invalidFunction); break;
    }
}

}  // namespace

namespace detail {

// Clearing the table invalidates every address 35h handed out before the reset.
void resetInt21(FarPtr defaultDta) {
    currentDta = defaultDta;
    handlers.clear();
}

void installInt21() { pc::setVector(0x21, interrupt21); }

}  // namespace detail

FarPtr dta() { return currentDta; }
void setDta(FarPtr area) { currentDta = area; }

namespace {
// Saving the handler table with the DTA means addresses handed out before a snapshot still name
// the same handlers after a restore.
auto int21State() { return std::tie(currentDta, handlers); }
}  // namespace

std::any saveInt21() { return saveTied(int21State()); }
void restoreInt21(const std::any& saved) { restoreTied(int21State(), saved); }

}  // namespace pc::dos
