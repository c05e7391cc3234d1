// Placing the intro's constant data in emulated memory, object by object.
#include "memberlist/loader.h"

#include <cstring>
#include <vector>

#include "memberlist/0195_gfx.h"
#include "memberlist/8x8font.h"
#include "memberlist/int10tst.h"
#include "pc/dos/dos.h"

namespace intro {
namespace {

struct Placed {
    const void* object;
    uint32_t bytes;
    pc::FarPtr at;
};
std::vector<Placed> image;

std::vector<Placed> imageObjects() {
    std::vector<Placed> list;
    auto add = [&](const void* object, size_t bytes) { list.push_back({object, uint32_t(bytes), {}}); };
    for (const uint8_t* pal : {s95_2_pal, s95_3_pal, s95_4_pal, s95_5_pal}) add(pal, paletteBytes);
    for (const uint8_t* half : {s95_2_a, s95_2_b, s95_3_a, s95_3_b, s95_4_a, s95_4_b, s95_5_a, s95_5_b})
        add(half, halfPictureBytes);
    for (const FontGlyph& glyph : fontGlyphs) add(glyph.bits, 64);
    for (const char* text : {scrText, gsText, codText, sitText}) add(text, std::strlen(text) + 1);
    return list;
}

uint16_t paragraphs(uint32_t bytes) { return uint16_t((bytes + 15) / 16); }

}  // namespace

bool loadImage() {
    image = imageObjects();
    uint32_t total = 0;
    for (const Placed& p : image) total += paragraphs(p.bytes);
    uint16_t segment = 0, largest = 0;
    if (total > 0xFFFF || pc::dos::allocate(uint16_t(total), segment, largest) != pc::dos::ok) {
        image.clear();
        return false;
    }
    for (Placed& p : image) {
        p.at = {segment, 0};
        pc::copyFromHost(p.at, p.object, p.bytes);
        segment = uint16_t(segment + paragraphs(p.bytes));
    }
    return true;
}

pc::FarPtr farAddress(const void* object) {
    for (const Placed& p : image)
        if (p.object == object) return p.at;
    return {};
}

}  // namespace intro
