// The pop-up menu: moving the bar with wrap-around, the results of Enter, Esc, Left and
// Right, the screen and the DOS arena after closing, the kept path dialog, and a menu
// that cannot have memory for its box.
#include <cstring>

#include "pc/dos/dos.h"
#include "screen_kit_fixtures.h"
#include "vornview/kit/screen_kit.h"
#include "vornview/kit/settings.h"
#include "vornview/kit/shell_state.h"

namespace {

using kittest::KitTest;
using namespace kittest;

// The order fixes the menu number in the parameterised test names (menu0 to menu5).
const shell::MenuGeometry* const menus[] = {&shell::resolutionMenu, &shell::pathDialog, &shell::autoscrollMenu,
                                            &shell::displayModeMenu, &shell::speedMenu, &shell::colourMenu};

class PopupTest : public KitTest {
protected:
    // Clearing the kept-dialog state and the masks gives every test a closed dialog with
    // placeholder masks. The list screen art gives the box something to cover and restore.
    void SetUp() override {
        KitTest::SetUp();
        shell::keptDialog = 0;
        shell::keptBlock = 0;
        shell::keptCells = 0;
        std::memset(shell::settings.masks, 0, sizeof shell::settings.masks);
        shell::drawListScreenArt();
    }
    // The bar attribute of an item's row: 09h when highlighted, 01h when not.
    static bool barOn(const shell::MenuGeometry& m, int item) {
        // Item n's bar is on row n + 4, from barColumn for barWidth cells.
        for (int c = m.barColumn; c < m.barColumn + m.barWidth; ++c)
            if (attrAt(c, item + 4) != 0x09) return false;
        return true;
    }
    static bool barOff(const shell::MenuGeometry& m, int item) {
        for (int c = m.barColumn; c < m.barColumn + m.barWidth; ++c)
            if (attrAt(c, item + 4) != 0x01) return false;
        return true;
    }
};

struct KeyCase {
    const char* name;
    int firstItem;  // -1: the last item
    std::vector<uint16_t> keys;
    // Sentinels are used because the real item depends on the menu. -10 is resolved to lastItem,
    // and -11 to the opening item, or -1 for a dialog.
    int expected;  // -10: the last item; -11: the first item (normal menus), -1 in dialog mode
};

class PopupKeys : public PopupTest, public ::testing::WithParamInterface<std::tuple<int, KeyCase>> {};

TEST_P(PopupKeys, GiveTheirResult) {
    const shell::MenuGeometry& m = *menus[std::get<0>(GetParam())];
    const KeyCase& k = std::get<1>(GetParam());
    // For example, -11 on the path dialog resolves to -1, and on other menus to the item the menu
    // opened on.
    int first = k.firstItem < 0 ? m.lastItem : k.firstItem;
    int expected = k.expected == -10 ? m.lastItem : k.expected == -11 ? (m.dialog ? -1 : first) : k.expected;
    for (uint16_t key : k.keys) typeKey(key);
    std::vector<uint8_t> screen = screenBytes();
    auto arena = arenaState();
    int result = shell::openMenu(m, first);
    EXPECT_EQ(result, expected) << k.name;
    // An Enter on a dialog keeps it open. Reopening it with Esc queued must return -1 and bring
    // back the screen and arena from before.
    if (m.dialog && result >= 0) {
        EXPECT_EQ(shell::keptDialog, 1);
        // Close the kept dialog with Esc; then everything is as before.
        typeKey(keyEsc);
        EXPECT_EQ(shell::openMenu(m, result), -1);
    }
    EXPECT_EQ(shell::keptDialog, 0);
    EXPECT_EQ(screenBytes(), screen) << k.name << ": the screen is restored exactly";
    EXPECT_EQ(arenaState(), arena) << k.name << ": the saved block is freed";
    EXPECT_TRUE(bufferEmpty()) << k.name << ": every key was read";
}

// 6 menus times 12 key cases. Combine varies the case fastest, so index % 12 is the case number.
INSTANTIATE_TEST_SUITE_P(
    AllMenus, PopupKeys,
    ::testing::Combine(
        ::testing::Range(0, 6),
        ::testing::Values(
            KeyCase{"Enter takes the first item", 0, {keyEnter}, 0},
            KeyCase{"Enter takes the highlighted item", -1, {keyEnter}, -10},
            KeyCase{"Down on the last item wraps to the first", -1, {keyDown, keyEnter}, 0},
            KeyCase{"Up on the first item wraps to the last", 0, {keyUp, keyEnter}, -10},
            KeyCase{"keypad 2 with NumLock acts as Down", -1, {keyKeypad2, keyEnter}, 0},
            KeyCase{"keypad 8 with NumLock acts as Up", 0, {keyKeypad8, keyEnter}, -10},
            KeyCase{"Down then Up comes back", 1, {keyDown, keyUp, keyEnter}, 1},
            KeyCase{"Esc after moving gives the opening item", 1, {keyDown, keyDown, keyEsc}, -11},
            KeyCase{"Esc at once", 0, {keyEsc}, -11},
            KeyCase{"Left", 0, {keyLeft}, -2},
            KeyCase{"Right after moving", 0, {keyDown, keyRight}, -3},
            KeyCase{"other keys are ignored", 0, {0x3B00, 0x1E61, 0x0F09, 0x0E08, 0x4700, keyEnter}, 0})),
    [](const ::testing::TestParamInfo<std::tuple<int, KeyCase>>& info) {
        return "menu" + std::to_string(std::get<0>(info.param)) + "_case" + std::to_string(info.index % 12);
    });

// Two Downs from item 1 put the bar on item 3 (row 7). openMenu throws NoMoreKeys when the queue
// runs dry, so the menu is inspected while still open. Item 3's text "Adagio" is unchanged,
// because only attributes are rewritten.
TEST_F(PopupTest, BarMovesByRewritingAttributesOnly) {
    const shell::MenuGeometry& m = shell::speedMenu;
    typeKeys({keyDown, keyDown});
    EXPECT_THROW(shell::openMenu(m, 1), NoMoreKeys);  // stops while the menu waits
    EXPECT_TRUE(barOn(m, 3));
    for (int item = 0; item <= m.lastItem; ++item)
        if (item != 3) {
            EXPECT_TRUE(barOff(m, item)) << item;
        }
    EXPECT_EQ(textAt(59, 7, 6), "Adagio");
}

TEST_F(PopupTest, ItemsOpenWithTheGivenItemHighlighted) {
    for (const shell::MenuGeometry* m : menus) {
        // The fixture is reset for each menu, so no menu sees another's keys or screen.
        KitTest::SetUp();
        shell::drawListScreenArt();
        int first = m->lastItem;
        EXPECT_THROW(shell::openMenu(*m, first), NoMoreKeys);
        EXPECT_TRUE(barOn(*m, first));
        for (int item = 0; item < first; ++item) EXPECT_TRUE(barOff(*m, item));
    }
}

// Rows are 1-based, 160 bytes each. Only rows 2 to rows + 1 may change while the box is open.
TEST_F(PopupTest, TheBoxCoversOnlyTheRowsItSaves) {
    for (const shell::MenuGeometry* m : menus) {
        KitTest::SetUp();
        fillGuard();
        std::vector<uint8_t> before = screenBytes();
        EXPECT_THROW(shell::openMenu(*m, 0), NoMoreKeys);
        std::vector<uint8_t> after = screenBytes();
        for (int i = 0; i < 4000; ++i) {
            int row = i / 160 + 1;
            if (row < 2 || row > m->rows + 1) {
                ASSERT_EQ(after[size_t(i)], before[size_t(i)]) << "row " << row;
            }
        }
    }
}

// Two Downs from item 0 make Enter return 2. The kept block covers 12 rows of 80 cells, 960 cells,
// and stays allocated until the dialog closes.
TEST_F(PopupTest, DialogEnterKeepsTheDialogAndEscRestoresTheScreen) {
    const shell::MenuGeometry& m = shell::pathDialog;
    std::vector<uint8_t> screen = screenBytes();
    auto arena = arenaState();
    typeKeys({keyDown, keyDown, keyEnter});
    EXPECT_EQ(shell::openMenu(m, 0), 2);
    EXPECT_EQ(shell::keptDialog, 1);
    EXPECT_NE(shell::keptBlock, 0);
    EXPECT_EQ(shell::keptCells, 12 * 80);
    EXPECT_EQ(textAt(16, 4, 21), "Enter Drive/Directory") << "the dialog stays on the screen";
    auto arenaWithDialog = arenaState();
    EXPECT_NE(arenaWithDialog, arena);

    // An input line over the field, as the caller does; then the dialog opens again
    // without saving anything, with the bar on the same item.
    for (int c = 25; c <= 36; ++c) pc::pokeb(0xB800, uint16_t(((6 - 1) * 80 + c - 1) * 2), 'Q');
    // With the dialog kept, reopening allocates no second block and puts the bar back on item 2.
    EXPECT_THROW(shell::openMenu(m, 2), NoMoreKeys);
    EXPECT_EQ(arenaState(), arenaWithDialog) << "no second block";
    EXPECT_TRUE(barOn(m, 2));

    // In a dialog, Esc answers -1 even after the bar moved. It frees the kept block and restores
    // the screen saved before the first opening.
    typeKeys({keyUp, keyEsc});
    EXPECT_EQ(shell::openMenu(m, 2), -1);
    EXPECT_EQ(shell::keptDialog, 0);
    EXPECT_EQ(shell::keptBlock, 0);
    EXPECT_EQ(screenBytes(), screen) << "Esc restores the screen from before the dialog";
    EXPECT_EQ(arenaState(), arena);
}

TEST_F(PopupTest, DialogLeftAndRightAfterEnterRestore) {
    for (uint16_t key : {keyLeft, keyRight}) {
        std::vector<uint8_t> screen = screenBytes();
        auto arena = arenaState();
        typeKey(keyEnter);
        EXPECT_EQ(shell::openMenu(shell::pathDialog, 3), 3);
        typeKey(key);
        // Left and Right on a kept dialog answer -2 and -3 and also close it.
        EXPECT_EQ(shell::openMenu(shell::pathDialog, 3), key == keyLeft ? -2 : -3);
        EXPECT_EQ(shell::keptDialog, 0);
        EXPECT_EQ(screenBytes(), screen);
        EXPECT_EQ(arenaState(), arena);
    }
}

TEST_F(PopupTest, DialogShowsTheMasks) {
    std::strcpy(shell::settings.masks[0], "*.VOR");
    std::strcpy(shell::settings.masks[1], "ABCDEFGH.ANS");
    std::strcpy(shell::settings.masks[3], "*.RIP");
    EXPECT_THROW(shell::openMenu(shell::pathDialog, 0), NoMoreKeys);
    // Each mask is shown in a 12-cell field at column 25, rows 5 to 8, padded with blanks, in
    // attribute 01h.
    EXPECT_EQ(textAt(25, 5, 12), "*.VOR       ");
    EXPECT_EQ(textAt(25, 6, 12), "ABCDEFGH.ANS");
    EXPECT_EQ(textAt(25, 7, 12), "xxxxxxxx.xxx") << "an empty mask keeps the placeholder";
    EXPECT_EQ(textAt(25, 8, 12), "*.RIP       ");
    for (int c = 25; c <= 36; ++c) {
        EXPECT_EQ(attrAt(c, 5), 0x01);
        EXPECT_EQ(attrAt(c, 6), 0x01);
    }
    EXPECT_EQ(charAt(24, 5), ' ');
}

TEST_F(PopupTest, NoMemoryForTheBoxAnswersAsEsc) {
    uint16_t segment = 0, largest = 0;
    // Asking for FFFFh paragraphs fails and reports the largest free block. Taking that block
    // leaves no memory for the box.
    pc::dos::allocate(0xFFFF, segment, largest);
    if (largest > 0) {
        ASSERT_EQ(pc::dos::allocate(largest, segment, largest), pc::dos::ok);
    }
    for (const shell::MenuGeometry* m : menus) {
        std::vector<uint8_t> screen = screenBytes();
        auto arena = arenaState();
        typeKey(keyDown);
        int first = m->lastItem > 0 ? 1 : 0;
        // Without memory, openMenu answers as Esc would: -1 for a dialog, the opening item
        // otherwise. It draws nothing and leaves the queued Down unread.
        EXPECT_EQ(shell::openMenu(*m, first), m->dialog ? -1 : first);
        EXPECT_EQ(screenBytes(), screen) << "nothing drawn";
        EXPECT_EQ(arenaState(), arena);
        EXPECT_FALSE(bufferEmpty()) << "no key read";
        EXPECT_EQ(shell::keptDialog, 0);
        // Drops the unread Down so that the next menu starts from an empty queue.
        shell::emptyKeyboardBuffer();
    }
}

TEST_F(PopupTest, SavedBoxesAreRestoredAndFreed) {
    std::vector<uint8_t> screen = screenBytes();
    auto arena = arenaState();
    // Returns the segment of the saved cells, non-zero on success. restoreBox puts the cells back
    // and frees that block.
    uint16_t block = shell::saveAndDrawBox(shell::directoryBoxCell, shell::directoryBox.stream, shell::directoryBox.units,
                                           shell::directoryBoxRows);
    ASSERT_NE(block, 0);
    EXPECT_EQ(textAt(5, 5, 5), "Path:");
    shell::restoreBox(block, shell::directoryBoxRows);
    EXPECT_EQ(screenBytes(), screen);
    EXPECT_EQ(arenaState(), arena);
}

}  // namespace
