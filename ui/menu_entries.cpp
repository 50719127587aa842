/*
 * Creates menu items and appends them to the menu they are built for, which then holds them by
 * counted reference; the order of calls is the order on screen.
 */
#include "ui/menu_entries.h"

void addMenuItem(Menu& menu, Command command, const String& caption) {
  menu.items.append(new MenuItem_(command, &menu, caption));
}

void addMenuItem(Menu& menu, Command command, const MenuPicture& picture, const String& caption) {
  menu.items.append(
      new MenuItem_(command, &menu, picture.width, picture.height, picture.x, picture.y, caption));
}

void addSeparator(Menu& menu) {
  menu.items.append(new Seperator(&menu));
}

// The returned pointer is not counted: it lasts as long as the menu keeps the item.
BranchMenuItem* addBranch(Menu& menu, const String& caption) {
  auto* branch = new BranchMenuItem(&menu, caption);
  menu.items.append(branch);
  return branch;
}

BranchMenuItem* addBranch(Menu& menu, const MenuPicture& picture, const String& caption) {
  auto* branch = new BranchMenuItem(&menu, picture.width, picture.height, picture.x, picture.y, caption);
  menu.items.append(branch);
  return branch;
}
