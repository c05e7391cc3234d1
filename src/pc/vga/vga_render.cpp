// The VGA renderer.
//
// A frame is built from register state alone, as the CRTC and attribute controller scan it.
// Its size comes from the CRTC: displayed character clocks times the dots of a character
// (two dots per pixel in 256-colour mode), by displayed scan lines over the scan lines that
// repeat one row of pixels (scan doubling, and the Maximum Scan Line of graphics modes). The
// scan lines are walked with a row address and a row scan counter that start from the values
// latched at vertical retrace (start address plus byte panning, preset row scan); the row scan
// counts to Maximum Scan Line, then the row address steps by twice the Offset; after the Line
// Compare line both restart at 0. Each emitted line fetches its character clocks through the
// CRTC's address mapping (byte, word or double word, count by 2 or 4, row scan substitution)
// and turns each 32-bit plane word into pixels: text through the font in plane 2 and a glyph
// mask table, 16-colour planar through a bit-spreading table, 256-colour one byte per plane.
// Pixels index colour tables built once per frame from the attribute palette, colour plane
// enable, colour select, PEL mask and DAC. Pixel panning renders one more character clock into
// a line buffer and copies from the panned position. A frame is kept, not redrawn, while no
// register, DAC colour, watched plane byte or used blink phase has changed; when only plane
// bytes changed, only the lines that fetch them (or all, for a glyph) are drawn again.
#include "pc/vga/vga_render.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/vga/vga_state.h"

// GCC vectorizes the planar loop into gathers that run slower than plain table lookups.
#if defined(__GNUC__) && !defined(__clang__)
#define VV_SCALAR_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define VV_SCALAR_LOOPS
#endif

namespace pc::vga {
namespace {

struct Tables {
    uint32_t glyph[256][8];  // per dot of a glyph row, left first: all ones where the bit is set
    uint64_t spread[256];    // byte k (leftmost pixel first) holds bit 7-k of a plane byte
    Tables() {
        for (int b = 0; b < 256; ++b) {
            spread[b] = 0;
            for (int k = 0; k < 8; ++k) {
                bool on = b >> (7 - k) & 1;
                glyph[b][k] = on ? ~0u : 0u;
                spread[b] |= uint64_t(on) << (8 * k);
            }
        }
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

// The scan-out as the registers program it.
struct Layout {
    bool text = true;
    bool eightBit = false;     // two dots per pixel, 256 colours
    bool shift256 = false;     // one plane byte per pixel
    bool interleave = false;   // 2-bit pixels from plane pairs
    int chars = 1;             // displayed character clocks
    int dotsPerChar = 8;       // pixels a text character clock makes (8 or 9)
    int pixelsPerChar = 8;
    int rawLines = 1;          // displayed scan lines
    int linesPerRow = 1;       // scan lines that repeat one frame row
    int width = 1, height = 1;
    int maxScan = 0;
    bool doubleScan = false;
    int lineCompare = 0;
    int rowStep = 0;           // memory address step between character rows
    int addressShift = 0;      // 0 byte, 1 word, 2 double word
    int countShift = 0;        // the address advances every 1, 2 or 4 character clocks
    bool wrap15 = false;       // word mode: address bit 15 (else 13) becomes bit 0
    bool rowScanBit13 = false;
    bool rowScanBit14 = false;
    int panPixels = 0;
};

// With pixelPanning 0-15 the picture is laid out with that panning instead of the latched one.
Layout layoutFromRegisters(int pixelPanning = -1) {
    const Crtc& crtc = card.crtc;
    const AttributeController& attr = card.attribute;
    Layout l;
    l.text = !attr.graphics();
    l.eightBit = !l.text && attr.eightBitColour();
    l.shift256 = card.graphics.shift256();
    l.interleave = card.graphics.interleaveShift();
    l.chars = crtc.displayChars();
    l.dotsPerChar = l.text && !card.sequencer.eightDotChars() ? 9 : 8;
    l.pixelsPerChar = l.eightBit ? 4 : l.dotsPerChar;
    l.rawLines = std::min(crtc.displayLines(), crtc.totalLines());
    l.maxScan = crtc.maxScanLine();
    l.doubleScan = crtc.scanDoubling();
    l.rowScanBit13 = !(crtc.modeControl & 0x01);
    l.rowScanBit14 = !(crtc.modeControl & 0x02);
    l.linesPerRow = l.doubleScan ? 2 : 1;
    if (!l.text && !l.rowScanBit13 && !l.rowScanBit14) l.linesPerRow *= l.maxScan + 1;
    l.width = l.chars * l.pixelsPerChar;
    l.height = (l.rawLines + l.linesPerRow - 1) / l.linesPerRow;
    l.lineCompare = crtc.lineCompareLine();
    l.rowStep = 2 * crtc.offset;
    l.addressShift = crtc.doubleWord() ? 2 : crtc.byteMode() ? 0 : 1;
    l.countShift = crtc.countBy4() ? 2 : crtc.countBy2() ? 1 : 0;
    l.wrap15 = crtc.modeControl & 0x20;
    int pan = (pixelPanning >= 0 ? pixelPanning : card.latched.pixelPanning) & 15;
    if (l.eightBit) l.panPixels = (pan & 7) >> 1;
    else if (l.dotsPerChar == 9) l.panPixels = pan < 8 ? pan + 1 : 0;
    else l.panPixels = pan & 7;
    return l;
}

inline uint16_t displayAddress(const Layout& l, uint32_t ma, int rowScan) {
    uint32_t a = ma;
    if (l.addressShift == 2) a = ma << 2 | (ma >> 14 & 3);
    else if (l.addressShift == 1) a = ma << 1 | (ma >> (l.wrap15 ? 15 : 13) & 1);
    if (l.rowScanBit13) a = (a & ~0x2000u) | uint32_t(rowScan & 1) << 13;
    if (l.rowScanBit14) a = (a & ~0x4000u) | uint32_t(rowScan & 2) << 13;
    return uint16_t(a);
}

uint32_t dacRgb(uint8_t index) {
    const uint8_t* c = card.dac.colours[index];
    return dacTo8Bit(c[0]) << 16 | dacTo8Bit(c[1]) << 8 | dacTo8Bit(c[2]);
}

// The DAC entry attribute colour i shows, before the PEL mask: its palette register, with
// Color Select giving bits 4-5 (under P5/P4 select) and bits 6-7.
uint8_t attributeEntry(const AttributeController& attr, int i) {
    uint8_t index = attr.palette[i & attr.colorPlaneEnable & 15] & 0x3F;
    if (attr.p54Select()) index = uint8_t((index & 0x0F) | (attr.colorSelect & 3) << 4);
    return uint8_t(index | (attr.colorSelect & 0x0C) << 4);
}

bool directColour() { return card.attribute.graphics() && card.attribute.eightBitColour(); }

// Colours of one frame: the 16 attribute colours after the palette, the same in pairs of
// neighbouring pixels, and the 256 DAC colours.
struct Colours {
    uint32_t attribute[16];
    uint32_t attributePairs[256][2];  // [left | right << 4]: both colours
    uint32_t direct[256];
};

void buildPairs(const uint32_t* colours, uint32_t (*pairs)[2]) {
    for (int i = 0; i < 256; ++i) {
        pairs[i][0] = colours[i & 15];
        pairs[i][1] = colours[i >> 4];
    }
}

// With dacEntries the tables hold the DAC entries themselves instead of their colours, or the
// values valueOf gives them when there is such a table.
void buildColours(const Layout& l, bool dacEntries, const uint8_t* valueOf, Colours& c) {
    auto colour = [dacEntries, valueOf](uint8_t index) {
        return !dacEntries ? dacRgb(index) : valueOf ? uint32_t(valueOf[index]) : uint32_t(index);
    };
    const AttributeController& attr = card.attribute;
    const uint8_t mask = card.dac.pelMask;
    for (int i = 0; i < 16; ++i) c.attribute[i] = colour(attributeEntry(attr, i) & mask);
    if (l.eightBit)
        for (int i = 0; i < 256; ++i) c.direct[i] = colour(uint8_t(i & mask));
    else if (!l.text)
        buildPairs(c.attribute, c.attributePairs);
}

// What the kept frame was drawn from.
struct Watch {
    uint32_t low[4];
    uint32_t high[4];
    bool charBlinkUsed = false;
    bool cursorBlinkUsed = false;
    bool charBlinkOn = true;
    bool cursorBlinkOn = true;
    void reset() {
        std::fill(low, low + 4, VideoMemory::planeSize);
        std::fill(high, high + 4, 0u);
        charBlinkUsed = cursorBlinkUsed = false;
    }
    void add(int plane, uint32_t first, uint32_t last) {
        low[plane] = std::min(low[plane], first);
        high[plane] = std::max(high[plane], last);
    }
};

bool charBlinkOn(uint64_t frame) { return !(frame & 16); }
bool cursorBlinkOn(uint64_t frame) { return !(frame & 8); }

Frame frame;
IndexFrame indexFrame;
Watch watch;
uint64_t rendered = 0;
bool changed = true;
RowSpan lastRows;

// The CRTC's walk down the scan lines: each line's row address and row scan, with the split
// at the line compare and the row scan held for two lines when double scanning.
struct ScanWalk {
    uint32_t rowAddress = (card.latched.startAddress + (card.latched.presetRowScan >> 5 & 3)) & 0xFFFF;
    int rowScan = card.latched.presetRowScan & 0x1F;
    bool split = false;
    bool secondOfPair = false;

    // Moves past `line`; true when the next line starts a character row (or the split).
    bool advance(const Layout& l, int line) {
        if (line == l.lineCompare) {
            rowAddress = 0;
            rowScan = 0;
            secondOfPair = false;
            split = true;
            return true;
        }
        if (l.doubleScan) {
            secondOfPair = !secondOfPair;
            if (secondOfPair) return false;  // the row scan advances every second line
        }
        if (rowScan == l.maxScan) {
            rowScan = 0;
            rowAddress = (rowAddress + l.rowStep) & 0xFFFF;
            return true;
        }
        rowScan = (rowScan + 1) & 0x1F;
        return false;
    }
};

// The plane offsets of one scan line's character clocks, and the lowest and highest of them.
struct LineFetch {
    uint16_t address[258];
    int count = 0;
    uint32_t lowest = 0xFFFF, highest = 0;

    // With `bounds` false the lowest and highest are not looked for (nothing watches them).
    void fetch(const Layout& l, uint32_t rowAddress, int rowScan, int clocks, bool bounds) {
        count = clocks;
        if (l.addressShift == 0 && l.countShift == 0 && !l.rowScanBit13 && !l.rowScanBit14) {
            for (int i = 0; i < clocks; ++i) address[i] = uint16_t(rowAddress + uint32_t(i));
        } else {
            for (int i = 0; i < clocks; ++i)
                address[i] = displayAddress(l, rowAddress + (uint32_t(i) >> l.countShift), rowScan);
        }
        lowest = 0xFFFF;
        highest = 0;
        if (!bounds) return;
        for (int i = 0; i < clocks; ++i) {
            lowest = std::min<uint32_t>(lowest, address[i]);
            highest = std::max<uint32_t>(highest, address[i]);
        }
    }
};

// Text colours and glyph rules by attribute and character code, built once per frame.
struct TextTables {
    uint32_t foreground[256];
    uint32_t background[256];
    uint16_t keep[256];        // 1FFh, or 0 where a blinking foreground is in its off phase
    uint8_t underline[256];    // 1 for the underline attributes
    uint8_t ninthRepeats[256]; // 1 for the line-graphics characters when that is enabled
};

void buildTextTables(const Colours& colours, bool blinkOn, TextTables& t) {
    const AttributeController& attr = card.attribute;
    for (int a = 0; a < 256; ++a) {
        bool blinking = attr.blink() && (a & 0x80);
        t.foreground[a] = colours.attribute[a & 15];
        t.background[a] = colours.attribute[attr.blink() ? (a >> 4) & 7 : a >> 4];
        t.keep[a] = blinking && !blinkOn ? 0 : 0x1FF;
        t.underline[a] = (a & 0x77) == 0x01;
        t.ninthRepeats[a] = attr.lineGraphics() && a >= 0xC0 && a <= 0xDF;
    }
}

struct TextLine {
    uint16_t fontRowA, fontRowB;  // plane 2 offsets of glyph row 0's scan line, maps A and B
    bool underlineRow;
    int cursorChar;               // character clock showing the cursor, or -1
    bool nineDots;
};

// The painters write 32-bit colours or 8-bit DAC entries, as the tables they are given hold.

// Returns the attribute bytes ORed together (to learn whether anything blinks).
template <typename Pixel>
unsigned paintText(Pixel* __restrict out, const LineFetch& f, const TextTables& t, const TextLine& line) {
    const uint32_t* planes = card.memory.planes.data();
    const uint32_t(*glyph)[8] = tables().glyph;
    const uint64_t* spread = tables().spread;
    const uint16_t fontRow[2] = {line.fontRowB, line.fontRowA};
    const int step = line.nineDots ? 9 : 8;
    unsigned attributes = 0;
    for (int i = 0; i < f.count; ++i) {
        const uint32_t cell = planes[f.address[i]];
        const unsigned code = cell & 0xFF;
        const unsigned attr = cell >> 8 & 0xFF;
        attributes |= attr;
        unsigned bits = planes[uint16_t(fontRow[attr >> 3 & 1] + code * 32)] >> 16 & 0xFF;
        bits |= (bits & t.ninthRepeats[code]) << 8;
        if (line.underlineRow && t.underline[attr]) bits = 0x1FF;
        bits &= t.keep[attr];
        if (i == line.cursorChar) bits = 0x1FF;
        const uint32_t fg = t.foreground[attr];
        const uint32_t bg = t.background[attr];
        const uint32_t diff = fg ^ bg;
        const uint32_t* mask = glyph[bits & 0xFF];
#if defined(__SSE2__)
        if constexpr (sizeof(Pixel) == 4) {
        const __m128i background = _mm_set1_epi32(int(bg));
        const __m128i difference = _mm_set1_epi32(int(diff));
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(background, _mm_and_si128(difference, left)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                         _mm_xor_si128(background, _mm_and_si128(difference, right)));
        } else
#endif
        if constexpr (sizeof(Pixel) == 1) {
            // Eight entries in one word: each byte of the glyph mask 00h or FFh.
            const uint64_t dots = spread[bits & 0xFF] * 0xFF;
            const uint64_t word = bg * 0x0101010101010101u ^ (diff * 0x0101010101010101u & dots);
            for (int k = 0; k < 8; ++k) out[k] = Pixel(word >> (8 * k));
        } else {
            for (int k = 0; k < 8; ++k) out[k] = Pixel(bg ^ (diff & mask[k]));
        }
        if (line.nineDots) out[8] = Pixel(bits & 0x100 ? fg : bg);
        out += step;
    }
    return attributes;
}

template <typename Pixel>
VV_SCALAR_LOOPS void paintPlanar(Pixel* __restrict out, const LineFetch& f, const uint32_t (*pairs)[2]) {
    const uint32_t* planes = card.memory.planes.data();
    const uint64_t* spread = tables().spread;
    for (int i = 0; i < f.count; ++i) {
        const uint32_t v = planes[f.address[i]];
        const uint64_t indexes = spread[v & 0xFF] | spread[v >> 8 & 0xFF] << 1 | spread[v >> 16 & 0xFF] << 2 |
                                 spread[v >> 24] << 3;
        const uint64_t packed = indexes | indexes >> 4;  // byte 2j: pixel 2j, pixel 2j+1 above it
        for (int j = 0; j < 4; ++j) {
            const uint32_t* pair = pairs[packed >> (16 * j) & 0xFF];
            if constexpr (sizeof(Pixel) == 4) {
                std::memcpy(out + 2 * j, pair, 2 * sizeof(uint32_t));
            } else {
                out[2 * j] = Pixel(pair[0]);
                out[2 * j + 1] = Pixel(pair[1]);
            }
        }
        out += 8;
    }
}

// CGA-compatible 2-bit pixels: four from plane 0 (low bits) with plane 2 (high bits), then
// four from plane 1 with plane 3.
template <typename Pixel>
void paintInterleaved(Pixel* __restrict out, const LineFetch& f, const uint32_t* colours) {
    const uint32_t* planes = card.memory.planes.data();
    for (int i = 0; i < f.count; ++i) {
        const uint32_t v = planes[f.address[i]];
        for (int half = 0; half < 2; ++half) {
            const unsigned low = v >> (8 * half) & 0xFF, high = v >> (8 * half + 16) & 0xFF;
            for (int k = 0; k < 4; ++k) {
                const int shift = 6 - 2 * k;
                out[4 * half + k] = Pixel(colours[(low >> shift & 3) | (high >> shift & 3) << 2]);
            }
        }
        out += 8;
    }
}

template <typename Pixel>
void paint256(Pixel* __restrict out, const LineFetch& f, const uint32_t* colours, bool shift256) {
    const uint32_t* planes = card.memory.planes.data();
    const uint64_t* spread = tables().spread;
    for (int i = 0; i < f.count; ++i) {
        const uint32_t v = planes[f.address[i]];
        if (shift256) {
            for (int k = 0; k < 4; ++k) out[k] = Pixel(colours[v >> (8 * k) & 0xFF]);
        } else {
            // Planar pixels paired: the first of two 4-bit pixels gives the high nibble.
            const uint64_t n = spread[v & 0xFF] | spread[v >> 8 & 0xFF] << 1 | spread[v >> 16 & 0xFF] << 2 |
                               spread[v >> 24] << 3;
            for (int k = 0; k < 4; ++k) out[k] = Pixel(colours[(n >> (16 * k) & 15) << 4 | (n >> (16 * k + 8) & 15)]);
        }
        out += 4;
    }
}

// Whether a line fetched from these plane offsets shows a byte changed since the last render.
bool lineChanged(const LineFetch& f, int planesShown) {
    for (int p = 0; p < planesShown; ++p)
        if (card.memory.changedIn(p, f.lowest, f.highest)) return true;
    return false;
}

// Draws the display into `picture` (a Frame, or an IndexFrame of DAC entries) and notes in
// `seen` what it was drawn from; only the rows the request asks for are drawn. With
// `onlyChangedLines` the picture holds the last render of the same registers, palette and
// blink phases, and only the lines whose memory changed are drawn again; `rows` receives
// the frame rows drawn.
template <typename AnyFrame>
void render(AnyFrame& picture, Watch& seen, const CaptureRequest& request, bool onlyChangedLines, RowSpan& rows) {
    using Pixel = typename decltype(picture.pixels)::value_type;
    constexpr bool dacEntries = sizeof(Pixel) == 1;
    auto entryColour = [&request](uint8_t entry) {
        return !dacEntries ? dacRgb(entry) : request.valueOfEntry ? request.valueOfEntry[entry] : entry;
    };
    auto fillFrame = [&picture](uint32_t colour) {
        std::fill(picture.pixels.begin(), picture.pixels.end(), Pixel(colour));
    };
    const Layout l = layoutFromRegisters(request.pixelPanning);
    const int firstRow = std::clamp(request.firstRow, 0, l.height);
    const int endRow = std::clamp(request.endRow, firstRow, l.height);
    picture.width = l.width;
    picture.height = l.height;
    if constexpr (dacEntries) picture.firstRow = firstRow;
    picture.pixels.resize(size_t(l.width) * size_t(endRow - firstRow));
    seen.reset();

    const uint64_t frameNumber = frameCount();
    seen.charBlinkOn = charBlinkOn(frameNumber);
    seen.cursorBlinkOn = cursorBlinkOn(frameNumber);
    rows = RowSpan{0, l.height};

    if (card.sequencer.screenOff()) {
        fillFrame(dacEntries ? entryColour(0) : 0);
        return;
    }
    if (!card.attribute.paletteAddressSource()) {
        fillFrame(entryColour(card.attribute.overscan & card.dac.pelMask));
        return;
    }
    const int planesShown = l.text ? 2 : 4;
    // A changed glyph may show on any line.
    if (l.text && onlyChangedLines) {
        const uint32_t fontLow = std::min(card.sequencer.fontOffset(true), card.sequencer.fontOffset(false));
        const uint32_t fontHigh = std::max(card.sequencer.fontOffset(true), card.sequencer.fontOffset(false)) + 0x1FFFu;
        if (card.memory.changedIn(2, fontLow, fontHigh)) onlyChangedLines = false;
    }
    if (onlyChangedLines) rows = RowSpan{l.height, 0};

    static Colours colours;
    static TextTables textTables;
    static LineFetch fetch;
    buildColours(l, dacEntries, request.valueOfEntry, colours);
    if (l.text) buildTextTables(colours, seen.charBlinkOn, textTables);
    const Crtc& crtc = card.crtc;
    const uint16_t fontA = card.sequencer.fontOffset(true);
    const uint16_t fontB = card.sequencer.fontOffset(false);
    const bool cursorShown = l.text && !crtc.cursorDisabled() && seen.cursorBlinkOn;
    const int cursorFirst = crtc.cursorStart & 0x1F;
    const int cursorLast = crtc.cursorEnd & 0x1F;
    const int cursorSkew = crtc.cursorEnd >> 5 & 3;
    const uint16_t cursorAddress = crtc.cursorLocation();
    unsigned attributesShown = 0;

    static std::vector<Pixel> lineBuffer;
    lineBuffer.resize(size_t(l.chars + 1) * 9);
    ScanWalk walk;

    const int firstLine = firstRow * l.linesPerRow;
    const int endLine = std::min(endRow * l.linesPerRow, l.rawLines);
    for (int line = 0; line < endLine; ++line) {
        if (line % l.linesPerRow == 0 && line >= firstLine) {
            const uint32_t rowAddress = walk.rowAddress;
            const int rowScan = walk.rowScan;
            const int pan = walk.split && card.attribute.panningCompatibility() ? 0 : l.panPixels;
            const int rowNumber = line / l.linesPerRow;
            Pixel* row = &picture.pixels[size_t(rowNumber - firstRow) * l.width];
            Pixel* out = pan ? lineBuffer.data() : row;
            fetch.fetch(l, rowAddress, rowScan, l.chars + (pan ? 1 : 0), !dacEntries);
            const bool kept = onlyChangedLines && !lineChanged(fetch, planesShown);
            if (kept) {
                // The row stays as drawn; only its attributes count, for the blink watch.
                if (l.text && card.attribute.blink() && !(attributesShown & 0x80))
                    for (int i = 0; i < fetch.count; ++i)
                        attributesShown |= card.memory.planes[fetch.address[i]] >> 8 & 0xFF;
            } else if (l.text) {
                TextLine text{uint16_t(fontA + rowScan), uint16_t(fontB + rowScan),
                              rowScan == (crtc.underlineLocation & 0x1F), -1, l.dotsPerChar == 9};
                if (cursorShown && rowScan >= cursorFirst && rowScan <= cursorLast) {
                    int at = int(uint16_t(cursorAddress - rowAddress)) << l.countShift;
                    if (at + cursorSkew < fetch.count) text.cursorChar = at + cursorSkew;
                }
                attributesShown |= paintText(out, fetch, textTables, text);
            } else if (l.eightBit) {
                paint256(out, fetch, colours.direct, l.shift256);
            } else if (l.interleave) {
                paintInterleaved(out, fetch, colours.attribute);
            } else {
                paintPlanar(out, fetch, colours.attributePairs);
            }
            if (pan && !kept) std::memcpy(row, lineBuffer.data() + pan, size_t(l.width) * sizeof(Pixel));
            if (onlyChangedLines && !kept) rows = RowSpan{std::min(rows.first, rowNumber), rowNumber + 1};
            if (fetch.lowest <= fetch.highest)
                for (int p = 0; p < planesShown; ++p) seen.add(p, fetch.lowest, fetch.highest);
        }
        walk.advance(l, line);
    }
    if (l.text) {
        seen.add(2, std::min(fontA, fontB), std::max(fontA, fontB) + 0x1FFFu);
        seen.charBlinkUsed = card.attribute.blink() && (attributesShown & 0x80);
        seen.cursorBlinkUsed = !crtc.cursorDisabled();
    }
}

// Whether the registers, palette or a used blink phase changed since the last render.
bool shapeChanged() {
    if (changed) return true;
    const uint64_t frameNumber = frameCount();
    if (watch.charBlinkUsed && charBlinkOn(frameNumber) != watch.charBlinkOn) return true;
    if (watch.cursorBlinkUsed && cursorBlinkOn(frameNumber) != watch.cursorBlinkOn) return true;
    return false;
}

bool memoryChanged() {
    for (int p = 0; p < 4; ++p)
        if (watch.low[p] <= watch.high[p] && card.memory.changedIn(p, watch.low[p], watch.high[p])) return true;
    return false;
}

}  // namespace

void displayChanged() { changed = true; }

const Frame& renderFrame() {
    const bool reshaped = shapeChanged();
    if (reshaped || memoryChanged()) {
        render(frame, watch, CaptureRequest(), !reshaped, lastRows);
        ++rendered;
        changed = false;
    }
    card.memory.clearDirty();
    return frame;
}

const IndexFrame& renderIndexFrame(const CaptureRequest& request) {
    Watch unused;
    RowSpan allRows;
    render(indexFrame, unused, request, false, allRows);
    return indexFrame;
}

int renderedHeight() { return layoutFromRegisters().height; }
int renderedWidth() { return layoutFromRegisters().width; }

uint8_t dacEntryOf(int value) {
    const uint8_t entry = directColour() ? uint8_t(value) : attributeEntry(card.attribute, value);
    return uint8_t(entry & card.dac.pelMask);
}

uint32_t dacOutput(uint8_t index) { return dacRgb(uint8_t(index & card.dac.pelMask)); }

std::vector<uint32_t> valuePalette() {
    std::vector<uint32_t> palette;
    for (int value = 0; value < (directColour() ? 256 : 16); ++value) palette.push_back(dacRgb(dacEntryOf(value)));
    return palette;
}

const IndexFrame& capturePaletteFrame(const CaptureRequest& request) {
    uint8_t valueOfEntry[256] = {};
    for (int value = (directColour() ? 255 : 15); value >= 0; --value) valueOfEntry[dacEntryOf(value)] = uint8_t(value);
    CaptureRequest values = request;
    values.valueOfEntry = valueOfEntry;
    return renderIndexFrame(values);
}

bool textMode() { return !card.attribute.graphics(); }

bool blinkingTextHidden() { return textMode() && card.attribute.blink() && !charBlinkOn(frameCount()); }

uint64_t renderCount() { return rendered; }
RowSpan lastRenderedRows() { return lastRows; }

TextCells shownText() {
    TextCells text;
    const Layout l = layoutFromRegisters();
    if (!l.text) return text;
    text.columns = l.chars;
    auto addRow = [&](uint32_t rowAddress, int rowScan) {
        for (int i = 0; i < l.chars; ++i) {
            uint32_t word = card.memory.planes[displayAddress(l, rowAddress + (uint32_t(i) >> l.countShift), rowScan)];
            text.cells.push_back(uint16_t(word & 0xFFFF));
        }
        ++text.rows;
    };
    // The scan lines walked as the renderer walks them; a row is listed at its first line.
    ScanWalk walk;
    bool rowStarts = true;
    for (int line = 0; line < l.rawLines; ++line) {
        if (rowStarts) addRow(walk.rowAddress, walk.rowScan);
        rowStarts = walk.advance(l, line);
    }
    return text;
}

}  // namespace pc::vga
