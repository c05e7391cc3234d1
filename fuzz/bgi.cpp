// BGI calls from the input: each operation is an opcode byte and its arguments (16-bit
// values, little-endian). Option byte: bits 0-1 the starting viewport, bit 2 clipping off.
// After every call nothing may have changed outside video memory (the BIOS data area and the
// image buffer aside) and the viewport must lie on the screen; after the input nothing may
// have changed off the screen in the planes or outside the viewports drawn in; after
// closegraph the text mode and every byte of DOS memory and heap are back.
#include <cstring>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "fuzz_support.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "pc/vga/vga.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size, pos = 0;
    bool more() const { return pos < size; }
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    int word() {
        int low = byte();
        return int(int16_t(uint16_t(low | byte() << 8)));
    }
};

constexpr int screenBytes = 80 * 350;
constexpr uint32_t planeSize = 0x10000;

// The planes as the input starts, one word per offset as pc::vga::copyPlaneCells gives them:
// plane p of offset o is a byte no drawing is likely to write by chance.
FUZZ_NO_COVERAGE std::vector<uint32_t> makeGuard() {
    std::vector<uint32_t> cells(planeSize, 0);
    for (uint32_t o = 0; o < planeSize; ++o)
        for (uint32_t p = 0; p < 4; ++p) cells[o] |= uint32_t(uint8_t(o * 13 + p * 29 + (o >> 9))) << (8 * p);
    return cells;
}
const std::vector<uint32_t> guard = makeGuard();
std::vector<uint32_t> planesAfter(planeSize);

// Pixels any drawing may have touched: the viewports used so far (the whole screen once
// clipping was off), one bit per pixel as in the planes.
std::vector<uint8_t> drawable(screenBytes);
std::vector<uint8_t> ramBefore;
uint16_t imageSegment = 0;
constexpr uint32_t imageBytes = 0x10000;

FUZZ_NO_COVERAGE void allowViewport() {
    bgi::viewporttype vp;
    bgi::getviewsettings(&vp);
    bool clip = vp.clip != 0;
    int left = clip ? vp.left : 0, right = clip ? vp.right : 639;
    int top = clip ? vp.top : 0, bottom = clip ? vp.bottom : 349;
    int first = left >> 3, last = right >> 3;
    uint8_t leftMask = uint8_t(0xFF >> (left & 7)), rightMask = uint8_t(0xFF << (7 - (right & 7)));
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = &drawable[size_t(y * 80)];
        for (int column = first + 1; column < last; ++column) row[column] = 0xFF;
        if (first == last) {
            row[first] |= uint8_t(leftMask & rightMask);
        } else {
            row[first] |= leftMask;
            row[last] |= rightMask;
        }
    }
}

FUZZ_NO_COVERAGE bool outsideVideoUnchanged() {
    const uint8_t* ram = pc::ramBase();
    // Everything but the BIOS data area (it moves with time), video memory and the image buffer.
    uint32_t imageFirst = uint32_t(imageSegment) << 4, imageEnd = imageFirst + imageBytes;
    auto same = [&](uint32_t first, uint32_t end) {
        return first >= end || std::memcmp(ram + first, ramBefore.data() + first, end - first) == 0;
    };
    return same(0, 0x400) && same(0x500, imageFirst) && same(imageEnd, pc::videoFirst) &&
           same(pc::videoLast + 1, pc::memorySize);
}

// Whether the image buffer still holds 5Ah from `first` to its last byte but one.
FUZZ_NO_COVERAGE bool imageUntouchedFrom(uint32_t first) {
    const uint8_t* image = pc::ramBase() + (uint32_t(imageSegment) << 4);
    for (uint32_t o = first; o < 0xFFFF; ++o)
        if (image[o] != 0x5A) return false;
    return true;
}

// Off the screen every plane byte must hold its guard; on it, only drawable bits may differ.
FUZZ_NO_COVERAGE bool planesHold() {
    pc::vga::copyPlaneCells(0, planesAfter.data(), planeSize);
    const size_t offScreen = planeSize - screenBytes;
    if (std::memcmp(planesAfter.data() + screenBytes, guard.data() + screenBytes, offScreen * 4) != 0) return false;
    for (size_t o = 0; o < size_t(screenBytes); ++o) {
        uint32_t allowed = drawable[o] * 0x01010101u;
        if ((planesAfter[o] ^ guard[o]) & ~allowed) return false;
    }
    return true;
}

void points(Reader& in, std::vector<int>& out, int& count) {
    count = in.byte() % 40;
    if (count == 39) count = 1295;  // now and then the most a RIP command can give
    out.resize(size_t(count) * 2 + 2);
    for (int i = 0; i < count * 2; ++i) out[size_t(i)] = in.more() ? in.word() : i * 37 % 700 - 30;
}

void call(Reader& in) {
    uint8_t op = in.byte() % 31;
    std::vector<int> pts;
    int n = 0;
    switch (op) {
    case 0: { int a = in.word(), b = in.word(), c = in.word(), d = in.word(); bgi::line(a, b, c, d); break; }
    case 1: { int a = in.word(), b = in.word(); bgi::lineto(a, b); break; }
    case 2: { int a = in.word(), b = in.word(); bgi::moveto(a, b); break; }
    case 3: { int a = in.word(), b = in.word(), c = in.word(), d = in.word(); bgi::rectangle(a, b, c, d); break; }
    case 4: { int a = in.word(), b = in.word(), c = in.word(), d = in.word(); bgi::bar(a, b, c, d); break; }
    case 5: { int a = in.word(), b = in.word(), r = in.word(); bgi::circle(a, b, r); break; }
    case 6: { int a = in.word(), b = in.word(), s = in.word(), e = in.word(), r = in.word(); bgi::arc(a, b, s, e, r); break; }
    case 7: {
        int a = in.word(), b = in.word(), s = in.word(), e = in.word(), rx = in.word(), ry = in.word();
        bgi::ellipse(a, b, s, e, rx, ry);
        break;
    }
    case 8: { int a = in.word(), b = in.word(), rx = in.word(), ry = in.word(); bgi::fillellipse(a, b, rx, ry); break; }
    case 9: { int a = in.word(), b = in.word(), s = in.word(), e = in.word(), r = in.word(); bgi::pieslice(a, b, s, e, r); break; }
    case 10: {
        int a = in.word(), b = in.word(), s = in.word(), e = in.word(), rx = in.word(), ry = in.word();
        bgi::sector(a, b, s, e, rx, ry);
        break;
    }
    case 11: points(in, pts, n); bgi::drawpoly(n, pts.data()); break;
    case 12: points(in, pts, n); bgi::fillpoly(n, pts.data()); break;
    case 13: { int a = in.word(), b = in.word(); bgi::floodfill(a, b, in.byte()); break; }
    case 14: { int a = in.word(), b = in.word(); bgi::putpixel(a, b, in.word()); break; }
    case 15: { int a = in.word(), b = in.word(); FUZZ_CHECK(bgi::getpixel(a, b) < 16); break; }
    case 16: bgi::setcolor(in.word()); break;
    case 17: bgi::setbkcolor(in.word()); break;
    case 18: { int a = in.word(); bgi::setpalette(a, in.word()); break; }
    case 19: {
        bgi::palettetype p;
        p.size = in.byte();
        for (auto& c : p.colors) c = int8_t(in.byte());
        bgi::setallpalette(&p);
        break;
    }
    case 20: bgi::setwritemode(in.word()); break;
    case 21: { int s = in.byte() % 7 - 1, pat = in.word(); bgi::setlinestyle(s, unsigned(pat), in.byte() % 5); break; }
    case 22: { int s = in.byte() % 15 - 1; bgi::setfillstyle(s, in.word()); break; }
    case 23: {
        char pattern[8];
        for (char& c : pattern) c = char(in.byte());
        bgi::setfillpattern(pattern, in.word());
        break;
    }
    case 24: { int f = in.byte() % 13 - 1, d = in.byte() % 4 - 1; bgi::settextstyle(f, d, in.byte() % 14 - 1); break; }
    case 25: { int h = in.byte() % 4, v = in.byte() % 4; bgi::settextjustify(h, v); break; }
    case 26:
    case 27: {
        char text[96];
        size_t length = in.byte() % sizeof text;
        for (size_t i = 0; i < length; ++i) text[i] = char(in.byte() | 1);
        text[length] = 0;
        if (op == 26) {
            bgi::outtext(text);
        } else {
            int a = in.word(), b = in.word();
            bgi::outtextxy(a, b, text);
        }
        break;
    }
    case 28: {
        int a = in.word(), b = in.word(), c = in.word(), d = in.word();
        unsigned size = bgi::imagesize(a, b, c, d);
        pc::FarPtr image{imageSegment, 0};
        pc::fillFar(image, 0x5A, 0xFFFF);
        bgi::getimage(a, b, c, d, image);
        // getimage writes no more than imagesize said, and nothing for 0xFFFF.
        uint32_t first = size == 0xFFFF ? 0 : size;
        FUZZ_CHECK(imageUntouchedFrom(first));
        int x = in.word(), y = in.word();
        bgi::putimage(x, y, image, in.byte() % 7 - 1);
        break;
    }
    case 29: {
        int a = in.word() % 700, b = in.word() % 400, c = in.word() % 700, d = in.word() % 400;
        bgi::setviewport(a, b, c, d, in.byte() & 1);
        allowViewport();
        break;
    }
    case 30: bgi::clearviewport(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::HostFolder folder("bgi");
    fuzz::Input input = fuzz::split(data, size);
    static bool written = [] {
        folder.write("FILE.TXT", std::string("text"));
        return true;
    }();
    (void)written;
    fuzz::bootOnce(0, fuzz::bootConfig(folder.path()));
    size_t heapBefore = pc::dos::heapFreeBytes();
    const fuzz::MachineState machineBefore = fuzz::machineState();

    uint16_t largest = 0;
    FUZZ_CHECK(pc::dos::allocate(uint16_t(imageBytes / 16), imageSegment, largest) == pc::dos::ok);
    bgi::resetRegistrations();
    bgi::registerfarbgidriver(&bgi::EGAVGA_driver);
    for (const bgi::LinkedImage* f : {&bgi::triplex_font, &bgi::small_font, &bgi::sansserif_font, &bgi::gothic_font,
                                      &bgi::script_font, &bgi::simplex_font, &bgi::triplex_script_font,
                                      &bgi::complex_font, &bgi::european_font, &bgi::bold_font})
        bgi::registerfarbgifont(f);
    int driver = bgi::EGA, mode = bgi::EGAHI;
    bgi::initgraph(&driver, &mode, "");
    FUZZ_CHECK(bgi::graphresult() == bgi::grOk);

    pc::vga::setPlaneCells(0, guard.data(), planeSize);
    static const int viewports[4][4] = {{0, 0, 639, 349}, {100, 50, 300, 200}, {0, 0, 0, 0}, {637, 1, 639, 348}};
    const int* v = viewports[input.options & 3];
    bgi::setviewport(v[0], v[1], v[2], v[3], (input.options & 4) ? 0 : 1);
    std::fill(drawable.begin(), drawable.end(), 0);
    allowViewport();
    const uint8_t* ram = pc::ramBase();
    ramBefore.assign(ram, ram + pc::memorySize);

    Reader in{input.data, input.size};
    for (int calls = 0; in.more() && calls < 48; ++calls) {
        call(in);
        FUZZ_CHECK(outsideVideoUnchanged());
        bgi::viewporttype vp;
        bgi::getviewsettings(&vp);
        FUZZ_CHECK(vp.left >= 0 && vp.top >= 0 && vp.right <= 639 && vp.bottom <= 349 && vp.left <= vp.right &&
                   vp.top <= vp.bottom);
    }

    // The guard bytes only change where drawing is allowed, so one look at the end sees any
    // write outside that happened on the way.
    FUZZ_CHECK(planesHold());
    bgi::closegraph();
    pc::Regs r;
    r.ax = 0x0F00;
    pc::intr(0x10, r);
    FUZZ_CHECK((r.al() & 0x7F) == 0x03);
    pc::dos::free(imageSegment);
    FUZZ_CHECK(pc::dos::heapFreeBytes() == heapBefore);
    FUZZ_CHECK(fuzz::machineState() == machineBefore);
    return 0;
}
