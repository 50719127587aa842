/*
 * Tests popup menus by building small item trees, sending mouse moves and presses through the
 * routing functions, and stepping time with frameAt. It covers layout, the delayed opening of
 * sub-menus, closing, freeing of items, painting and highlighting. The commands write to a few
 * globals, which SetUp resets, so a test can tell whether a command ran, with what value, and
 * whether a menu was still open then.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "nodes/settings.h"
#include "tests/ui/ui_fixture.h"
#include "ui/icon_sheet.h"
#include "ui/skin.h"

namespace {

int g_destroyedItems = 0;
int g_commandRuns = 0;
int g_lastValue = 0;
bool g_menuOpenWhenRun = false;

// A plain item that counts its destruction. Separators, branches and items with a value are not
// counted.
class CountedItem : public MenuItem_ {
 public:
  CountedItem(Command command, Menu* menu, const char* caption) : MenuItem_(command, menu, String(caption)) {}
  ~CountedItem() override { ++g_destroyedItems; }
};

void runCommand() {
  ++g_commandRuns;
  // Notes the state at the moment of the call: an open menu or a live callback here means the
  // command ran before the menus were closed.
  g_menuOpenWhenRun = g_openMenu.get() != nullptr || liveCallBacks.count != 0;
}

void takeValue(int value) {
  g_lastValue = value;
}

class MenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_destroyedItems = g_commandRuns = g_lastValue = 0;
    g_menuOpenWhenRun = false;
  }

  // A popup with two plain items, a separator and a branch of one item, opened at (100, 50).
  Menu* buildPopup() {
    auto* menu = new Menu;
    // Made the open menu before it is filled; from here g_openMenu refers to it, and the raw
    // pointer returned is for use while it stays open.
    setOpenMenu(menu);
    menu->items.append(new CountedItem(runCommand, menu, "open"));
    menu->items.append(new Seperator(menu));
    // The item gets the address of a local that is gone when buildPopup returns, so the value must
    // be read while the item is built.
    int seven = 7;
    menu->items.append(new MenuItem_int(takeValue, &seven, menu, String("seven")));
    auto* branch = new BranchMenuItem(menu, String("more"));
    branch->subMenu->items.append(new CountedItem(runCommand, branch->subMenu.get(), "inner"));
    menu->items.append(branch);
    menu->layout();
    menu->x = 100;
    menu->y = 50;
    return menu;
  }
};

TEST_F(MenuTest, LayoutGivesEveryItemTheLongestCaptionsWidth) {
  Menu* menu = buildPopup();
  ASSERT_EQ(menu->items.count, 4);
  // Eight pixels per character plus 47 gives 87, also for the items with shorter captions.
  const int itemWidth = 8 * 5 + 47;  // "seven"
  for (const Ptr<MenuItem>& item : menu->items) EXPECT_EQ(item->width, itemWidth);
  EXPECT_EQ(menu->items[1]->height, 2);
  EXPECT_EQ(menu->items[2]->y, 9 + 22 + 2) << "below the frame's 9 pixels";
  EXPECT_EQ(menu->width, 8 * 5 + 32 + 15);
  // Three items of 22, a separator of 2 and a frame of 9 above and below: 86.
  EXPECT_EQ(menu->height, 9 + 22 * 3 + 2 + 9);
  EXPECT_TRUE(isWindowOpen(menu));
  // A separator's caption "0" never widens a menu.
  Ptr<Menu> narrow = new Menu;
  narrow->items.append(new Seperator(narrow.get()));
  narrow->layout();
  EXPECT_EQ(narrow->items[0]->width, 8 * 1 + 47);
  closeWindow(narrow.get());
}

TEST_F(MenuTest, LongMenusBreakIntoColumns) {
  // Set before layout(), which decides the columns from the client height.
  g_clientHeight = 100;
  Ptr<Menu> menu = new Menu;
  for (int i = 0; i < 10; ++i) menu->items.append(new MenuItem_(runCommand, menu.get(), String("item")));
  menu->layout();
  // 220 pixels of items in a 100-pixel client: columns of at most 220 / 3 + 20 = 93 pixels.
  EXPECT_EQ(menu->items[3]->x, 0);
  // Four items fill 88 of the 93 pixels and a fifth would need 110, so item 4 opens the second
  // column at x = 64. Ten items make columns of 4, 4 and 2, hence the three widths below.
  EXPECT_EQ(menu->items[4]->x, 8 * 4 + 32);
  EXPECT_EQ(menu->items[4]->y, 9);
  EXPECT_EQ(menu->width, (8 * 4 + 32) * 3 + 15);
  closeWindow(menu.get());
}

TEST_F(MenuTest, ChoosingAnItemClosesTheMenusBeforeItsCommandRuns) {
  buildPopup();
  // The first item begins below the 9 pixel frame; 5 more lands inside it, at client y 64.
  routeMouseMove(100 + 10, 50 + 9 + 5);
  EXPECT_EQ(g_openMenu->highlighted, 0);
  routeLeftDown(110, 64);
  EXPECT_EQ(g_commandRuns, 1);
  EXPECT_FALSE(g_menuOpenWhenRun);
  EXPECT_EQ(g_openMenu.get(), nullptr);
  EXPECT_EQ(g_windowStack.count, 0);

  buildPopup();
  // The third item starts at 9 + 22 + 2 = 33 within the menu, past the separator.
  routeMouseMove(110, 50 + 33 + 5);
  routeLeftDown(110, 88);
  EXPECT_EQ(g_lastValue, 7);
}

TEST_F(MenuTest, BranchesOpenAfterAQuarterSecondAndKeepTheMenusOpen) {
  Menu* menu = buildPopup();
  MenuItem* branchItem = menu->items[3].get();
  g_frameTime = 1;
  routeMouseMove(110, 50 + branchItem->y + 5);
  EXPECT_EQ(hoveredButton(), branchItem);
  // Exactly a quarter second after the move at time 1 is still too early; the delay must be
  // exceeded.
  frameAt(1.25);
  auto* branch = static_cast<BranchMenuItem*>(branchItem);
  EXPECT_FALSE(isWindowOpen(branch->subMenu.get()));
  frameAt(1.26);
  ASSERT_TRUE(isWindowOpen(branch->subMenu.get()));
  EXPECT_EQ(menu->openBranch, branch);
  // The sub-menu overlaps its parent by 6 pixels and starts 2 pixels above the branch item.
  EXPECT_EQ(branch->subMenu->x, 100 + menu->width - 6);
  EXPECT_EQ(branch->subMenu->y, 50 + branchItem->y - 2);

  // Cleared first, so the check after the press proves that pressing a branch sets it; that press
  // leaves the popup open.
  g_keepMenuOpen = false;
  routeLeftDown(110, 50 + branchItem->y + 5);
  EXPECT_TRUE(g_keepMenuOpen);
  EXPECT_EQ(hoveredButton(), branchItem);
  EXPECT_EQ(g_openMenu.get(), menu);
}

TEST_F(MenuTest, EmptyBranchesAreDroppedAndReleasingATreeFreesEveryItem) {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  menu->items.append(new CountedItem(runCommand, menu, "kept"));
  auto* empty = new BranchMenuItem(menu, String("nothing"));
  appendUnlessEmpty(menu, empty);
  auto* full = new BranchMenuItem(menu, String("something"));
  auto* deeper = new BranchMenuItem(full->subMenu.get(), String("deeper"));
  // The sub-menus are filled before their branches are offered to appendUnlessEmpty, which would
  // drop a branch that is still empty.
  deeper->subMenu->items.append(new CountedItem(runCommand, deeper->subMenu.get(), "deepest"));
  full->subMenu->items.append(new CountedItem(runCommand, full->subMenu.get(), "inside"));
  appendUnlessEmpty(full->subMenu.get(), deeper);
  appendUnlessEmpty(menu, full);
  ASSERT_EQ(menu->items.count, 2);
  EXPECT_EQ(menu->items[1].get(), full);
  menu->layout();
  closePopupMenu();
  // The counted items are "kept", "inside" and "deepest", one on each level, so closing the popup
  // must free the whole tree.
  EXPECT_EQ(g_destroyedItems, 3);
  EXPECT_EQ(g_windowStack.count, 0);
}

TEST_F(MenuTest, LosingActivationStopsEveryCallbackAndDeactivatesTheFocusWindow) {
  ButtonWindow* window = openWindow(0, 0, 50, 50);
  auto* button = window->add(new SingleButton("tip", "run", runCommand, window, 20, 20, 144, 128));
  Menu* menu = buildPopup();
  routeMouseMove(110, 50 + menu->items[3]->y + 5);
  // Two kinds of pending work are set up, a button's repeat and a branch's delayed opening, and
  // deactivation has to end both.
  startAutoRepeat(button);
  addLiveCallBack(menu->items[3].get());
  // Read just before the call, so deactivations caused by opening the popup do not count.
  int deactivations = window->deactivations;
  deactivateUserInterface();
  EXPECT_EQ(liveCallBacks.count, 0);
  EXPECT_EQ(window->deactivations, deactivations + 1);
  // Far past both delays: nothing opens and no command runs, though the popup itself stays open.
  frameAt(100);
  EXPECT_FALSE(isWindowOpen(static_cast<BranchMenuItem*>(menu->items[3].get())->subMenu.get()));
  EXPECT_EQ(g_commandRuns, 0);
  EXPECT_TRUE(isWindowOpen(menu));
}

TEST_F(MenuTest, SubMenusFlipAtTheRightAndBottomEdges) {
  Menu* menu = buildPopup();
  menu->x = g_clientWidth - menu->width;
  // Puts the popup against the right edge and 8 pixels past the bottom, so the sub-menu fits
  // neither to the right nor downwards.
  menu->y = g_clientHeight - menu->height + 8;
  MenuItem* branchItem = menu->items[3].get();
  g_frameTime = 1;
  routeMouseMove(menu->x + 10, menu->y + branchItem->y + 5);
  frameAt(1.3);
  Menu& sub = *static_cast<BranchMenuItem*>(branchItem)->subMenu;
  ASSERT_TRUE(isWindowOpen(&sub));
  // Flipped, its right edge lies 6 pixels inside the branch item's left edge and its bottom lines
  // up with the item's bottom.
  EXPECT_EQ(sub.x, menu->x + branchItem->x + 6 - sub.width);
  EXPECT_EQ(sub.y, menu->y + branchItem->y + branchItem->height - sub.height);
}

TEST_F(MenuTest, PaintsTheSkinFrameTheGreyInsideAndTheHighlightBarInvertedOnRequest) {
  Menu* menu = buildPopup();
  auto pixel = [&](int x, int y) { return uint32_t(menu->canvas().at(x, y)) & 0xFFFFFF; };
  const int w = menu->width, h = menu->height;
  for (int i = 0; i < 9; ++i) {
    // At half height both sides of the frame must match the icon sheet column by column: nine from
    // 316 for the left, nine from 325 for the right.
    EXPECT_EQ(pixel(i, h / 2), iconSheetColor(316 + i, 200)) << i;
    EXPECT_EQ(pixel(w - 9 + i, h / 2), iconSheetColor(325 + i, 200)) << i;
  }
  EXPECT_EQ(pixel(w - 11, h - 10), 0xEFEFEFu);

  const MenuItem& item = *menu->items[2];
  menu->highlighted = 2;
  menu->paint();
  // Rebuilds the expected highlight bar with the skin's own ramp function. The bar starts 6 pixels
  // into the item, so for a width of 87 the ramp has 74 entries and the pixel checked is entry 61.
  M_<uint32_t> ramp;
  ramp.resize(item.width - 13);
  const Canvas rampRow{ramp.data, ramp.count, 1};
  skinRampRow(rampRow, 0, 0, ramp.count, iconSheetColor(470, 30), iconSheetColor(471, 30));
  const int last = item.x + item.width - 20;
  EXPECT_EQ(pixel(last, item.y + 5), ramp.data[last - item.x - 6] & 0xFFFFFF);

  // A copy of the normal picture, needed because the next paint() overwrites the menu's pixels.
  M_<uint32_t> plain;
  for (int i = 0; i < menu->pixels.count; ++i) plain.append(uint32_t(menu->pixels.data[i]));
  const Ptr<Settings> saved = settingsNode;
  settingsNode = new Settings;
  settingsNode->invertWindowColor.value = true;
  menu->paint();
  // Samples one pixel in 31. The check is fatal, so a wrong picture reports one mismatch instead
  // of thousands.
  for (int i = 0; i < plain.count; i += 31)
    ASSERT_EQ(uint32_t(menu->pixels.data[i]) & 0xFFFFFF, (plain.data[i] ^ 0xFFFFFF) & 0xFFFFFF) << i;
  settingsNode = saved;
}

TEST_F(MenuTest, TheHighlightPathFollowsTheOpenBranchesAndLeavesAMenuOffThePath) {
  Menu* menu = buildPopup();
  MenuItem* branchItem = menu->items[3].get();
  g_frameTime = 1;
  routeMouseMove(110, 50 + branchItem->y + 5);
  frameAt(1.3);
  Menu& sub = *static_cast<BranchMenuItem*>(branchItem)->subMenu;
  ASSERT_TRUE(isWindowOpen(&sub));
  routeMouseMove(sub.x + 10, sub.y + sub.items[0]->y + 5);
  EXPECT_EQ(sub.highlighted, 0);
  EXPECT_EQ(menu->highlighted, 3) << "the branch leading to the hovered menu stays highlighted";

  // Going back to a plain item takes the sub-menu off the path: its highlight is cleared to -1,
  // but it is not closed at once.
  routeMouseMove(110, 50 + menu->items[0]->y + 5);
  EXPECT_EQ(menu->highlighted, 0);
  EXPECT_EQ(sub.highlighted, -1);
  EXPECT_TRUE(isWindowOpen(&sub));
}

}  // namespace
