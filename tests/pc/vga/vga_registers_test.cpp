// The register index names: each, written through its controller's ports, reaches the
// field of the same name, every index of a controller has exactly one name, and
// indexedWord() packs index and value as one OUT DX,AX sends them.
#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "pc/vga/vga_ports.h"
#include "pc/vga/vga_registers.h"
#include "pc/vga/vga_state.h"
#include "vga_fixture.h"

using namespace pc;
using namespace pc::vgareg;
using vga::card;

namespace {

class VgaRegisterNames : public VgaTest {};

template <typename Block>
struct Named {
    const char* name;
    uint8_t index;
    uint8_t Block::*field;
};

// The index constant and the field are spelled once, so a name that reaches another
// field, or a field without a name, fails.
#define NAMED(Block, group, name) Named<vga::Block>{#name, group::name, &vga::Block::name}

const Named<vga::Crtc> crtcNames[] = {
    NAMED(Crtc, crtc, horizontalTotal),      NAMED(Crtc, crtc, horizontalDisplayEnd),
    NAMED(Crtc, crtc, horizontalBlankStart), NAMED(Crtc, crtc, horizontalBlankEnd),
    NAMED(Crtc, crtc, horizontalRetraceStart), NAMED(Crtc, crtc, horizontalRetraceEnd),
    NAMED(Crtc, crtc, verticalTotal),        NAMED(Crtc, crtc, overflow),
    NAMED(Crtc, crtc, presetRowScan),        NAMED(Crtc, crtc, maximumScanLine),
    NAMED(Crtc, crtc, cursorStart),          NAMED(Crtc, crtc, cursorEnd),
    NAMED(Crtc, crtc, startAddressHigh),     NAMED(Crtc, crtc, startAddressLow),
    NAMED(Crtc, crtc, cursorLocationHigh),   NAMED(Crtc, crtc, cursorLocationLow),
    NAMED(Crtc, crtc, verticalRetraceStart), NAMED(Crtc, crtc, verticalRetraceEnd),
    NAMED(Crtc, crtc, verticalDisplayEnd),   NAMED(Crtc, crtc, offset),
    NAMED(Crtc, crtc, underlineLocation),    NAMED(Crtc, crtc, verticalBlankStart),
    NAMED(Crtc, crtc, verticalBlankEnd),     NAMED(Crtc, crtc, modeControl),
    NAMED(Crtc, crtc, lineCompare),
};

const Named<vga::GraphicsController> graphicsNames[] = {
    NAMED(GraphicsController, graphics, setReset),      NAMED(GraphicsController, graphics, enableSetReset),
    NAMED(GraphicsController, graphics, colorCompare),  NAMED(GraphicsController, graphics, dataRotate),
    NAMED(GraphicsController, graphics, readMapSelect), NAMED(GraphicsController, graphics, graphicsMode),
    NAMED(GraphicsController, graphics, miscGraphics),  NAMED(GraphicsController, graphics, colorDontCare),
    NAMED(GraphicsController, graphics, bitMask),
};

const Named<vga::Sequencer> sequencerNames[] = {
    NAMED(Sequencer, sequencer, reset),   NAMED(Sequencer, sequencer, clockingMode),
    NAMED(Sequencer, sequencer, mapMask), NAMED(Sequencer, sequencer, characterMapSelect),
    NAMED(Sequencer, sequencer, memoryMode),
};

const Named<vga::AttributeController> attributeNames[] = {
    NAMED(AttributeController, attribute, modeControl), NAMED(AttributeController, attribute, overscan),
    NAMED(AttributeController, attribute, colorPlaneEnable),
    NAMED(AttributeController, attribute, horizontalPanning), NAMED(AttributeController, attribute, colorSelect),
};

#undef NAMED

// Writes each named register through index and data port with a value of its own, then
// checks the field; the indexes must cover 0 to count - 1 once each.
template <typename Block, size_t n>
void expectNamesReachFields(const Named<Block> (&names)[n], int count, uint16_t indexPort, const Block& block) {
    std::set<int> indexes;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t value = uint8_t(0x21 + i);  // bit 7 clear: the CRTC protect bit stays off
        outpw(indexPort, indexedWord(names[i].index, value));
        EXPECT_EQ(block.*names[i].field, value) << names[i].name;
        indexes.insert(names[i].index);
    }
    EXPECT_EQ(int(indexes.size()), count);
    EXPECT_EQ(*indexes.begin(), 0);
    EXPECT_EQ(*indexes.rbegin(), count - 1);
}

TEST_F(VgaRegisterNames, CrtcGraphicsAndSequencerIndexesReachTheirFields) {
    outpw(vgaport::crtcIndex, indexedWord(crtc::verticalRetraceEnd, 0x00));  // lift the protect bit
    expectNamesReachFields(crtcNames, crtc::count, vgaport::crtcIndex, card.crtc);
    EXPECT_EQ(crtc::count, vga::Crtc::registerCount);
    expectNamesReachFields(graphicsNames, graphics::count, vgaport::graphicsIndex, card.graphics);
    EXPECT_EQ(graphics::count, vga::GraphicsController::registerCount);
    expectNamesReachFields(sequencerNames, sequencer::count, vgaport::sequencerIndex, card.sequencer);
}

TEST_F(VgaRegisterNames, AttributeIndexesReachTheirFields) {
    std::set<int> indexes;
    for (int k = 0; k < attribute::paletteCount; ++k) {
        inp(vgaport::inputStatus1);
        outp(vgaport::attributeIndex, uint8_t(attribute::palette + k));  // the host owns the palette
        outp(vgaport::attributeIndex, uint8_t(0x10 + k));
        EXPECT_EQ(card.attribute.palette[k], 0x10 + k) << "palette " << k;
        indexes.insert(attribute::palette + k);
    }
    for (size_t i = 0; i < std::size(attributeNames); ++i) {
        const uint8_t value = uint8_t(0x01 + i);
        inp(vgaport::inputStatus1);
        outp(vgaport::attributeIndex, uint8_t(attributeNames[i].index | vgaport::attributePaletteSource));
        outp(vgaport::attributeIndex, value);
        EXPECT_EQ(card.attribute.*attributeNames[i].field, value) << attributeNames[i].name;
        indexes.insert(attributeNames[i].index);
    }
    EXPECT_EQ(int(indexes.size()), attribute::count);
    EXPECT_EQ(*indexes.rbegin(), attribute::count - 1);
    EXPECT_EQ(attribute::count, vga::AttributeController::registerCount);
}

TEST_F(VgaRegisterNames, IndexedWordPutsTheIndexInTheLowByte) {
    EXPECT_EQ(indexedWord(sequencer::mapMask, 0x0F), 0x0F02);
    EXPECT_EQ(indexedWord(crtc::modeControl, 0xE3), 0xE317);
    EXPECT_EQ(indexedWord(graphics::bitMask, 0xFF), 0xFF08);
    EXPECT_EQ(indexedWord(crtc::underlineLocation, 0x00), 0x0014);
}

}  // namespace
