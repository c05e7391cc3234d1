// Text screens as UTF-8: code page 437 cells mapped to Unicode, for `text` dumps and tests.
#pragma once
#include <cstdint>
#include <string>

namespace front {

// The Unicode character a code page 437 byte shows (00h as a blank, 01h-1Fh and 7Fh as
// the ROM font's pictures).
char32_t cp437ToUnicode(uint8_t byte);

void appendUtf8(std::string& out, char32_t c);

}  // namespace front
