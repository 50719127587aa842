#include "ui/menu_entries.h"

#include "core/debug_log.h"

UnavailableMenuItem::UnavailableMenuItem(Menu* menu, const char* command, const String& caption)
    : MenuItem(menu, caption), command(command) {}

UnavailableMenuItem::UnavailableMenuItem(Menu* menu, const char* command, const MenuPicture& picture,
                                         const String& caption)
    : MenuItem(menu, caption, picture.width, picture.height, picture.x, picture.y), command(command) {}

// Closing the menus deletes this item, so the command's name is taken first.
void UnavailableMenuItem::act() {
  const char* name = command;
  closeMenusForCommand();
  logCommandNotAvailable(name);
}

void addMenuItem(Menu& menu, Command command, const String& caption) {
  menu.items.append(new MenuItem_(command, &menu, caption));
}

void addMenuItem(Menu& menu, Command command, const MenuPicture& picture, const String& caption) {
  menu.items.append(
      new MenuItem_(command, &menu, picture.width, picture.height, picture.x, picture.y, caption));
}

void addUnavailableMenuItem(Menu& menu, const char* command, const String& caption) {
  menu.items.append(new UnavailableMenuItem(&menu, command, caption));
}

void addUnavailableMenuItem(Menu& menu, const char* command, const MenuPicture& picture,
                            const String& caption) {
  menu.items.append(new UnavailableMenuItem(&menu, command, picture, caption));
}

void addSeparator(Menu& menu) {
  menu.items.append(new Seperator(&menu));
}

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
