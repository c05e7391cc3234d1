// DOS 8.3 names and the aliases of host names that do not fit them.
#include "pc/dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <set>

namespace pc::dos {
namespace {

constexpr size_t baseChars = 8;
constexpr size_t extChars = 3;

bool isAsciiNameChar(unsigned char c) { return c < 0x80 && isNameChar(c); }

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Fills one part (name or extension) of the directory form from typed characters.
bool parsePart(const std::string& part, bool wildcards, char* out, size_t width) {
    size_t at = 0;
    for (char ch : part) {
        auto c = static_cast<unsigned char>(ch);
        if (wildcards && c == '*') {
            while (at < width) out[at++] = '?';
        } else if (wildcards && c == '?') {
            if (at < width) out[at++] = '?';
        } else if (isNameChar(c)) {
            if (at < width) out[at++] = upper(ch);
        } else {
            return false;
        }
    }
    return true;
}

// Host characters for an alias: DOS characters upper-cased, blanks and dots dropped,
// anything else (a UTF-8 sequence counts as one) becomes an underscore.
std::string aliasPart(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '.') continue;
        if (isAsciiNameChar(c)) {
            out += upper(char(c));
        } else {
            out += '_';
            if (c >= 0xC0)
                while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

// An alias is the stem cut short, "~N" and the extension. The candidate for a number
// depends only on the stem's first six characters and the extension, so the numbers
// found taken for that basis are skipped next time instead of tried again.
class AliasMaker {
public:
    // `fitting`: the names already shown as themselves, sorted.
    explicit AliasMaker(const std::vector<std::string>& fitting) : fitting_(fitting) {}

    std::string make(const std::string& hostName) {
        std::string name = hostName.substr(std::min(hostName.find_first_not_of('.'), hostName.size()));
        std::string stem = name, ext;
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            stem = name.substr(0, dot);
            ext = aliasPart(name.substr(dot + 1)).substr(0, extChars);
        }
        stem = aliasPart(stem).substr(0, baseChars - 2);
        if (stem.empty()) stem = "_";
        unsigned& n = next_[stem + "." + ext];
        // Each folder holds finitely many names, so some number is always free.
        for (;;) {
            std::string tail = "~" + std::to_string(++n);
            std::string candidate = stem.substr(0, baseChars > tail.size() ? baseChars - tail.size() : 1) + tail;
            if (!ext.empty()) candidate += "." + ext;
            if (!std::binary_search(fitting_.begin(), fitting_.end(), candidate) && aliases_.insert(candidate).second)
                return candidate;
        }
    }

private:
    const std::vector<std::string>& fitting_;
    std::set<std::string> aliases_;
    std::map<std::string, unsigned> next_;  // per basis: the last number tried
};

}  // namespace

bool isNameChar(unsigned char c) {
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool parseName(const std::string& typed, bool wildcards, FcbName& out) {
    out.fill(' ');
    if (typed == "." || typed == "..") {
        std::copy(typed.begin(), typed.end(), out.begin());
        return true;
    }
    size_t dot = typed.find('.');
    std::string base = typed.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : typed.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return false;
    return parsePart(base, wildcards, out.data(), baseChars) &&
           parsePart(ext, wildcards, out.data() + baseChars, extChars);
}

std::string fcbToName(const FcbName& fcb) {
    std::string base(fcb.begin(), fcb.begin() + baseChars);
    std::string ext(fcb.begin() + baseChars, fcb.end());
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    return ext.empty() ? base : base + "." + ext;
}

FcbName nameToFcb(const std::string& dosName) {
    FcbName fcb;
    fcb.fill(' ');
    if (dosName == "." || dosName == "..") {
        std::copy(dosName.begin(), dosName.end(), fcb.begin());
        return fcb;
    }
    size_t dot = dosName.find('.');
    std::string base = dosName.substr(0, std::min(dot, baseChars));
    std::copy(base.begin(), base.end(), fcb.begin());
    if (dot != std::string::npos) {
        std::string ext = dosName.substr(dot + 1, extChars);
        std::copy(ext.begin(), ext.end(), fcb.begin() + baseChars);
    }
    return fcb;
}

bool fcbMatches(const FcbName& pattern, const FcbName& name) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

bool fitsDosName(const std::string& hostName) {
    if (hostName.empty() || hostName[0] == '.') return false;
    size_t dot = hostName.find('.');
    size_t baseLength = std::min(dot, hostName.size());
    if (baseLength > baseChars) return false;
    if (dot != std::string::npos) {
        size_t extLength = hostName.size() - dot - 1;
        if (extLength == 0 || extLength > extChars) return false;
        if (hostName.find('.', dot + 1) != std::string::npos) return false;
    }
    for (size_t i = 0; i < hostName.size(); ++i)
        if (i != dot && !isAsciiNameChar(static_cast<unsigned char>(hostName[i]))) return false;
    return true;
}

std::vector<std::string> dosNamesFor(const std::vector<std::string>& hostNames) {
    std::vector<size_t> order(hostNames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

    // Names that fit, upper-cased, each with its place in byte order: after a stable sort
    // the first of equal names is the one that keeps it.
    std::vector<std::string> names(hostNames.size());
    std::vector<size_t> fits;
    for (size_t i : order) {
        if (!fitsDosName(hostNames[i])) continue;
        names[i] = hostNames[i];
        std::transform(names[i].begin(), names[i].end(), names[i].begin(), upper);
        fits.push_back(i);
    }
    std::stable_sort(fits.begin(), fits.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    std::vector<std::string> fitting;
    fitting.reserve(fits.size());
    for (size_t i : fits) {
        if (!fitting.empty() && fitting.back() == names[i])
            names[i].clear();  // a clash: an alias instead
        else
            fitting.push_back(names[i]);
    }

    AliasMaker aliases(fitting);
    for (size_t i : order)
        if (names[i].empty()) names[i] = aliases.make(hostNames[i]);
    return names;
}

}  // namespace pc::dos
