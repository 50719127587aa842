/*
 * Lays out, paints and runs popup menu trees. Layout sizes the items into columns, paints the
 * window and puts it on the stack; mouse moves then pick the hovered item and bring the highlights
 * of the other open menus into line. A press goes to the hovered item's act, which either closes
 * the menus and then runs a command, or leaves them open. Open sub-menus form a chain through
 * openBranch and subMenu, and both highlighting and closing walk it. Hovering runs through the
 * shared live callback list, and closing a tree takes its items off that list first.
 */
#include "ui/menu.h"

#include <algorithm>

#include "core/global_lists.h"
#include "core/program_state.h"
#include "render/renderer.h"
#include "ui/skin.h"
#include "ui/window_stack.h"

namespace {

constexpr uint32_t kMenuBackground = 0xEFEFEF;
constexpr uint32_t kSeperatorGrey = 0x808080;
constexpr double kBranchDelay = 0.25;
// The skin frame's depth: the items start below its top edge, so the first one is not drawn over it.
constexpr int kItemTop = 9;

int longestCaption(const Menu& menu) {
  int longest = 0;
  for (const Ptr<MenuItem>& item : menu.items) longest = std::max(longest, item->caption.length());
  return longest;
}

// Drops every live callback that is not a C.
template <class C>
void keepOnlyLiveCallBacksOf() {
  // Compacts the list in place: kept never passes i, so no entry is overwritten before it is read,
  // and the survivors keep their order.
  int kept = 0;
  for (int i = 0; i < liveCallBacks.count; ++i)
    if (dynamic_cast<C*>(liveCallBacks.data[i])) liveCallBacks.data[kept++] = liveCallBacks.data[i];
  resizeLiveCallBacks(kept);
}

// The -1 for an item that is not found doubles as "no highlight" when passed to setHighlight.
int indexOfItem(const Menu& menu, const MenuItem* item) {
  for (int i = 0; i < menu.items.count; ++i)
    if (menu.items.data[i].get() == item) return i;
  return -1;
}

void setHighlight(Menu& menu, int index) {
  // An unchanged highlight costs no repaint, which matters because syncMenuHighlights calls this
  // for the whole chain.
  if (menu.highlighted == index) return;
  menu.highlighted = index;
  menu.paint();
}

// Along the open menus from the popup: every menu above the hovered one highlights its open branch,
// and the deepest open menu, when it is not the hovered one, loses its highlight.
void syncMenuHighlights(const Menu* hovered) {
  // The step follows openBranch without a test because the body has already returned when it is
  // null. The isWindowOpen test ends the walk at a sub-menu that openBranch still names although
  // its window is closed.
  for (Menu* menu = g_openMenu.get(); menu && isWindowOpen(menu); menu = menu->openBranch->subMenu.get()) {
    if (!menu->openBranch) {
      if (menu != hovered) setHighlight(*menu, -1);
      return;
    }
    if (menu != hovered) setHighlight(*menu, indexOfItem(*menu, menu->openBranch));
  }
}

// The sub-menu beside its branch item, kept inside the client area.
void placeSubMenu(const Menu& owner, const MenuItem& item, Menu& sub) {
  // The sub-menu overlaps its owner's edge by 6 pixels on either side. With the owner at 300 and
  // 200 wide, item.x 0, a sub-menu 150 wide and a client width of 600, x is 494; 644 is too far
  // right, so x becomes 494 + 12 - 200 - 150 = 156 and the right edge lands at 306.
  int x = owner.x + owner.width - 6 + item.x;
  if (x + sub.width > mainClientWidth()) x = std::max(x + 12 - owner.width - sub.width, 0);
  int y = owner.y + item.y - 2;
  // Too low, the sub-menu is moved up until its bottom meets the item's bottom, but not above 0.
  if (y + sub.height > mainClientHeight()) y = std::max(owner.y + item.y + item.height - sub.height, 0);
  sub.x = x;
  sub.y = y;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Menu

void Menu::layout() {
  // A sub-menu is laid out again each time its branch opens, so the state of its last showing must
  // go first.
  highlighted = -1;
  openBranch = nullptr;
  int longest = longestCaption(*this);
  int itemWidth = 8 * longest + 47;
  int total = 0;
  for (const Ptr<MenuItem>& item : items) total += dynamic_cast<Seperator*>(item.get()) ? 2 : 22;
  int clientHeight = mainClientHeight();
  // The limit shares the total height among enough columns and adds 20 of slack. For 60 items of
  // 22 (1320) and a client height of 600 that is 1320 / 3 + 20 = 460; the 21st item would need 440
  // + 2 + 22 = 464, so each of the three columns gets 20 items.
  int limit = clientHeight > 0 && clientHeight < total ? total / (total / clientHeight + 1) + 20 : total + 20;
  int columns = 1, columnX = 0, columnY = kItemTop, tallest = 0;
  for (const Ptr<MenuItem>& item : items) {
    item->width = itemWidth;
    item->height = dynamic_cast<Seperator*>(item.get()) ? 2 : 22;
    // The second test lets a column break only after it has an item, so an item taller than the
    // limit cannot leave an empty column behind.
    if (columnY - kItemTop + 2 + item->height > limit && columnY > kItemTop) {
      ++columns;
      // The step is 15 less than the item width, so neighbouring columns overlap by 15; the 15
      // added to the window width below makes room for the last column's full width.
      columnX += 8 * longest + 32;
      columnY = kItemTop;
    }
    item->x = columnX;
    item->y = columnY;
    columnY += item->height;
    tallest = std::max(tallest, columnY - kItemTop);
  }
  resize((8 * longest + 32) * columns + 15, kItemTop + tallest + kItemTop);
  paint();
  showWindowOnTop(this);
}

void Menu::placeAt(int left, int top) {
  x = std::max(0, std::min(left, mainClientWidth() - width));
  y = std::max(0, std::min(top, mainClientHeight() - height));
}

void Menu::paint() {
  paintFrame();
  canvasFillRect(canvas(), 9, 9, width - 9, height - 9, kMenuBackground);
  // The bar goes under the items, so it must be painted before their pictures and captions.
  if (highlighted >= 0 && highlighted < items.count) paintHighlightBar(*items.data[highlighted]);
  for (const Ptr<MenuItem>& item : items) item->draw();
  finishPaint();
}

// Nine pixels of skin around the menu: the corner pieces, the top and bottom ramps and the side columns.
void Menu::paintFrame() {
  Canvas c = canvas();
  canvasBlendIcon(c, 0, 0, 334, 200, 9, 9);
  canvasBlendIcon(c, width - 9, 0, 343, 200, 9, 9);
  canvasBlendIcon(c, 0, height - 9, 316, 200, 9, 9);
  canvasBlendIcon(c, width - 9, height - 9, 325, 200, 9, 9);
  paintSkinGradient(this, 9, 0, 342, 200, 343, 200, width - 16, 9);
  paintSkinGradient(this, 9, height - 9, 324, 200, 325, 200, width - 18, 9);
  paintSkinColumns(this, 0, 9, 316, 200, 9, height - 18);
  paintSkinColumns(this, width - 9, 9, 325, 200, 9, height - 18);
}

// The bar under the highlighted item: its ramp rows, then the two caps over the ramp's ends.
void Menu::paintHighlightBar(const MenuItem& item) {
  paintSkinGradient(this, item.x + 6, item.y, 470, 25, 471, 25, item.width - 13, 24);
  Canvas c = canvas();
  canvasBlendIcon(c, item.x, item.y, 461, 25, 10, 24);
  canvasBlendIcon(c, item.x + item.width - 9, item.y, 471, 25, 9, 24);
}

bool Menu::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  // The act may close the popup and free this menu with its items, so no member is touched after
  // it.
  if (Button* button = hoveredButton()) button->act();
  return true;
}

void Menu::mouseMoveLocal(int localX, int localY) {
  // Where two columns overlap, the search from the end lets the later column's item win.
  for (int i = items.count - 1; i >= 0; --i) {
    MenuItem* item = items.data[i].get();
    if (!item->contains(localX, localY)) continue;
    // An item already hovered keeps its running hover; nothing is restarted or repainted.
    if (item->isHovered()) return;
    highlighted = i;
    item->startHover(localX, localY);
    paint();
    syncMenuHighlights(this);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Items

MenuItem::MenuItem(Menu* menu, const String& caption, int pictureWidth, int pictureHeight, int iconX,
                   int iconY)
    : menu(menu), pictureWidth(pictureWidth), pictureHeight(pictureHeight), caption(caption) {
  owner = menu;
  // The parameters hide the inherited fields of the same name, hence this->.
  this->iconX = iconX;
  this->iconY = iconY;
  iconWidth = pictureWidth;
  iconHeight = pictureHeight;
}

void MenuItem::draw() {
  Canvas c = ownerCanvas();
  // A picture size of 0 means no picture. A 16 x 16 picture in a row 22 high lands at x + 4, y +
  // 3.
  if (pictureWidth > 0 && pictureHeight > 0)
    canvasBlendIcon(c, x + (24 - pictureWidth) / 2, y + (height - pictureHeight) / 2, iconX, iconY,
                    pictureWidth, pictureHeight);
  canvasDrawText(c, caption, x + 28, y + 13, 0);
}

bool MenuItem::trackHover(int localX, int localY) {
  if (contains(localX, localY)) return true;
  // This item is a MenuItem too, so it stays live after the mouse has left it; other kinds of
  // callback go.
  keepOnlyLiveCallBacksOf<MenuItem>();
  return false;
}

void MenuItem::closeMenusForCommand() {
  // Static, and used by the act methods as the point after which their item may no longer exist.
  removeDownButtonsFromLiveCallBacks();
  closePopupMenu();
}

MenuItem_::MenuItem_(Command command, Menu* menu, const String& caption)
    : MenuItem(menu, caption), command_(command) {}

MenuItem_::MenuItem_(Command command, Menu* menu, int pictureWidth, int pictureHeight, int iconX, int iconY,
                     const String& caption)
    : MenuItem(menu, caption, pictureWidth, pictureHeight, iconX, iconY), command_(command) {}

void MenuItem_::act() {
  // The command is copied to a local first, because closing the menus may free this item. The
  // other command items copy their arguments for the same reason.
  Command command = command_;
  closeMenusForCommand();
  if (command) command();
}

// The pointer must not be null: it is read here, once. Inside the parentheses value is the
// parameter, not the field.
MenuItem_int::MenuItem_int(IntCommand command, const int* value, Menu* menu, const String& caption)
    : MenuItem(menu, caption), value(*value), command_(command) {}

void MenuItem_int::act() {
  IntCommand command = command_;
  int v = value;
  closeMenusForCommand();
  if (command) command(v);
}

MenuItem_int_int::MenuItem_int_int(IntIntCommand command, int first, int second, Menu* menu,
                                   const String& caption)
    : MenuItem(menu, caption), first(first), second(second), command_(command) {}

MenuItem_int_int::MenuItem_int_int(IntIntCommand command, int first, int second, Menu* menu, int pictureWidth,
                                   int pictureHeight, int iconX, int iconY, const String& caption)
    : MenuItem(menu, caption, pictureWidth, pictureHeight, iconX, iconY),
      first(first),
      second(second),
      command_(command) {}

void MenuItem_int_int::act() {
  IntIntCommand command = command_;
  int a = first, b = second;
  closeMenusForCommand();
  if (command) command(a, b);
}

BranchMenuItem::BranchMenuItem(Menu* menu, const String& caption)
    : MenuItem(menu, caption), subMenu(new Menu) {}

BranchMenuItem::BranchMenuItem(Menu* menu, int pictureWidth, int pictureHeight, int iconX, int iconY,
                               const String& caption)
    : MenuItem(menu, caption, pictureWidth, pictureHeight, iconX, iconY), subMenu(new Menu) {}

void BranchMenuItem::tick() {
  // g_toolTipShown serves as the mark that this hover has had its effect, so the sub-menu opens
  // once and not on every tick. A hover begun at 10.0 opens it on the first tick later than 10.25.
  if (g_toolTipShown || !(g_frameTime > g_hoverStart + kBranchDelay)) return;
  // Takes away what stands above this menu, such as the sub-menu of another branch, before the new
  // one goes on top.
  closeWindowsAbove(menu);
  g_toolTipShown = true;
  subMenu->layout();
  menu->openBranch = this;
  // Placing comes after layout because it needs the sub-menu's final width and height.
  placeSubMenu(*menu, *this, *subMenu);
}

void BranchMenuItem::draw() {
  MenuItem::draw();
  canvasBlendIcon(ownerCanvas(), x + menu->width - 10, y + 8, 403, 13, 4, 7);
}

void BranchMenuItem::act() {
  keepMenuOpenAct(this);
}

bool BranchMenuItem::trackHover(int localX, int localY) {
  if (contains(localX, localY)) return true;
  // Stricter than the base version: plain items leave the list as well, while branch items, this
  // one included, stay.
  keepOnlyLiveCallBacksOf<BranchMenuItem>();
  return false;
}

Seperator::Seperator(Menu* menu) : MenuItem(menu, String(0)) {}

void Seperator::draw() {
  // One pixel of line in a row 2 high.
  canvasFillRect(ownerCanvas(), x, y, x + width, y + 1, kSeperatorGrey);
}

void Seperator::act() {
  keepMenuOpenAct(this);
}

// ---------------------------------------------------------------------------------------------
// Building and closing

void keepMenuOpenAct(MenuItem* item) {
  g_keepMenuOpen = true;
  removeDownButtonsFromLiveCallBacks();
  removeButtonsFromLiveCallBacks();
  // Added last, since the item is itself a button and the removal just before would take it out
  // again.
  addLiveCallBack(item);
}

void appendUnlessEmpty(Menu* menu, BranchMenuItem* branch) {
  // The reference taken here frees a branch that is not appended when the function returns, so the
  // caller must fill the sub-menu before the call and not use an empty branch after it.
  Ptr<BranchMenuItem> keep = branch;
  if (branch->subMenu->items.count != 0) menu->items.append(keep);
}

void closeMenuTree(Menu* menu) {
  // The callbacks go before any window closes, while the whole chain can still be walked. A null
  // menu makes both walks empty.
  for (Menu* m = menu; m; m = m->openBranch ? m->openBranch->subMenu.get() : nullptr) {
    for (const Ptr<MenuItem>& item : m->items) removeLiveCallBack(item.get());
  }
  // Deepest first, so that each close leaves the menus below it open.
  M_<Menu*> chain;
  for (Menu* m = menu; m; m = m->openBranch ? m->openBranch->subMenu.get() : nullptr) chain.append(m);
  for (int i = chain.count - 1; i >= 0; --i) closeWindow(chain.data[i]);
}

void deactivateUserInterface() {
  // The callbacks stop even when no window is open.
  resizeLiveCallBacks(0);
  Window* focus = topWindow();
  if (!focus) return;
  focus->onDeactivate();
  focus->paint();
}
