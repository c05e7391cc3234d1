// Test helpers for the graphic thumbnails: corpus ANSI decoded plainly into 80-cell lines,
// and pictures built as LineBlock chains in DOS memory, cell or pixel layout.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/core/memory.h"
#include "pc/dos/dos.h"

namespace graphictest {

using CellLine = std::array<uint8_t, 160>;  // character, attribute per cell

inline std::string readCorpus(const std::string& relative) {
    std::ifstream in(std::string(VV_CORPUS_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A plain decoding of ANSI art: printing, CR, LF, tab, and the SGR, cursor and erase
// sequences that art uses; enough to feed real cells to the thumbnails.
inline std::vector<CellLine> decodeAnsi(const std::string& bytes, size_t maxLines = 4000) {
    static const uint8_t colourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::vector<CellLine> lines(1, CellLine{});
    size_t row = 0;
    int col = 0;
    uint8_t attribute = 0x07, bold = 0;
    auto ensure = [&] {
        if (row >= maxLines) row = maxLines - 1;
        while (lines.size() <= row) lines.push_back(CellLine{});
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b == 0x1A) break;
        if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t j = i + 2;
            std::vector<int> values(1, 0);
            while (j < bytes.size() && uint8_t(bytes[j]) <= 0x40) {
                if (bytes[j] == ';') values.push_back(0);
                else if (bytes[j] >= '0' && bytes[j] <= '9') values.back() = values.back() * 10 + (bytes[j] - '0');
                ++j;
            }
            if (j >= bytes.size()) break;
            const char command = bytes[j];
            const int n = values[0] ? values[0] : 1;
            switch (command) {
            case 'm':
                for (int v : values) {
                    if (v == 0) attribute = 0x07, bold = 0;
                    else if (v == 1) { if ((attribute & 15) < 8) attribute += 8; bold = 8; }
                    else if (v == 5) attribute |= 0x80;
                    else if (v >= 30 && v <= 37) attribute = uint8_t((attribute & 0xF0) | (colourMap[v - 30] + bold));
                    else if (v >= 40 && v <= 47) attribute = uint8_t((attribute & 0x8F) | colourMap[v - 40] << 4);
                }
                break;
            case 'A': row = row >= size_t(n) ? row - n : 0; break;
            case 'B': row += n; ensure(); break;
            case 'C': col = std::min(79, col + n); break;
            case 'D': col = std::max(0, col - n); break;
            case 'H':
            case 'f':
                row = size_t((values[0] ? values[0] : 1) - 1);
                col = std::min(79, (values.size() > 1 && values[1] ? values[1] : 1) - 1);
                ensure();
                break;
            case 'J': lines.assign(1, CellLine{}); row = 0; col = 0; break;
            case 'K':
                for (int c = col; c < 80; ++c) lines[row][2 * c] = 0x20, lines[row][2 * c + 1] = attribute;
                break;
            default: break;
            }
            i = j;
            continue;
        }
        if (b == '\r') { col = 0; continue; }
        if (b == '\n') { ++row; col = 0; ensure(); continue; }
        if (b == '\t') { col = std::min(79, (col / 8 + 1) * 8); continue; }
        lines[row][2 * col] = b;
        lines[row][2 * col + 1] = attribute;
        if (++col == 80) { col = 0; ++row; ensure(); }
    }
    return lines;
}

// A picture in DOS memory: one 11-paragraph block per line, payload then prevSeg, nextSeg.
class Picture {
public:
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
        for (uint16_t s : segments) pc::dos::free(s);
    }
    // Appends a line with the given 160-byte payload; returns its segment (0 if DOS refused).
    uint16_t append(const uint8_t* payload) {
        uint16_t segment = 0, largest = 0;
        if (pc::dos::allocate(11, segment, largest) != 0) return 0;
        pc::fillFar({segment, 0}, 0, 176);
        pc::copyFromHost({segment, 0}, payload, 160);
        if (!segments.empty()) {
            pc::pokew(segments.back(), 162, segment);
            pc::pokew(segment, 160, segments.back());
        }
        segments.push_back(segment);
        return segment;
    }
    uint16_t line(size_t i) const { return segments.at(i); }
    size_t size() const { return segments.size(); }
    std::vector<uint16_t> segments;
};

}  // namespace graphictest
