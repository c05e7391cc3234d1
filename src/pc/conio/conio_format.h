// The console runtime's own printf formatter (cprintf and friends never use the host's):
// flags - + space # 0, width and precision (digits or *), h and l sizes, and the
// conversions d i u o x X c s %; an unknown conversion is copied as it stands.
#pragma once
#include <cstdarg>
#include <string>

namespace pc {

std::string formatConsoleText(const char* format, va_list args);

}  // namespace pc
