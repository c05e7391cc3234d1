// Stand-in for the text-art reader: it closes the handle and returns.
#include "reader/read_text_art.h"

#include "pc/dos.h"

namespace reader {

void readTextArt(uint16_t handle) { pc::dos::close(handle); }

}  // namespace reader
