// PCBoard display files: text with @ codes. @Xbf sets the attribute (background b, then
// foreground f, one hex digit each); @CLS@ clears the screen; @POS:n@ moves to column n of
// the row; @CLREOL@ blanks the rest of the row. The control macros act on the caller's
// session (pauses, bells, hang-ups) and show nothing; any other @ is printed as text.
#include <cctype>
#include <cstring>
#include <string>

#include "host/textart/terminal_canvas.h"

namespace textart {
namespace {

int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = uint8_t(std::toupper(c));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The macro starting at data[at] ('@'), up to its closing '@' within a short distance; its
// name without the @s, or empty when there is none.
std::string macroAt(const uint8_t* data, size_t size, size_t at) {
    constexpr size_t longest = 16;
    for (size_t end = at + 1; end < size && end - at <= longest; ++end) {
        if (data[end] == '@') return std::string(reinterpret_cast<const char*>(data + at + 1), end - at - 1);
        if (data[end] < 0x20) break;
    }
    return "";
}

bool silentMacro(const std::string& name) {
    static const char* const names[] = {"PAUSE", "MORE", "BEEP", "HANGUP", "QON", "QOFF", "WAIT", "XON",
                                        "XOFF", "AUTOMORE", "BELL"};
    for (const char* n : names)
        if (name == n) return true;
    return name.compare(0, 6, "DELAY:") == 0;
}

}  // namespace

TextScreen readPcboard(const uint8_t* data, size_t size) {
    TerminalCanvas canvas(0x07);
    for (size_t at = 0; at < size; ++at) {
        const uint8_t c = data[at];
        if (c == 0x1A) break;
        if (c == '\r') {
            canvas.carriageReturn();
            continue;
        }
        if (c == '\n') {
            canvas.lineFeed();
            continue;
        }
        if (c == '\t') {
            canvas.moveTo(canvas.row(), (canvas.column() / 8 + 1) * 8);
            continue;
        }
        if (c == '@') {
            if (at + 3 < size && std::toupper(data[at + 1]) == 'X' && hexDigit(data[at + 2]) >= 0 &&
                hexDigit(data[at + 3]) >= 0) {
                canvas.setAttribute(uint8_t(hexDigit(data[at + 2]) << 4 | hexDigit(data[at + 3])));
                at += 3;
                continue;
            }
            std::string name = macroAt(data, size, at);
            for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            if (!name.empty()) {
                bool known = true;
                if (name == "CLS")
                    canvas.clearScreen();
                else if (name == "CLREOL")
                    canvas.clearToEndOfLine();
                else if (name.compare(0, 4, "POS:") == 0 && name.size() > 4 &&
                         name.find_first_not_of("0123456789", 4) == std::string::npos)
                    canvas.moveTo(canvas.row(), std::stoi(name.substr(4, 3)) - 1);
                else
                    known = silentMacro(name);
                if (known) {
                    at += name.size() + 1;
                    continue;
                }
            }
        }
        canvas.put(c);
    }
    return canvas.finish();
}

}  // namespace textart
