// A small printf formatter for the console runtime.
#include "pc/conio/conio_format.h"

#include <algorithm>
#include <cstdint>

namespace pc {
namespace {

// Widths and precisions are 16-bit ints in the DOS runtime; larger ones are cut.
constexpr int maxField = 32767;

// The flags, width, precision and size of one % directive, filled in by formatConsoleText and read
// by emitInteger and emitField.
struct Conversion {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    char size = 0;       // 'h', 'l' or 0
};

void pad(std::string& out, int count, char c) {
    if (count > 0) out.append(size_t(count), c);
}

// Pads with spaces up to the width, before the body unless '-' was given; a body longer than the
// width is never cut. Width 5 and "42" give "   42", or "42   " when left-aligned.
void emitField(std::string& out, const Conversion& s, const std::string& body) {
    int fill = s.width - int(body.size());
    if (!s.left) pad(out, fill, ' ');
    out += body;
    if (s.left) pad(out, fill, ' ');
}

// Digits are inserted at the front, so the most significant comes first; the do-while makes zero
// give "0".
std::string digits(unsigned long long value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), set[value % base]);
        value /= base;
    } while (value);
    return text;
}

void emitInteger(std::string& out, const Conversion& s, char conversion, va_list& args) {
    bool isSigned = conversion == 'd' || conversion == 'i';
    unsigned long long magnitude = 0;
    bool negative = false;
    if (isSigned) {
        // An 'l' size reads a long, any other size an int. 'h' then cuts to short, so %hd of 70000
        // prints 4464 (70000 - 65536).
        long long v = s.size == 'l' ? va_arg(args, long) : va_arg(args, int);
        if (s.size == 'h') v = short(v);
        negative = v < 0;
        // Subtracting from 0ULL gives the magnitude of the most negative value without signed
        // overflow.
        magnitude = negative ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    } else {
        magnitude = s.size == 'l' ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
        if (s.size == 'h') magnitude = (unsigned short)magnitude;
    }
    unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    std::string number = digits(magnitude, base, conversion == 'X');
    // As in C printf, precision 0 with the value 0 prints no digits at all.
    if (s.precision == 0 && magnitude == 0) number.clear();
    // The precision is a minimum digit count: %.4d of 7 gives "0007".
    if (int(number.size()) < s.precision) number.insert(0, size_t(s.precision) - number.size(), '0');

    std::string prefix;
    if (negative) prefix = "-";
    else if (isSigned && s.plus) prefix = "+";
    else if (isSigned && s.space) prefix = " ";
    if (s.alternate && magnitude != 0) {
        if (base == 16) prefix += conversion == 'X' ? "0X" : "0x";
        // With '#', octal adds a leading 0 only when the digits (perhaps padded by precision) do
        // not already start with one.
        if (base == 8 && number[0] != '0') prefix += "0";
    }
    // Zero fill goes between the prefix and the digits, and is ignored with '-' or a precision.
    // %#06x of 255 gives prefix "0x", fill 6 - 4 = 2, so "0x00ff".
    if (s.zero && !s.left && s.precision < 0) {
        int fill = s.width - int(prefix.size() + number.size());
        if (fill > 0) number.insert(0, size_t(fill), '0');
    }
    emitField(out, s, prefix + number);
}

}  // namespace

std::string formatConsoleText(const char* format, va_list args) {
    std::string out;
    if (!format) return out;
    va_list ap;
    // The copy leaves the caller's list untouched; each conversion advances ap through the
    // reference it gets.
    va_copy(ap, args);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        // start keeps the '%', so an unknown or cut-off directive can be copied out exactly as
        // written.
        const char* start = p++;
        Conversion s;
        for (;; ++p) {
            if (*p == '-') s.left = true;
            else if (*p == '+') s.plus = true;
            else if (*p == ' ') s.space = true;
            else if (*p == '#') s.alternate = true;
            else if (*p == '0') s.zero = true;
            else break;
        }
        // A '*' width comes from the next argument; a negative one means left-aligned with its
        // magnitude, clamped before negation so INT_MIN cannot overflow.
        if (*p == '*') {
            s.width = va_arg(ap, int);
            if (s.width < 0) {
                s.left = true;
                s.width = s.width < -maxField ? maxField : -s.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9' && s.width < maxField) s.width = s.width * 10 + (*p++ - '0');
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == '.') {
            ++p;
            s.precision = 0;
            if (*p == '*') {
                s.precision = va_arg(ap, int);
                // A negative '*' precision counts as no precision.
                if (s.precision < 0) s.precision = -1;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9' && s.precision < maxField) s.precision = s.precision * 10 + (*p++ - '0');
                while (*p >= '0' && *p <= '9') ++p;
            }
        }
        s.width = std::min(s.width, maxField);
        s.precision = std::min(s.precision, maxField);
        // L, N and F are accepted and dropped; only h and l change how an argument is read.
        if (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'N' || *p == 'F') {
            s.size = (*p == 'h' || *p == 'l') ? *p : 0;
            ++p;
        }
        switch (*p) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
            emitInteger(out, s, *p, ap);
            break;
        case 'c':
            emitField(out, s, std::string(1, char(va_arg(ap, int))));
            break;
        case 's': {
            const char* text = va_arg(ap, const char*);
            if (!text) text = "(null)";
            std::string body;
            // At most precision characters are taken; a null pointer prints "(null)".
            for (const char* t = text; *t && (s.precision < 0 || int(body.size()) < s.precision); ++t) body += *t;
            emitField(out, s, body);
            break;
        }
        case '%':
            out += '%';
            break;
        case '\0':
            // The format ended inside a directive: the text from '%' is copied, and p steps back
            // so the loop's ++p stops on the terminator.
            out.append(start, p);  // a lone % at the end stays as it is
            --p;
            break;
        default:
            // An unknown conversion is copied with its character, and no argument is consumed.
            out.append(start, p + 1);
            break;
        }
    }
    va_end(ap);
    return out;
}

}  // namespace pc
