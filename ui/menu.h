#pragma once

// Popup menus. Every menu is built in code each time it opens, by a builder that creates the items
// one by one and appends them:
//   1. create the Menu; a builder run by a tool-bar press also sets g_keepMenuOpen and makes the menu
//      the open popup (setOpenMenu); a context-menu builder gets its menu from its caller;
//   2. for each entry create an item with its menu and append it to that menu's items (entries of a
//      sub-menu go to the branch item's subMenu);
//   3. a branch whose sub-menu stayed empty may be dropped (appendUnlessEmpty);
//   4. lay the menu out (Menu::layout puts it on top of the window stack), then place it.
// A menu holds a counted reference on each of its items and a branch item on its sub-menu; the open
// popup is held by g_openMenu, so closing it (closePopupMenu) frees the whole tree. Items are never
// shared or reused: each opening builds a fresh tree.

#include "core/ptr.h"
#include "core/string.h"
#include "ui/button.h"
#include "ui/window.h"

class BranchMenuItem;
class MenuItem;

class Menu : public Window {
 public:
  Menu() = default;

  // Columns of equal-width items: 8 x (longest caption) + 47 wide, 22 high (2 for a separator),
  // split into columns when taller than the main window; then sized, painted and put on top.
  void layout();
  // Puts the laid-out menu's top-left corner at the main-window point, moved as little as needed to
  // keep the whole menu inside the client area (a menu larger than the area keeps its top left in).
  void placeAt(int left, int top);
  void paint() override;
  bool leftDown(int x, int y) override;
  // The item under the mouse (tested from the last) starts its hover and is highlighted, and every
  // menu along the open-branch chain keeps its open branch highlighted.
  void mouseMoveLocal(int x, int y) override;

  BranchMenuItem* openBranch = nullptr;
  M_<Ptr<MenuItem>> items;
  int highlighted = -1;

 private:
  void paintFrame();
  void paintHighlightBar(const MenuItem& item);
};

class MenuItem : public Button {
 public:
  ButtonPoint partCenter(int) const override { return {width / 2, height / 2}; }
  // The picture centred in a 24-pixel column at the left, the caption in black at x + 28.
  void draw() override;
  // Inside: true. Outside: every live callback that is not a MenuItem leaves the list; false.
  bool trackHover(int x, int y) override;

  Menu* menu;
  int pictureWidth = 0, pictureHeight = 0;
  String caption;

 protected:
  MenuItem(Menu* menu, const String& caption, int pictureWidth = 0, int pictureHeight = 0, int iconX = 0,
           int iconY = 0);
  // Closes the menus before the command runs, so that a command never sees an open menu.
  static void closeMenusForCommand();
};

class MenuItem_ : public MenuItem {
 public:
  MenuItem_(Command command, Menu* menu, const String& caption);
  MenuItem_(Command command, Menu* menu, int pictureWidth, int pictureHeight, int iconX, int iconY,
            const String& caption);
  void act() override;
  Command command() const override { return command_; }

 private:
  Command command_;
};

class MenuItem_int : public MenuItem {
 public:
  using IntCommand = void (*)(int);
  // The value is copied.
  MenuItem_int(IntCommand command, const int* value, Menu* menu, const String& caption);
  void act() override;
  IntCommand intCommand() const { return command_; }

  int value;

 private:
  IntCommand command_;
};

class MenuItem_int_int : public MenuItem {
 public:
  using IntIntCommand = void (*)(int, int);
  MenuItem_int_int(IntIntCommand command, int first, int second, Menu* menu, const String& caption);
  MenuItem_int_int(IntIntCommand command, int first, int second, Menu* menu, int pictureWidth,
                   int pictureHeight, int iconX, int iconY, const String& caption);
  void act() override;
  IntIntCommand intIntCommand() const { return command_; }

  int first, second;

 private:
  IntIntCommand command_;
};

// An item with a sub-menu, which opens once the mouse has rested on the item for 0.25 s.
class BranchMenuItem : public MenuItem {
 public:
  // Creates the empty sub-menu and holds it.
  BranchMenuItem(Menu* menu, const String& caption);
  BranchMenuItem(Menu* menu, int pictureWidth, int pictureHeight, int iconX, int iconY,
                 const String& caption);
  void tick() override;
  void draw() override;
  void act() override;
  bool trackHover(int x, int y) override;

  Ptr<Menu> subMenu;
};

// A thin line between groups; its caption "0" is never drawn.
class Seperator : public MenuItem {
 public:
  explicit Seperator(Menu* menu);
  ButtonPoint partCenter(int) const override { return {0, 0}; }
  void draw() override;
  void act() override;
};

// Set while a press is handled when the popup menu must stay open after it; the shell's press
// routing clears it after every press.
inline auto& g_keepMenuOpen = g_windows.keepMenuOpen;

// The act of branch items and separators: the menus stay open and the item stays hovered.
void keepMenuOpenAct(MenuItem* item);
// Appends the branch to the menu only when its sub-menu has items.
void appendUnlessEmpty(Menu* menu, BranchMenuItem* branch);
// Closes the menu and its open sub-menus and drops their items from the live callbacks.
void closeMenuTree(Menu* menu);

// The program lost its activation: every live callback stops (hovers, tool tips, auto-repeat, branch
// timers) and the focus window is deactivated and repainted.
void deactivateUserInterface();
